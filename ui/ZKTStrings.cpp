/*
 * Plain text helpers: a blank test and a control-character trim, adding or dropping a trailing
 * path delimiter, a keyed XOR scramble whose key advances on the scrambled bytes so one key works
 * both ways, and a printable code that turns each 3 bytes into four 6-bit digits behind a decimal
 * length prefix.
 */
#include "ui/ZKTStrings.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/NumberText.h"

// True for the empty string, since find_first_not_of finds nothing there.
bool ZKTIsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string ZKTTrim(const std::string& s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) --last;
  return s.substr(first, last - first);
}

namespace {

// Blank strings never count as ending with the delimiter, so ZKTAddBackslash turns "" into the
// lone delimiter and " " into " " plus the delimiter.
bool EndsWithDelimiter(const std::string& s) { return !ZKTIsBlank(s) && s.back() == qf::PathDelim; }

// The scrambler's key step; `scrambled` is the character on the scrambled
// side, so that both directions advance the key alike.
std::uint16_t NextKey(std::uint16_t key, unsigned char scrambled) {
  // The cast wraps the product and sum to 16 bits, so the key stays in 0 to 65535.
  return static_cast<std::uint16_t>((scrambled + key) * 74723u + 95176u);
}

}  // namespace

std::string ZKTAddBackslash(const std::string& s) { return EndsWithDelimiter(s) ? s : s + qf::PathDelim; }

std::string ZKTRemoveBackslash(const std::string& s) { return EndsWithDelimiter(s) ? s.substr(0, s.size() - 1) : s; }

std::string ZKTEncryptString(const std::string& s, std::uint16_t key) {
  std::string out(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The output byte c, not the input byte, advances the key; decryption feeds its input byte,
    // which is that same c, so both directions step through one key sequence. Example: key 0x1234
    // and 'A' (0x41) give 0x41 ^ 0x12 = 0x53.
    const auto c = static_cast<unsigned char>(static_cast<unsigned char>(s[i]) ^ (key >> 8));
    out[i] = static_cast<char>(c);
    key = NextKey(key, c);
  }
  return out;
}

std::string ZKTDecryptString(const std::string& s, std::uint16_t key) {
  std::string out(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Here the scrambled byte is the input, so the key is advanced before the text byte is known.
    const auto c = static_cast<unsigned char>(s[i]);
    out[i] = static_cast<char>(c ^ (key >> 8));
    key = NextKey(key, c);
  }
  return out;
}

namespace {

// Digits 0 to 63 map to the characters '0' through 'o'.
constexpr char kText6Base = '0';

}  // namespace

std::string ZKTEncodeText6(const std::string& s) {
  // The length prefix keeps the original size, so the decoder can drop the spaces the padding
  // adds.
  std::string result = qf::IntToStr(static_cast<long long>(s.size())) + ":";
  std::string padded = s;
  // Pads to a multiple of 3: a size of 4 gets 2 spaces to make 6, a size of 3 gets none, and a
  // size of 1 gets 2. Empty input encodes as "0:".
  if (!padded.empty()) padded.append(2 - (padded.size() - 1) % 3, ' ');
  // Each triple becomes a 24-bit value cut into four 6-bit digits, high bits first. Example: "ABC"
  // is 0x414243, which splits into 16, 20, 9 and 3, so the result is "3:@D93".
  for (std::size_t i = 0; i + 2 < padded.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i])) << 16 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 1])) << 8 |
                            static_cast<unsigned char>(padded[i + 2]);
    result += static_cast<char>(kText6Base + (v >> 18));
    result += static_cast<char>(kText6Base + ((v >> 12) & 63));
    result += static_cast<char>(kText6Base + ((v >> 6) & 63));
    result += static_cast<char>(kText6Base + (v & 63));
  }
  return result;
}

std::string ZKTDecodeText6(const std::string& s) {
  const std::size_t colon = s.find(':');
  if (colon == std::string::npos) throw qf::EConvertError("'" + s + "' is not a valid encoded text");
  const int length = qf::StrToInt(s.substr(0, colon));
  const std::string body = s.substr(colon + 1);
  // The body must be whole groups of four, and the length must not exceed the bytes they decode
  // to; a negative length is rejected.
  if (length < 0 || body.size() % 4 != 0 || static_cast<std::size_t>(length) > body.size() / 4 * 3)
    throw qf::EConvertError("'" + s + "' is not a valid encoded text");
  std::string out;
  out.reserve(body.size() / 4 * 3);
  for (std::size_t i = 0; i < body.size(); i += 4) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int digit = static_cast<unsigned char>(body[i + k]) - kText6Base;
      // Any character outside '0' to 'o' falls outside 0 to 63 and rejects the whole text.
      if (digit < 0 || digit > 63) throw qf::EConvertError("'" + s + "' is not a valid encoded text");
      v = v << 6 | static_cast<std::uint32_t>(digit);
    }
    out += static_cast<char>(v >> 16);
    out += static_cast<char>((v >> 8) & 255);
    out += static_cast<char>(v & 255);
  }
  // Only shrinks, because the check above keeps the length within the decoded size; this drops the
  // padding spaces.
  out.resize(static_cast<std::size_t>(length));
  return out;
}
