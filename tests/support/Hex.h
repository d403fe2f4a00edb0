#pragma once
// Bytes as hex digits and back, for expected values written as hex.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qf::testutil {

// Lower-case hex digits of the first `count` bytes, two a byte.
template <class Bytes>
std::string ToHex(const Bytes& bytes, std::size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < count; ++i) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}
inline std::string ToHex(std::string_view bytes) { return ToHex(bytes, bytes.size()); }

// The bytes of pairs of hex digits; a digit without a partner is left out.
inline std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace qf::testutil
