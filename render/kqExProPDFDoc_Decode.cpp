// Strings to characters: the operands of the text-showing operators read as
// character codes of the current font (literal strings with the escapes of
// the PDF standard, hex strings, TJ arrays with their numbers), each code
// turned into characters, and the /ToUnicode CMaps that help doing so.
#include <cstdlib>

#include "pdf/kqPDFConsts.h"
#include "pdf/kqUtils.h"
#include "render/kqExProPDFDoc.h"
#include "render/kqPDFTextMaps.h"
#include "render/kqRenderConsts.h"

namespace {

// A code point appended as UTF-16.
void AppendCodePoint(std::u16string& out, std::uint32_t cp) {
  if (cp >= 0x10000 && cp <= 0x10FFFF) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  }
}

// --- Reading operands

// The bytes of a literal string whose opening "(" is at `at`; `at` ends
// after its closing ")" (or at the end). Escapes as ISO 32000-1, 7.3.4.2.
std::string ReadLiteral(std::string_view s, std::size_t& at) {
  std::string bytes;
  int depth = 0;
  ++at;  // "("
  while (at < s.size()) {
    const char c = s[at++];
    if (c == '\\') {
      if (at >= s.size()) break;
      const char e = s[at++];
      switch (e) {
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case '\r':
          if (at < s.size() && s[at] == '\n') ++at;
          break;
        case '\n': break;  // a line continuation
        default:
          if (e >= '0' && e <= '7') {
            int value = e - '0';
            for (int k = 0; k < 2 && at < s.size() && s[at] >= '0' && s[at] <= '7'; ++k)
              value = value * 8 + (s[at++] - '0');
            bytes += static_cast<char>(value & 0xFF);  // high-order overflow is ignored
          } else {
            bytes += e;  // the backslash is dropped, the character kept
          }
      }
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) break;
      --depth;
    }
    bytes += c;
  }
  return bytes;
}

// The bytes of a hex string whose "<" is at `at`; white space (and any
// other character that is no digit) is skipped; an odd last digit is
// completed with 0.
std::string ReadHex(std::string_view s, std::size_t& at) {
  std::string bytes;
  int high = -1;
  ++at;  // "<"
  while (at < s.size()) {
    const char c = s[at++];
    if (c == '>') break;
    const int d = kqHexDigitValue(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      bytes += static_cast<char>(high * 16 + d);
      high = -1;
    }
  }
  if (high >= 0) bytes += static_cast<char>(high * 16);
  return bytes;
}

// A number of a TJ array at `at` (sign, digits, a point); `at` moves past it.
double ReadNumber(std::string_view s, std::size_t& at) {
  const std::size_t start = at;
  while (at < s.size() && (s[at] == '+' || s[at] == '-' || s[at] == '.' || (s[at] >= '0' && s[at] <= '9'))) ++at;
  double value = 0, scale = 0;
  bool negative = false;
  for (std::size_t i = start; i < at; ++i) {
    const char c = s[i];
    if (c == '-')
      negative = !negative;
    else if (c == '.')
      scale = scale == 0 ? 0.1 : scale;
    else if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    }
  }
  if (!(value < 1e9)) value = 1e9;  // beyond any page
  return negative ? -value : value;
}

// The characters of one code of `font`.
std::u16string CodeText(const TkqPageFont* font, std::uint32_t code, bool singleByte) {
  if (font == nullptr) {
    std::u16string text;
    AppendCodePoint(text, code);
    return text;
  }
  if (singleByte) return font->SingleByte[code & 0xFF];
  if (auto found = font->ToUnicode.find(code); found != font->ToUnicode.end()) return found->second;
  if (font->UnicodeCodes) {
    std::u16string text;
    AppendCodePoint(text, code);
    return text;
  }
  if (!font->Collection.empty()) {
    std::u16string text = kqPDFTextMaps::CIDToUnicode(font->Collection, code);
    if (text.empty() && code < 32) text.push_back(u'\u0001');
    return text;
  }
  if (!font->ToUnicode.empty()) return {};
  std::u16string text;
  AppendCodePoint(text, code);
  return text;
}

// Appends the codes of a string's bytes.
void AppendCodes(const std::string& bytes, const TkqPageFont* font, double adjustment, TkqDecodedString& out) {
  const bool twoByte = font != nullptr && font->IsType0;
  const std::size_t step = twoByte ? 2 : 1;
  for (std::size_t i = 0; i < bytes.size(); i += step) {
    if (out.Codes.size() >= kqMaxShownCodes) {
      out.Truncated = true;
      return;
    }
    TkqShownCode code;
    code.SingleByte = !twoByte;
    code.Code = static_cast<unsigned char>(bytes[i]);
    // A lone last byte of a two-byte string is the high byte of its code.
    if (twoByte) code.Code = (code.Code << 8) | (i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u);
    code.Text = CodeText(font, code.Code, code.SingleByte);
    if (i == 0) code.Adjustment = adjustment;
    out.Codes.push_back(std::move(code));
  }
}

}  // namespace

std::u16string TkqDecodedString::Text() const {
  std::u16string text;
  for (const TkqShownCode& code : Codes) text += code.Text;
  return text;
}

TkqDecodedString kqDecodeString(std::string_view operand, const TkqPageFont* font) {
  TkqDecodedString out;
  std::size_t at = 0;
  while (at < operand.size() && kqIsPDFWhiteSpace(operand[at])) ++at;
  if (at >= operand.size()) return out;
  if (operand[at] == '(') {
    AppendCodes(ReadLiteral(operand, at), font, 0, out);
  } else if (operand[at] == '<') {
    AppendCodes(ReadHex(operand, at), font, 0, out);
  } else if (operand[at] == '[') {
    ++at;
    double pending = 0;
    while (at < operand.size() && !out.Truncated) {
      const char c = operand[at];
      if (c == ']') break;
      if (c == '(' || c == '<') {
        const std::size_t before = out.Codes.size();
        AppendCodes(c == '(' ? ReadLiteral(operand, at) : ReadHex(operand, at), font, pending, out);
        if (out.Codes.size() > before) pending = 0;
      } else if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
        pending += ReadNumber(operand, at);
      } else {
        ++at;  // white space and anything else
      }
    }
    out.TrailingAdjustment = pending;
  }
  // With no character at all, the bytes of a one-byte string stand for
  // themselves (two-byte codes are glyph or CID numbers, no text).
  if (font != nullptr && font->IsType0) return out;
  bool any = false;
  for (const TkqShownCode& code : out.Codes) any = any || !code.Text.empty();
  if (!any) {
    for (TkqShownCode& code : out.Codes) {
      if (font == nullptr || !font->NoCharacter[code.Code & 0xFF]) AppendCodePoint(code.Text, code.Code);
    }
  }
  return out;
}

// --- Characters of names and codes

bool kqNumberedGlyphName(std::string_view name) {
  std::size_t letters = 0;
  while (letters < name.size() &&
         ((name[letters] >= 'a' && name[letters] <= 'z') || (name[letters] >= 'A' && name[letters] <= 'Z')))
    ++letters;
  if (letters == 0 || letters > 5 || letters == name.size()) return false;
  for (std::size_t i = letters; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

std::u16string kqWinAnsiToUnicode(unsigned code) {
  // 0x80..0x9F of WinAnsi; 0 where it leaves the code undefined.
  static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (code > 0xFF) return {};
  if (code >= 0x80 && code < 0xA0) return high[code - 0x80] ? std::u16string(1, high[code - 0x80]) : std::u16string();
  return std::u16string(1, static_cast<char16_t>(code));
}

std::u16string kqGlyphNameToUnicode(std::string_view name) {
  // The Adobe Glyph List rules: a suffix after "." is dropped, components
  // joined by "_" are read one by one.
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  if (name.empty()) return {};
  std::u16string out;
  while (!name.empty()) {
    const std::size_t underscore = name.find('_');
    const std::string_view part = name.substr(0, underscore);
    name = underscore == std::string_view::npos ? std::string_view() : name.substr(underscore + 1);
    std::u16string text = kqPDFTextMaps::GlyphToUnicode(part);
    auto hexRun = [](std::string_view digits, std::size_t width, std::u16string& into) {
      if (digits.empty() || digits.size() % width != 0) return false;
      std::u16string read;
      for (std::size_t i = 0; i < digits.size(); i += width) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < width; ++k) {
          const int d = kqHexDigitValue(digits[i + k]);
          // Lower-case digits are not the list's form.
          if (d < 0 || (digits[i + k] >= 'a' && digits[i + k] <= 'f')) return false;
          value = value * 16 + static_cast<std::uint32_t>(d);
        }
        if ((value >= 0xD800 && value < 0xE000) || value > 0x10FFFF) return false;
        AppendCodePoint(read, value);
      }
      into += read;
      return true;
    };
    if (text.empty() && part.size() > 3 && part.substr(0, 3) == "uni") hexRun(part.substr(3), 4, text);
    if (text.empty() && part.size() >= 5 && part.size() <= 7 && part[0] == 'u')
      hexRun(part.substr(1), part.size() - 1, text);
    out += text;
  }
  return out;
}

// --- ToUnicode CMaps

namespace {

struct CMapToken {
  enum Kind { Hex, Number, Word, Open, Close, End } kind = End;
  std::string text;  // hex digits, a number or a word
};

class CMapReader {
 public:
  explicit CMapReader(std::string_view data) : s_(data) {}

  CMapToken Next() {
    CMapToken token;
    while (at_ < s_.size()) {
      const char c = s_[at_];
      if (kqIsPDFWhiteSpace(c)) {
        ++at_;
      } else if (c == '%') {
        while (at_ < s_.size() && s_[at_] != '\n' && s_[at_] != '\r') ++at_;
      } else {
        break;
      }
    }
    if (at_ >= s_.size()) return token;
    const char c = s_[at_];
    if (c == '<' && at_ + 1 < s_.size() && s_[at_ + 1] == '<') {
      at_ += 2;
      token.kind = CMapToken::Word;
      token.text = "<<";
      return token;
    }
    if (c == '<') {
      ++at_;
      token.kind = CMapToken::Hex;
      while (at_ < s_.size() && s_[at_] != '>') {
        if (kqHexDigitValue(s_[at_]) >= 0) token.text += s_[at_];
        ++at_;
      }
      if (at_ < s_.size()) ++at_;
      return token;
    }
    if (c == '[' || c == ']') {
      ++at_;
      token.kind = c == '[' ? CMapToken::Open : CMapToken::Close;
      return token;
    }
    if (c == '(') {  // strings (in the header) are passed over whole
      int depth = 0;
      while (at_ < s_.size()) {
        const char d = s_[at_++];
        if (d == '\\') {
          ++at_;
        } else if (d == '(') {
          ++depth;
        } else if (d == ')' && --depth == 0) {
          break;
        }
      }
      token.kind = CMapToken::Word;
      return token;
    }
    token.kind = (c >= '0' && c <= '9') ? CMapToken::Number : CMapToken::Word;
    token.text += c;
    ++at_;
    while (at_ < s_.size() && !kqIsPDFWhiteSpace(s_[at_]) && s_[at_] != '<' && s_[at_] != '[' && s_[at_] != ']' &&
           s_[at_] != '(' && s_[at_] != '/' && s_[at_] != '%')
      token.text += s_[at_++];
    return token;
  }

 private:
  std::string_view s_;
  std::size_t at_ = 0;
};

// A source code: at most 16 bits; -1 for a longer or empty one.
std::int64_t SourceCode(const CMapToken& token) {
  if (token.kind != CMapToken::Hex || token.text.empty() || token.text.size() > 8) return -1;
  std::int64_t value = 0;
  for (char c : token.text) value = value * 16 + kqHexDigitValue(c);
  return value;
}

// A destination: its hex digits as UTF-16 units (groups of four; a shorter
// token is one unit), or a decimal number as one character.
std::u16string Destination(const CMapToken& token) {
  std::u16string out;
  if (token.kind == CMapToken::Number) {
    const unsigned long value = std::strtoul(token.text.c_str(), nullptr, 10);
    if (value <= 0x10FFFF) AppendCodePoint(out, static_cast<std::uint32_t>(value));
    return out;
  }
  if (token.kind != CMapToken::Hex || token.text.empty()) return out;
  const std::string& t = token.text;
  if (t.size() < 4) {
    unsigned value = 0;
    for (char c : t) value = value * 16 + static_cast<unsigned>(kqHexDigitValue(c));
    out += static_cast<char16_t>(value);
    return out;
  }
  for (std::size_t i = 0; i + 4 <= t.size() && out.size() < kqMaxToUnicodeDestination; i += 4) {
    unsigned value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = value * 16 + static_cast<unsigned>(kqHexDigitValue(t[i + k]));
    out += static_cast<char16_t>(value);
  }
  return out;
}

}  // namespace

// --- TkqToUnicodeMap

const TkqToUnicodeMap::Map& TkqToUnicodeMap::Get() const {
  static const Map none;
  return map_ ? *map_ : none;
}

void TkqToUnicodeMap::emplace(std::uint32_t code, std::u16string text) {
  if (!map_) {
    map_ = std::make_shared<Map>();
  } else if (map_.use_count() > 1) {
    map_ = std::make_shared<Map>(*map_);
  }
  map_->emplace(code, std::move(text));
}

void kqParseToUnicodeCMap(std::string_view cmap, TkqPageFont& font) {
  CMapReader reader(cmap);
  std::size_t budget = kqMaxToUnicodeAssignments;
  auto map = [&](std::int64_t code, std::u16string text) {
    if (budget == 0 || code < 0 || code > kqMaxCID || text.empty()) return;
    --budget;
    font.ToUnicode.emplace(static_cast<std::uint32_t>(code), std::move(text));
  };
  enum class Section { None, Char, Range } section = Section::None;
  std::vector<CMapToken> pending;
  for (CMapToken token = reader.Next(); token.kind != CMapToken::End && budget > 0; token = reader.Next()) {
    if (token.kind == CMapToken::Word) {
      if (token.text == "beginbfchar" || token.text == "begincidchar")
        section = Section::Char;
      else if (token.text == "beginbfrange" || token.text == "begincidrange")
        section = Section::Range;
      else if (token.text.rfind("end", 0) == 0)
        section = Section::None;
      pending.clear();
      continue;
    }
    if (section == Section::None) continue;
    if (token.kind == CMapToken::Close) continue;  // a stray bracket
    if (section == Section::Char) {
      pending.push_back(std::move(token));
      if (pending.size() == 2) {
        map(SourceCode(pending[0]), Destination(pending[1]));
        pending.clear();
      }
      continue;
    }
    // Ranges: low, high, then a destination or an array of them.
    if (pending.size() < 2) {
      pending.push_back(std::move(token));
      continue;
    }
    const std::int64_t low = SourceCode(pending[0]);
    std::int64_t high = SourceCode(pending[1]);
    pending.clear();
    const bool valid = low >= 0 && high >= low && low <= kqMaxCID;
    high = std::min<std::int64_t>(high, kqMaxCID);
    if (token.kind == CMapToken::Open) {
      std::int64_t code = low;
      for (CMapToken item = reader.Next(); item.kind != CMapToken::Close && item.kind != CMapToken::End;
           item = reader.Next()) {
        if (valid && code <= high) map(code, Destination(item));
        ++code;
      }
      continue;
    }
    if (!valid) continue;
    std::u16string text = Destination(token);
    if (text.empty()) continue;
    for (std::int64_t code = low; code <= high && budget > 0; ++code) {
      map(code, text);
      ++text.back();  // the last unit counts up through the range
    }
  }
}
