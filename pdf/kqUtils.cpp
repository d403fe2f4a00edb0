/*
 * Text and number helpers that the PDF code relies on: number conversion independent of the user's
 * locale, colours as PDF operand text, escaping and unescaping of literal strings, hex and octal
 * conversion, byte-buffer and string search, and substrings counted in characters. Literal-string
 * decoding and hex decoding each go through a local walker that hands every byte to a callback.
 * The string and buffer variants therefore differ only in where the bytes go and when they stop.
 * Case-insensitive matching uses the platform's ANSI or wide upper-casing. The byte search caches
 * a 256-entry upper-case table built on first use.
 */
#include "pdf/kqUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "pdf/kqConsts.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"

// --- Numbers

double kqStrToFloat(std::string_view s) { return qf::StrToFloat(s, qf::InvariantFormatSettings()); }

// The invariant settings keep the decimal separator the same whatever the user's locale, as PDF
// content requires.
std::string kqFloatToStr(double value) { return qf::FloatToStr(value, qf::InvariantFormatSettings()); }

std::string kqFloatToStrF(double value, qf::TFloatFormat format, int precision, int digits) {
  return qf::FloatToStrF(value, format, precision, digits, qf::InvariantFormatSettings());
}

bool kqTryStrToInt(std::string_view s, int& value) { return qf::TryStrToInt(s, value); }

// --- Colours

void kqResolveSysColor(qf::TColor& color) { color = qf::ColorToRGB(color); }

// 128 gives 128/255 written with four decimals, "0.5020".
std::string kqColorComponentText(std::uint8_t component) {
  return qf::Format("%1.4f", {component / 255.0}, qf::InvariantFormatSettings());
}

// System colours are resolved to RGB first, and the components come out in R G B order: pure red
// gives "1.0000 0.0000 0.0000".
std::string kqColorToPDFColor(qf::TColor color) {
  kqResolveSysColor(color);
  return kqColorComponentText(qf::GetRValue(color)) + ' ' + kqColorComponentText(qf::GetGValue(color)) + ' ' +
         kqColorComponentText(qf::GetBValue(color));
}

// --- PDF literal strings

std::string kqEscapePDFString(std::string_view s, bool expandTabs) {
  constexpr int kTabWidth = 8;
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  int placesLeft = kTabWidth;  // places left before the next tab stop
  for (char c : s) {
    switch (c) {
      case '\b': out += "\\b"; continue;  // BS and FF take no place
      case '\f': out += "\\f"; continue;
      case '\t':
        if (expandTabs) {
          // For "ab\tc", a and b leave six places, so the tab becomes six blanks and c lands on
          // column 8. A tab at a stop gives a full eight blanks.
          out.append(static_cast<std::size_t>(placesLeft), ' ');
          placesLeft = kTabWidth;
        } else {
          out += "\\t";
        }
        continue;
      // An escaped LF or CR still takes one place toward the next tab stop.
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      default: out += c; break;
    }
    // Wrapping at each tab stop keeps a TAB after a full column of text
    // moving to the next stop instead of vanishing.
    if (--placesLeft == 0) placesLeft = kTabWidth;
  }
  return out;
}

namespace {

bool IsOctalDigit(char c) { return c >= '0' && c <= '8'; }

// Walks s, handing each decoded byte to emit until emit answers false.
// controlEscapes says whether \b and \f are escapes or ordinary text.
template <class Emit>
void Unescape(std::string_view s, bool controlEscapes, Emit emit) {
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c != '\\') {
      if (!emit(c)) return;
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) {  // a final lone backslash has nothing to escape
      emit('\\');
      return;
    }
    char next = s[i + 1];
    char decoded = 0;
    bool known = true;
    switch (next) {
      case 'n': decoded = '\n'; break;
      case 'r': decoded = '\r'; break;
      case 't': decoded = '\t'; break;
      case 'b':
        decoded = '\b';
        known = controlEscapes;
        break;
      case 'f':
        decoded = '\f';
        known = controlEscapes;
        break;
      case '(':
      case ')':
      case '\\': decoded = next; break;
      default: known = false; break;
    }
    if (known) {
      if (!emit(decoded)) return;
      i += 2;
    } else if (IsOctalDigit(next)) {
      std::uint8_t value = 0;
      std::size_t j = i + 1;
      // At most three digits are read, and the value is kept in a byte, so it wraps: "\101" gives
      // 'A' and "\777" gives 255.
      for (int n = 0; n < 3 && j < s.size() && IsOctalDigit(s[j]); ++n, ++j) {
        value = static_cast<std::uint8_t>(value * 8 + (s[j] - '0'));
      }
      if (!emit(static_cast<char>(value))) return;
      i = j;
    } else {
      // An unknown escape emits the backslash alone and moves on one place, so the next character
      // is read as plain text: "\q" stays "\q". In byte mode, "\b" gives a backslash and then 'b'.
      if (!emit('\\')) return;
      ++i;
    }
  }
}

template <class Emit>
void HexDecode(std::string_view s, Emit emit) {
  std::size_t i = 0;
  auto nextDigit = [&]() -> int {
    while (i < s.size() && kqHexDigitValue(s[i]) < 0) ++i;
    return i < s.size() ? kqHexDigitValue(s[i++]) : -1;
  };
  while (true) {
    int high = nextDigit();
    if (high < 0) return;
    int low = nextDigit();
    if (low < 0) return;  // an odd final digit is dropped
    emit(static_cast<std::uint8_t>(high << 4 | low));
  }
}

}  // namespace

std::string kqUnescapePDFString(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // In string mode \b and \f are escapes; the byte variant below reads them as plain text.
  Unescape(s, true, [&](char c) {
    out += c;
    return true;
  });
  return out;
}

std::size_t kqUnescapePDFStringToBytes(std::string_view s, std::span<std::uint8_t> buf) {
  std::size_t written = 0;
  Unescape(s, false, [&](char c) {
    // Once the buffer is full the walk stops. The count says how many bytes were stored, and the
    // rest of `s` is dropped.
    if (written >= buf.size()) return false;
    buf[written++] = static_cast<std::uint8_t>(c);
    return true;
  });
  return written;
}

std::size_t kqAppendLiteralEscape(std::string_view data, std::size_t at, std::string& out) {
  // `at` must index the character after a backslash and lie inside `data`. A backslash before a
  // line end continues the line: nothing is emitted, and CR LF is consumed as one break. Any other
  // escape is copied unchanged for a later unescape. The result is the index after what was
  // consumed.
  const char next = data[at++];
  if (next == '\r') {
    if (at < data.size() && data[at] == '\n') ++at;
  } else if (next != '\n') {
    out += '\\';
    out += next;
  }
  return at;
}

// --- Hexadecimal and octal

void kqBinToHex(const void* buffer, char* text, std::size_t count) {
  // `text` needs room for 2*count characters. No terminator is written, and the digits are upper
  // case.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
}

std::string kqStrToHex(std::string_view s) {
  std::string text(2 * s.size(), '\0');
  kqBinToHex(s.data(), text.data(), s.size());
  return text;
}

std::string kqHexToStr(std::string_view s) {
  std::string out;
  out.reserve(s.size() / 2);
  HexDecode(s, [&](std::uint8_t b) { out += static_cast<char>(b); });
  return out;
}

void kqHexToBytes(std::string_view s, TkqByteArray& bytes) {
  bytes.clear();
  bytes.reserve(s.size() / 2);
  HexDecode(s, [&](std::uint8_t b) { bytes.push_back(b); });
}

int kqHexToByte(std::string_view s, std::uint8_t& b) {
  b = 0;
  // "F" gives 15 and "1A" gives 26. Empty text, more than two characters or a non-hex character
  // return -1 with `b` left 0.
  if (s.empty() || s.size() > 2 || !kqIsHexString(s)) return -1;
  int value = 0;
  for (char c : s) value = value * 16 + kqHexDigitValue(c);
  b = static_cast<std::uint8_t>(value);
  return 0;
}

bool kqIsHexString(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return kqHexDigitValue(c) >= 0; });
}

void kqOctToByte(std::string_view s, std::uint8_t& b) {
  // Rejected text leaves `b` at 0 without an error, and long digit runs wrap within the byte.
  b = 0;
  if (!kqIsOctString(s)) return;
  for (char c : s) b = static_cast<std::uint8_t>(b * 8 + (c - '0'));
}

bool kqIsOctString(std::string_view s) { return std::all_of(s.begin(), s.end(), IsOctalDigit); }

// --- Search

namespace {

bool IsWordDelimiter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Everything but ASCII letters and digits separates words, including the underscore and bytes
  // above 127.
  return !((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
}

const std::array<unsigned char, 256>& UpperTable() {
  // The table is built once, from a single upper-casing of all 256 byte values, so each comparison
  // is a lookup rather than a library call.
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
    std::string upper = qf::AnsiUpperCase(all);
    for (int i = 0; i < 256; ++i)
      t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(upper[static_cast<std::size_t>(i)]);
    return t;
  }();
  return table;
}

}  // namespace

const char* kqSearchBuf(const char* buf, std::int64_t bufLen, std::int64_t selStart, std::int64_t selLength,
                        std::string_view search, TkqSearchOptions options) {
  const auto n = static_cast<std::int64_t>(search.size());
  // An empty pattern, or one longer than the buffer, cannot match and gives nullptr.
  if (buf == nullptr || bufLen <= 0 || n == 0 || n > bufLen) return nullptr;
  const bool matchCase = options.Contains(soMatchCase);
  const bool wholeWord = options.Contains(soWholeWord);
  const auto& upper = UpperTable();
  auto matchesAt = [&](std::int64_t at) {
    for (std::int64_t k = 0; k < n; ++k) {
      unsigned char a = static_cast<unsigned char>(buf[at + k]);
      unsigned char b = static_cast<unsigned char>(search[static_cast<std::size_t>(k)]);
      if (matchCase ? a != b : upper[a] != upper[b]) return false;
    }
    if (!wholeWord) return true;
    // The start and end of the buffer count as word boundaries.
    return (at == 0 || IsWordDelimiter(buf[at - 1])) && (at + n == bufLen || IsWordDelimiter(buf[at + n]));
  };

  const std::int64_t last = bufLen - n;
  if (options.Contains(soDown)) {
    // A downward search starts just after the selection, so the selected match itself is not found
    // again.
    for (std::int64_t at = std::max<std::int64_t>(0, selStart + selLength); at <= last; ++at) {
      if (matchesAt(at)) return buf + at;
    }
  } else {
    // Upward, the first start tried is selStart-n, so a match must end at or before selStart. For
    // bufLen 10, n 3 and selStart 5, positions 2 down to 0 are tried.
    for (std::int64_t at = std::min(selStart - n, last); at >= 0; --at) {
      if (matchesAt(at)) return buf + at;
    }
  }
  return nullptr;
}

int kqPosEx(std::string_view sub, std::string_view s, int offset) {
  // Offsets and the result are 1-based, and 0 means not found: "b" in "abcb" from offset 3 gives
  // 4.
  if (sub.empty() || offset < 1 || offset > static_cast<int>(s.size())) return 0;
  std::size_t at = s.find(sub, static_cast<std::size_t>(offset - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool kqContainsText(std::string_view text, std::string_view subText) {
  // Case is ignored by upper-casing both texts, and an empty subText never matches.
  return !subText.empty() && qf::AnsiUpperCase(text).find(qf::AnsiUpperCase(subText)) != std::string::npos;
}

std::u16string kqWideReplaceText(std::u16string_view s, std::u16string_view oldPattern,
                                 std::u16string_view newPattern) {
  if (oldPattern.empty()) return std::u16string(s);
  // Matches are found in upper-cased copies, while the output is cut from the original `s`, so
  // unmatched text keeps its case.
  const std::u16string haystack = qf::WideUpperCase(s);
  const std::u16string needle = qf::WideUpperCase(oldPattern);
  std::u16string out;
  std::size_t from = 0;
  // Scanning resumes after each match, so matches never overlap: "aXa" with "x" and "yy" gives
  // "ayya".
  for (std::size_t at; (at = haystack.find(needle, from)) != std::u16string::npos; from = at + needle.size()) {
    out.append(s.substr(from, at - from));
    out.append(newPattern);
  }
  out.append(s.substr(from));
  return out;
}

// --- Small routines

namespace {

std::string WideSlice(std::string_view s, std::int64_t start, std::int64_t count) {
  // Positions count UTF-16 units of the widened text, not ANSI bytes, and start and count are
  // clamped to it.
  std::u16string wide = qf::AnsiToWide(s);
  const auto size = static_cast<std::int64_t>(wide.size());
  start = std::clamp<std::int64_t>(start, 0, size);
  count = std::clamp<std::int64_t>(count, 0, size - start);
  return qf::WideToAnsi(
      std::u16string_view(wide).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

}  // namespace

std::string kqLeftStr(std::string_view s, int count) { return WideSlice(s, 0, count); }

std::string kqRightStr(std::string_view s, int count) {
  const auto size = static_cast<std::int64_t>(qf::AnsiToWide(s).size());
  // "abcde" with count 2 starts at 3 and gives "de". A count beyond the length gives the whole
  // text, and a negative one gives nothing.
  return WideSlice(s, size - std::clamp<std::int64_t>(count, 0, size), count);
}

// `start` is 1-based, and values below 1 are treated as 1.
std::string kqMidStr(std::string_view s, int start, int count) { return WideSlice(s, std::max(start, 1) - 1, count); }

double kqDegToRad(double x) { return x * std::numbers::pi / 180.0; }
// Uses 72 points per inch.
double kqPixelsToPoints(double x) { return x / kqScreenResolution * 72.0; }
double kqPointsToPixels(double x) { return x * kqPixelsPerPoint; }

// All four edges are multiplied, so the rectangle also moves with the factor, scaled from the
// origin.
TkqFloatRect kqScaleFloatRect(const TkqFloatRect& r, double factor) {
  return TkqFloatRect{r.Left * factor, r.Top * factor, r.Right * factor, r.Bottom * factor};
}
