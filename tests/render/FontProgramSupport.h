#pragma once
// Small font programs for the encoding tests: the clear-text part of a
// Type 1 program, and a bare CFF font with a charset and an encoding of the
// test's choosing (its glyphs draw nothing).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fonttest {

// A Type 1 program whose /Encoding holds `entries` ("dup code /name put"),
// followed by an encrypted part that only has to be there.
inline std::string Type1Program(const std::vector<std::pair<int, std::string>>& entries) {
  std::string text =
      "%!PS-AdobeFont-1.0: CMR10 003.002\n/FontName /CMR10 def\n/Encoding 256 array\n"
      "0 1 255 {1 index exch /.notdef put} for\n";
  for (const auto& [code, name] : entries) text += "dup " + std::to_string(code) + " /" + name + " put\n";
  return text + "readonly def\ncurrentdict end\ncurrentfile eexec\n\xD9\xD6\x4F\x63\x3F\x8C\xD6\x0A";
}

inline void Card16(std::string& out, unsigned value) {
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value & 0xFF);
}

// An INDEX with one-byte offsets (items of a few bytes).
inline std::string CFFIndex(const std::vector<std::string>& items) {
  std::string out;
  Card16(out, static_cast<unsigned>(items.size()));
  if (items.empty()) return out;
  out += '\x01';
  unsigned offset = 1;
  out += static_cast<char>(offset);
  for (const std::string& item : items) out += static_cast<char>(offset += static_cast<unsigned>(item.size()));
  for (const std::string& item : items) out += item;
  return out;
}

// A Top DICT operand in its five-byte form, so that the dictionary's size
// does not depend on the offsets it holds.
inline std::string CFFNumber(std::int32_t value) {
  std::string out = "\x1D";
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
  return out;
}

// A CFF font of `glyphs` glyphs (glyph 0 .notdef) whose charset is `charset`
// (format byte included; empty: the ISOAdobe charset) and whose encoding is
// `encoding` (empty: the standard encoding). `strings` are the custom
// strings, SIDs from 391. `extraTop` goes first in the Top DICT.
inline std::string CFFProgram(int glyphs, const std::string& charset, const std::string& encoding,
                              const std::vector<std::string>& strings = {}, const std::string& extraTop = "") {
  const std::string header("\x01\x00\x04\x01", 4);
  const std::string names = CFFIndex({"F"});
  const std::string stringIndex = CFFIndex(strings);
  const std::string globalSubrs = CFFIndex({});
  const std::size_t topSize = extraTop.size() + 3 * 6;
  const std::size_t topIndexSize = 2 + 1 + 2 + topSize;
  const std::size_t charStringsAt =
      header.size() + names.size() + topIndexSize + stringIndex.size() + globalSubrs.size();
  const std::string charStrings = CFFIndex(std::vector<std::string>(static_cast<std::size_t>(glyphs), "\x0E"));
  const std::size_t charsetAt = charStringsAt + charStrings.size();
  const std::size_t encodingAt = charsetAt + charset.size();
  const std::string top = extraTop + CFFNumber(charset.empty() ? 0 : static_cast<std::int32_t>(charsetAt)) + "\x0F" +
                          CFFNumber(encoding.empty() ? 0 : static_cast<std::int32_t>(encodingAt)) + "\x10" +
                          CFFNumber(static_cast<std::int32_t>(charStringsAt)) + "\x11";
  return header + names + CFFIndex({top}) + stringIndex + globalSubrs + charStrings + charset + encoding;
}

}  // namespace fonttest
