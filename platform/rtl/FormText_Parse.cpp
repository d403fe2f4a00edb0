/*
 * Turns form resource text into a TFormObject tree. TScanner splits the text into tokens and
 * counts lines for messages; it decodes numbers, strings and hexadecimal binary data. String parts
 * and #codes are checked as UTF-16 and held as UTF-8. TParser keeps one token of lookahead and
 * builds objects, properties and values by recursive descent, counting depth against
 * kMaxFormNesting. The size limits from FormText.h are enforced while scanning, so oversized input
 * stops early. Every error is an EParserError naming the resource and line.
 */
#include <charconv>
#include <cmath>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"

namespace qf {

std::string FormErrorText(const std::string& resourceName, int line, const std::string& message) {
  return Format("%s, line %d: %s", {resourceName, line, message});
}

// Each factory sets Kind and one payload field; Line stays 0 until the parser sets it.
TFormValue TFormValue::MakeInteger(std::int64_t v) {
  TFormValue value;
  value.Kind = TFormValueKind::Integer;
  value.Int = v;
  return value;
}

TFormValue TFormValue::MakeFloat(double v) {
  TFormValue value;
  value.Kind = TFormValueKind::Float;
  value.Float = v;
  return value;
}

TFormValue TFormValue::MakeString(std::string v) {
  TFormValue value;
  value.Kind = TFormValueKind::String;
  value.Text = std::move(v);
  return value;
}

TFormValue TFormValue::MakeIdent(std::string v) {
  TFormValue value;
  value.Kind = TFormValueKind::Ident;
  value.Text = std::move(v);
  return value;
}

TFormValue TFormValue::MakeBinary(std::string bytes) {
  TFormValue value;
  value.Kind = TFormValueKind::Binary;
  value.Text = std::move(bytes);
  return value;
}

namespace {

// Symbol covers any single character no other kind starts with, including stray bytes, so the
// parser can report them.
enum class TTokenKind { End, Ident, Integer, Float, String, Symbol };

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  int Line = 1;
  std::string Text;  // Ident, String (UTF-8); Symbol: the character
  std::int64_t Int = 0;
  double Float = 0;
};

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Every step consumes at least one character or ends the text.
class TScanner {
 public:
  TScanner(std::string_view text, const std::string& resourceName) : text_(text), resource_(resourceName) {}

  [[noreturn]] void Error(int line, const std::string& message) const {
    throw EParserError(FormErrorText(resource_, line, message));
  }
  int Line() const { return line_; }

  // Blanks are skipped first, so the token's line is where it starts. A '-' begins a number only
  // when a digit or '$' follows it. Otherwise it is a Symbol.
  TToken Next() {
    SkipBlanks();
    TToken token;
    token.Line = line_;
    // At the end of the text every call returns an End token.
    if (pos_ >= text_.size()) return token;
    char c = text_[pos_];
    if (IsIdentStart(c)) {
      ScanIdent(token);
    } else if (IsDigit(c) || c == '$' ||
               (c == '-' && pos_ + 1 < text_.size() && (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == '$'))) {
      ScanNumber(token);
    } else if (c == '\'' || c == '#') {
      ScanString(token);
    } else {
      token.Kind = TTokenKind::Symbol;
      token.Text = std::string(1, c);
      ++pos_;
    }
    return token;
  }

  // The bytes of "{ hex }" after the brace, up to and including "}".
  std::string ScanBinary(int line) {
    std::string bytes;
    int high = -1;
    while (true) {
      if (pos_ >= text_.size()) Error(line, "Binary data not terminated by '}'");
      char c = text_[pos_++];
      if (c == '}') break;
      if (c == '\n') {
        ++line_;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') continue;
      int digit = HexValue(c);
      if (digit < 0) Error(line_, Format("Invalid character '%s' in binary data", {Printable(c)}));
      if (high < 0) {
        high = digit;
      } else {
        // Checked before appending, so the result holds at most kMaxFormBinaryBytes bytes.
        if (bytes.size() >= kMaxFormBinaryBytes) {
          Error(line, Format("Binary data longer than %d bytes", {static_cast<long long>(kMaxFormBinaryBytes)}));
        }
        bytes += static_cast<char>(high * 16 + digit);
        high = -1;
      }
    }
    if (high >= 0) Error(line_, "Odd number of hexadecimal digits in binary data");
    return bytes;
  }

 private:
  static std::string Printable(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) return std::string(1, c);
    return Format("#%d", {static_cast<int>(u)});
  }

  // Only space, tab, CR and LF are blanks; the text has no comment syntax. Each LF advances the
  // line count.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        break;
      }
      ++pos_;
    }
  }

  void ScanIdent(TToken& token) {
    std::size_t start = pos_;
    while (true) {
      while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
      // A dot joins identifiers: Font.Name, fmMain.ImageList1.
      if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsIdentStart(text_[pos_ + 1])) {
        ++pos_;
        continue;
      }
      break;
    }
    if (pos_ - start > kMaxFormStringBytes) Error(token.Line, "Identifier too long");
    token.Kind = TTokenKind::Ident;
    token.Text = std::string(text_.substr(start, pos_ - start));
  }

  void ScanNumber(TToken& token) {
    std::size_t start = pos_;
    bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    // The check before each step keeps value*16 within 64 bits: a value up to 2^59 times 16 plus
    // 15 still fits. The final check limits the magnitude to INT64_MAX. "$7FFFFFFFFFFFFFFF" is
    // accepted; "$8000000000000000" is out of range.
    if (text_[pos_] == '$') {
      ++pos_;
      std::size_t digits = pos_;
      std::uint64_t value = 0;
      while (pos_ < text_.size() && HexValue(text_[pos_]) >= 0) {
        if (value > (std::uint64_t{1} << 59)) Error(token.Line, "Integer out of range");
        value = value * 16 + static_cast<std::uint64_t>(HexValue(text_[pos_]));
        ++pos_;
      }
      if (pos_ == digits) Error(token.Line, "Hexadecimal digits expected after '$'");
      if (value > static_cast<std::uint64_t>(INT64_MAX)) Error(token.Line, "Integer out of range");
      token.Kind = TTokenKind::Integer;
      token.Int = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
      return;
    }
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    bool isFloat = false;
    // A dot makes a fraction only when a digit follows, so "1." scans as integer 1 and the dot
    // becomes a Symbol.
    if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
      isFloat = true;
      ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      std::size_t save = pos_++;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (pos_ < text_.size() && IsDigit(text_[pos_])) {
        isFloat = true;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
      } else {
        // "e" without digits is rewound. The check below then rejects "1e" as an invalid number;
        // "2e5" is float 200000.
        pos_ = save;
      }
    }
    if (pos_ < text_.size() && IsIdentChar(text_[pos_])) Error(token.Line, "Invalid number");
    // The span includes the minus sign, which from_chars accepts. An overflowing or non-finite
    // result is refused.
    std::string_view digits = text_.substr(start, pos_ - start);
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (isFloat) {
      double value = 0;
      auto [end, error] = std::from_chars(first, last, value);
      if (error != std::errc() || end != last || !std::isfinite(value)) {
        Error(token.Line, Format("Invalid floating point number %s", {std::string(digits)}));
      }
      token.Kind = TTokenKind::Float;
      token.Float = value;
    } else {
      std::int64_t value = 0;
      auto [end, error] = std::from_chars(first, last, value);
      if (error != std::errc() || end != last)
        Error(token.Line, Format("Integer out of range: %s", {std::string(digits)}));
      token.Kind = TTokenKind::Integer;
      token.Int = value;
    }
  }

  // Quoted parts and #n codes with nothing between them.
  void ScanString(TToken& token) {
    std::u16string units;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\'') {
        units += QuotedPart(token.Line);
      } else if (c == '#') {
        AppendCode(units);
      } else {
        break;
      }
      if (units.size() > kMaxFormStringBytes) Error(token.Line, "String too long");
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
      if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
        ++i;
      } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
        Error(token.Line, "Unpaired surrogate in string");
      }
    }
    token.Kind = TTokenKind::String;
    token.Text = WideToUtf8(units);
    if (token.Text.size() > kMaxFormStringBytes) Error(token.Line, "String too long");
  }

  std::u16string QuotedPart(int line) {
    ++pos_;  // the opening quote
    std::string bytes;
    while (true) {
      // A quoted part cannot span lines. Longer text is split and joined with "+".
      if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') Error(line, "Unterminated string");
      char c = text_[pos_++];
      if (c == '\'') {
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          bytes += '\'';
          ++pos_;
          continue;
        }
        break;
      }
      bytes += c;
      if (bytes.size() > kMaxFormStringBytes) Error(line, "String too long");
    }
    std::u16string units = Utf8ToWide(bytes);
    // The bytes are valid UTF-8 only if converting to UTF-16 and back gives them unchanged.
    if (WideToUtf8(units) != bytes) Error(line, "String is not valid UTF-8");
    return units;
  }

  void AppendCode(std::u16string& units) {
    int line = line_;
    ++pos_;  // '#'
    std::uint32_t value = 0;
    std::size_t digits = pos_;
    bool hex = pos_ < text_.size() && text_[pos_] == '$';
    if (hex) digits = ++pos_;
    while (pos_ < text_.size() && (hex ? HexValue(text_[pos_]) >= 0 : IsDigit(text_[pos_]))) {
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(hex ? HexValue(text_[pos_]) : text_[pos_] - '0');
      // Checked after each digit, so the value never exceeds 0x10FFFF and cannot overflow.
      if (value > 0x10FFFF) Error(line, "Invalid character code");
      ++pos_;
    }
    if (pos_ == digits) Error(line, "Character code expected after '#'");
    // Codes above 0xFFFF become a surrogate pair. For #128512 (0x1F600), subtracting 0x10000
    // leaves 0xF600. The high unit is 0xD800 + 0x3D = 0xD83D and the low is 0xDC00 + 0x200 =
    // 0xDE00.
    if (value > 0xFFFF) {
      value -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (value >> 10));
      units += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
      units += static_cast<char16_t>(value);
    }
  }

  std::string_view text_;
  // A reference, so the name passed to the constructor must outlive the scanner.
  const std::string& resource_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

class TParser {
 public:
  // Reading the first token here keeps token_ as the current, not yet consumed token throughout.
  TParser(std::string_view text, const std::string& resourceName) : scanner_(text, resourceName) { Advance(); }

  TFormObject ParseResource() {
    TFormObject root = ParseObject(0);
    if (token_.Kind != TTokenKind::End) Error("Text after the end of the resource");
    return root;
  }

 private:
  // Errors are reported at the line of the current token.
  [[noreturn]] void Error(const std::string& message) const { scanner_.Error(token_.Line, message); }

  void Advance() { token_ = scanner_.Next(); }

  bool IsSymbol(char c) const { return token_.Kind == TTokenKind::Symbol && token_.Text[0] == c; }
  bool IsWord(const char* word) const { return token_.Kind == TTokenKind::Ident && SameText(token_.Text, word); }
  bool AtObjectStart() const { return IsWord("object") || IsWord("inherited") || IsWord("inline"); }

  std::string Describe() const {
    switch (token_.Kind) {
      case TTokenKind::End: return "end of text";
      case TTokenKind::Symbol: {
        auto c = static_cast<unsigned char>(token_.Text[0]);
        return c >= 32 && c < 127 ? "'" + token_.Text + "'" : Format("character #%d", {static_cast<int>(c)});
      }
      case TTokenKind::String: return "a string";
      case TTokenKind::Integer:
      case TTokenKind::Float: return "a number";
      case TTokenKind::Ident: return "'" + token_.Text + "'";
    }
    return {};
  }

  void Expect(char c) {
    if (!IsSymbol(c)) Error(Format("'%s' expected but %s found", {std::string(1, c), Describe()}));
    Advance();
  }

  std::string ExpectIdent(const char* what) {
    if (token_.Kind != TTokenKind::Ident) Error(Format("%s expected but %s found", {what, Describe()}));
    std::string text = token_.Text;
    Advance();
    return text;
  }

  void Enter(int& depth) {
    if (++depth > kMaxFormNesting) Error(Format("Nesting deeper than %d levels", {kMaxFormNesting}));
  }

  // depth is taken by value, so Enter counts this level for it and its children only. After the
  // header come properties until a child or "end", then only children. A property after a child is
  // therefore an error. With one identifier before the body, as in "object TButton", only the
  // class is set.
  TFormObject ParseObject(int depth) {
    Enter(depth);
    TFormObject object;
    object.Line = token_.Line;
    if (IsWord("object")) {
      object.Kind = TFormObjectKind::Object;
    } else if (IsWord("inherited")) {
      object.Kind = TFormObjectKind::Inherited;
    } else if (IsWord("inline")) {
      object.Kind = TFormObjectKind::Inline;
    } else {
      Error(Format("'object' expected but %s found", {Describe()}));
    }
    Advance();
    std::string first = ExpectIdent("Component name or class name");
    if (IsSymbol(':')) {
      Advance();
      object.Name = first;
      object.ClassName = ExpectIdent("Class name");
    } else {
      object.ClassName = first;
    }
    while (!IsWord("end") && !AtObjectStart()) {
      if (token_.Kind == TTokenKind::End) Error("'end' expected but end of text found");
      object.Properties.push_back(ParseProperty(depth));
    }
    while (!IsWord("end")) {
      if (token_.Kind == TTokenKind::End) Error("'end' expected but end of text found");
      if (!AtObjectStart()) Error(Format("'end' expected but %s found", {Describe()}));
      object.Children.push_back(ParseObject(depth));
    }
    Advance();
    return object;
  }

  TFormProperty ParseProperty(int depth) {
    TFormProperty property;
    property.Line = token_.Line;
    property.Name = ExpectIdent("Property name");
    Expect('=');
    property.Value = ParseValue(depth);
    return property;
  }

  // Strings and composites return directly because their parsers have already advanced past the
  // value. The other kinds are one token and advance here.
  TFormValue ParseValue(int depth) {
    TFormValue value;
    value.Line = token_.Line;
    switch (token_.Kind) {
      case TTokenKind::Integer: value = TFormValue::MakeInteger(token_.Int); break;
      case TTokenKind::Float: value = TFormValue::MakeFloat(token_.Float); break;
      case TTokenKind::Ident:
        // "end" here means the value was left out.
        if (IsWord("end")) Error("Value expected but 'end' found");
        value = TFormValue::MakeIdent(token_.Text);
        break;
      case TTokenKind::String:
        value = ParseString();
        value.Line = token_.Line;
        return value;
      case TTokenKind::Symbol: return ParseComposite(depth);
      case TTokenKind::End: Error("Value expected but end of text found");
    }
    value.Line = token_.Line;
    Advance();
    return value;
  }

  // Parts joined by "+" may sit on following lines. The value keeps the line of the first part.
  TFormValue ParseString() {
    int line = token_.Line;
    std::string text = token_.Text;
    Advance();
    while (IsSymbol('+')) {
      Advance();
      if (token_.Kind != TTokenKind::String) Error(Format("String expected after '+' but %s found", {Describe()}));
      text += token_.Text;
      if (text.size() > kMaxFormStringBytes) Error("String too long");
      Advance();
    }
    TFormValue value = TFormValue::MakeString(std::move(text));
    value.Line = line;
    return value;
  }

  // Binary data counts no depth and is scanned as raw text, since hex digits such as "0A0B" would
  // not split into tokens. The Advance after it fetches the token following '}'. Sets, lists and
  // collections count one level, and their contents are parsed at that depth.
  TFormValue ParseComposite(int depth) {
    TFormValue value;
    value.Line = token_.Line;
    char c = token_.Text[0];
    if (c == '{') {
      value.Kind = TFormValueKind::Binary;
      value.Text = scanner_.ScanBinary(value.Line);
      Advance();
      return value;
    }
    Enter(depth);
    Advance();
    if (c == '[') {
      value.Kind = TFormValueKind::Set;
      // "[]" gives an empty set; a trailing comma is an error.
      if (!IsSymbol(']')) {
        value.Names.push_back(ExpectIdent("Set element"));
        while (IsSymbol(',')) {
          Advance();
          value.Names.push_back(ExpectIdent("Set element"));
        }
      }
      Expect(']');
    } else if (c == '(') {
      value.Kind = TFormValueKind::List;
      while (!IsSymbol(')')) {
        if (token_.Kind == TTokenKind::End) Error("')' expected but end of text found");
        value.Items.push_back(ParseValue(depth));
      }
      Advance();
    } else if (c == '<') {
      value.Kind = TFormValueKind::Collection;
      while (!IsSymbol('>')) {
        if (!IsWord("item")) Error(Format("'item' expected but %s found", {Describe()}));
        Advance();
        auto& item = value.CollectionItems.emplace_back();
        while (!IsWord("end")) {
          if (token_.Kind == TTokenKind::End) Error("'end' expected but end of text found");
          item.push_back(ParseProperty(depth));
        }
        Advance();
      }
      Advance();
    } else {
      Error(Format("Value expected but '%s' found", {std::string(1, c)}));
    }
    return value;
  }

  TScanner scanner_;
  TToken token_;
};

}  // namespace

// Size is checked before anything else, so an oversized text is refused without scanning.
TFormObject ParseFormText(std::string_view text, const std::string& resourceName) {
  if (text.size() > kMaxFormResourceBytes) {
    throw EParserError(FormErrorText(
        resourceName, 1, Format("Resource larger than %d bytes", {static_cast<long long>(kMaxFormResourceBytes)})));
  }
  // A UTF-8 byte-order mark is not part of the text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  TParser parser(text, resourceName);
  return parser.ParseResource();
}

}  // namespace qf
