#pragma once
// Small TrueType fonts made by the tests: chosen family names, advance widths,
// metrics and code-page bits, single or as a collection, so that private
// fonts, collections and damaged tables can be tested with known values.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts/FontTypes.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/FontRequest.h"

namespace qf::testfonts {

// The last part of a path.
std::string BaseName(const std::string& path);

struct Glyph {
  char32_t ch;  // U+0000..U+FFFF
  int advance;
};

struct FontSpec {
  std::u16string family = u"Qf Test Sans";
  std::u16string style = u"Regular";
  int unitsPerEm = 1000;
  int weight = 400;
  bool italic = false;
  int winAscent = 800, winDescent = 200;
  int hheaAscender = 800, hheaDescender = -200, lineGap = 0;
  int avgCharWidth = 500;
  int strikeoutSize = 50, strikeoutPosition = 300;
  int underlineThickness = 60, underlinePosition = -100;
  int italicAngle = 0;  // whole degrees, negative leaning right
  std::uint8_t panoseFamily = 2, panoseSerif = 11, panoseProportion = 3;
  int os2Version = 3;  // -1: no OS/2 table; 0: no code-page fields
  std::uint32_t codePageRange1 = 1;
  bool symbolCmap = false;  // a (3,0) map at U+F000 + code instead of (3,1)
  int notdefAdvance = 500;
  std::vector<Glyph> glyphs = {{U' ', 250}, {U'A', 600}, {U'B', 650}, {U'i', 220}};
};

// One table of a font, by tag.
using Table = std::pair<std::string, std::vector<std::uint8_t>>;

std::vector<Table> BuildTables(const FontSpec& spec);
// A font file from tables (directory sorted by tag, checksums, head adjustment).
std::vector<std::uint8_t> AssembleFont(const std::vector<Table>& tables);
std::vector<std::uint8_t> BuildFont(const FontSpec& spec);
// A TrueType collection ('ttcf' 1.0) of the fonts, tables not shared.
std::vector<std::uint8_t> BuildCollection(const std::vector<FontSpec>& specs);

// Position of the directory entry (tag, checksum, offset, length) of `tag`
// in the offset table that starts at `offsetTable`; std::string::npos when
// there is none.
std::size_t FindTableEntry(const std::vector<std::uint8_t>& file, std::size_t offsetTable, const std::string& tag);
// The offset table of member `index` of a collection.
std::size_t CollectionMember(const std::vector<std::uint8_t>& file, int index);

std::uint32_t ReadU32(const std::vector<std::uint8_t>& data, std::size_t at);
std::uint16_t ReadU16(const std::vector<std::uint8_t>& data, std::size_t at);
void WriteU32(std::vector<std::uint8_t>& data, std::size_t at, std::uint32_t value);
// The sum of the big-endian words, the last completed with zeros.
std::uint32_t Checksum(const std::uint8_t* data, std::size_t length);

}  // namespace qf::testfonts
