#pragma once
// Reading qpdf's JSON output back into PDF terms: members, references,
// "#xx" name escapes, base64 stream data and "u:" text strings.
#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace testqpdf {

using nlohmann::json;

// The member `key` of a JSON value, nil when absent or when the value is no
// object.
inline const json* Member(const json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}
inline const json* Member(const json* value, std::string_view key) { return value ? Member(*value, key) : nullptr; }

struct ObjectKey {
  int number = 0;
  int generation = 0;
  auto operator<=>(const ObjectKey&) const = default;
};

// Leading decimal digits of `text` from `at`, moving `at` past them; -1 when none.
inline int Digits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  long value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000000) {
    value = value * 10 + (text[at++] - '0');
  }
  return at == start ? -1 : static_cast<int>(value);
}

// A reference as qpdf writes it: "12 0 R", exactly.
inline bool ParseReference(std::string_view text, ObjectKey& key) {
  std::size_t at = 0;
  key.number = Digits(text, at);
  if (key.number < 0 || text.substr(at, 1) != " ") return false;
  ++at;
  key.generation = Digits(text, at);
  return key.generation >= 0 && text.substr(at) == " R";
}
// The same of a JSON value (a template, so that a string never turns into
// JSON on the way).
template <class Json>
requires std::same_as<Json, json>
bool ParseReference(const Json& value, ObjectKey& key) {
  return value.is_string() && ParseReference(std::string_view(value.template get_ref<const std::string&>()), key);
}

inline std::string Base64Decode(std::string_view text) {
  auto sextet = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = sextet(c);
    if (v < 0) continue;  // padding and line breaks
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8 & 0xFF);
      out += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  if (count == 3) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>(bits >> 2 & 0xFF);
  } else if (count == 2) {
    out += static_cast<char>(bits >> 4);
  }
  return out;
}

// A name with its "#xx" escapes resolved (an incomplete escape stays as written).
inline std::string DecodeName(std::string_view name) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '#' && i + 2 < name.size() && nibble(name[i + 1]) >= 0 && nibble(name[i + 2]) >= 0) {
      out += static_cast<char>(nibble(name[i + 1]) << 4 | nibble(name[i + 2]));
      i += 2;
    } else {
      out += name[i];
    }
  }
  return out;
}

inline void AppendUtf8(std::string& out, std::uint32_t cp) {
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

// The Unicode text of a PDF text string as UTF-8, the way qpdf's "u:" form
// shows it: UTF-16 after a byte-order mark, UTF-8 after its mark, otherwise
// PDFDocEncoding (ISO 32000-1, Annex D).
inline std::string PdfTextToUtf8(std::string_view bytes) {
  std::string out;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE))) {
    const bool big = byte(0) == 0xFE;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      std::uint32_t unit = big ? (byte(i) << 8 | byte(i + 1)) : (byte(i + 1) << 8 | byte(i));
      if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
        const std::uint32_t low = big ? (byte(i + 2) << 8 | byte(i + 3)) : (byte(i + 3) << 8 | byte(i + 2));
        if (low >= 0xDC00 && low < 0xE000) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      AppendUtf8(out, unit);
    }
    return out;
  }
  if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) return std::string(bytes.substr(3));
  static const std::uint16_t low[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
  static const std::uint16_t high[33] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
                                         0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
                                         0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
                                         0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = byte(i);
    if (b >= 0x18 && b <= 0x1F)
      AppendUtf8(out, low[b - 0x18]);
    else if (b >= 0x80 && b <= 0xA0)
      AppendUtf8(out, high[b - 0x80]);
    else if (b == 0x7F || b == 0xAD)
      AppendUtf8(out, 0xFFFD);
    else
      AppendUtf8(out, b);
  }
  return out;
}

}  // namespace testqpdf
