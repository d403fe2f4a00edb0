/*
 * Parses one JSON text into a tree of Value nodes. Reader walks a borrowed string_view with a
 * single cursor, at_. ParseValue dispatches on the first non-space character and recurses for
 * arrays and objects, and ParseString decodes escapes into UTF-8. Array items and object members
 * stay in source order, and duplicate keys are all kept. The text must outlive the Reader, but
 * each Value owns copies of everything it holds.
 */
#pragma once
// A small JSON reader for the tests that compare the document with qpdf's
// --json output: values keep their source order, numbers keep their text.
// Malformed input throws std::runtime_error; it is made by a tool, not by a
// user, so the reader is strict and simple rather than forgiving.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testjson {

// Which fields carry data depends on kind: boolean for Bool, text for Number and String, items for
// Array, members for Object; the rest stay empty.
struct Value {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  std::string text;  // a number as written, or a string's UTF-8 bytes
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;

  bool Is(Kind k) const { return kind == k; }
  // The member named `key`, nil when absent or when this is no object.
  const Value* Find(std::string_view key) const {
    // Linear search, so with duplicate keys the first one in source order wins.
    for (const auto& [name, value] : members) {
      if (name == key) return &value;
    }
    return nullptr;
  }
};

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  // The whole input must be one value with only whitespace after it, so "1 2" throws at offset 2.
  Value Parse() {
    Value v = ParseValue(0);
    Space();
    if (at_ != s_.size()) Fail("text after the value");
    return v;
  }

 private:
  // Bounds the recursion in ParseValue: the top value has depth 0 and each enclosing array or
  // object adds one, so a scalar inside 512 nested arrays parses and one inside 513 throws.
  static constexpr int kMaxDepth = 512;

  // The message ends with the cursor offset, e.g. "JSON: end of text at 7" for input that stops
  // after seven bytes.
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error(std::string("JSON: ") + what + " at " + std::to_string(at_));
  }
  void Space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
  }
  // Skips whitespace first, then consumes the character only on a match, so a failed Take leaves
  // the cursor after the spaces.
  bool Take(char c) {
    Space();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail("unexpected character");
  }
  // Skips no whitespace itself; ParseValue has already done so. substr clamps at the end, so a
  // short tail such as "tr" compares unequal.
  bool Word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  Value ParseValue(int depth) {
    if (depth > kMaxDepth) Fail("nested too deeply");
    Space();
    if (at_ >= s_.size()) Fail("end of text");
    Value v;
    const char c = s_[at_];
    if (c == '{') {
      ++at_;
      v.kind = Value::Object;
      // Take skips spaces, so "{ }" is also an empty object.
      if (Take('}')) return v;
      do {
        // ParseString skips no whitespace and demands a quote at the cursor, so the spaces before
        // a key must go here.
        Space();
        std::string key = ParseString();
        Expect(':');
        v.members.emplace_back(std::move(key), ParseValue(depth + 1));
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++at_;
      v.kind = Value::Array;
      if (Take(']')) return v;
      // A trailing comma, as in "[1,]", sends ']' to ParseValue, which throws "unexpected
      // character".
      do v.items.push_back(ParseValue(depth + 1));
      while (Take(','));
      Expect(']');
    } else if (c == '"') {
      v.kind = Value::String;
      v.text = ParseString();
    } else if (Word("true")) {
      v.kind = Value::Bool;
      v.boolean = true;
    } else if (Word("false")) {
      v.kind = Value::Bool;
    } else if (Word("null")) {
      v.kind = Value::Null;
    } else {
      // A number is the longest run of sign, digit, point and exponent characters, kept as written
      // without conversion, e.g. "-1.5e3".
      const std::size_t start = at_;
      while (at_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[at_]) != std::string_view::npos) ++at_;
      if (at_ == start) Fail("unexpected character");
      v.kind = Value::Number;
      v.text = std::string(s_.substr(start, at_ - start));
    }
    return v;
  }

  // Reads exactly four hex digits in either case, most significant first: "00e9" gives 0xE9.
  unsigned Hex4() {
    if (at_ + 4 > s_.size()) Fail("short \\u escape");
    unsigned u = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[at_++];
      u <<= 4;
      if (h >= '0' && h <= '9') u |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') u |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') u |= static_cast<unsigned>(h - 'A' + 10);
      else Fail("bad \\u escape");
    }
    return u;
  }

  // Example: U+00E9 takes the two-byte branch, 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) =
  // 0xA9.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  std::string ParseString() {
    if (at_ >= s_.size() || s_[at_] != '"') Fail("string expected");
    ++at_;
    std::string out;
    for (;;) {
      if (at_ >= s_.size()) Fail("unterminated string");
      const char c = s_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) Fail("unterminated escape");
      const char e = s_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(at_, 2) == "\\u") {
            at_ += 2;
            const std::uint32_t low = Hex4();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, cp);
          break;
        }
        default: Fail("bad escape");
      }
    }
  }

  // A view only; the caller's text must stay alive for as long as the Reader parses.
  std::string_view s_;
  std::size_t at_ = 0;
};

inline Value Parse(std::string_view text) { return Reader(text).Parse(); }

}  // namespace testjson
