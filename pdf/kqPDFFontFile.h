#pragma once
// Reading the parts of a TrueType font file that an embedded PDF font needs
// (table directory, the Unicode or symbol character map, advance widths) and
// writing the Identity-H CMap text. The file comes from the platform's font
// data; every offset and length read from it is checked against its size, so
// damaged data gives "no table" or "no map", never a read outside the data.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TkqSfntTable {
  std::uint32_t Tag = 0;
  std::uint32_t Offset = 0;
  std::uint32_t Length = 0;
};

class TkqSfntFile {
 public:
  // False when the data has no complete table directory.
  bool Load(std::string_view data);
  // The table's bytes, or nullptr when it is missing or reaches past the data.
  const TkqSfntTable* FindTable(std::string_view tag) const;
  std::string_view TableData(std::string_view tag) const;
  const std::vector<TkqSfntTable>& Tables() const { return tables_; }

  // Fills the character codes and their glyph indexes from the format 4
  // subtable of platform 3, encoding 1, else encoding 0; false when there is
  // none or it is damaged (the lists are then empty).
  bool ReadCharacterMap(std::vector<std::uint16_t>& codes, std::vector<std::uint16_t>& glyphs) const;
  // The advance of a glyph in 1000 units per em; 0 when the file has no
  // usable 'head', 'hhea' or 'hmtx'.
  int GlyphWidth(unsigned glyph) const;

 private:
  std::string_view data_;
  std::vector<TkqSfntTable> tables_;
};

std::uint32_t kqSfntTag(std::string_view tag);
std::uint16_t kqReadU16(std::string_view data, std::size_t at);
std::uint32_t kqReadU32(std::string_view data, std::size_t at);

// The Identity-H CMap for the glyph indexes, ascending; empty when there are
// none. Ranges go in blocks of at most 100, as CMap readers require.
std::string kqIdentityCMapText(const std::vector<std::uint16_t>& glyphs);

// A ToUnicode CMap for text shown with glyph indexes as two-byte codes: one
// bfchar per glyph, to its character in UTF-16, in blocks of at most 100.
// Text extraction and search read it; the Identity-H map says nothing about
// characters. Empty when there are no glyphs.
std::string kqToUnicodeCMapText(const std::vector<std::pair<std::uint16_t, char16_t>>& glyphChars);

// The font file reduced to the glyphs listed: every glyph index stays, the
// glyphs not listed become empty, 'glyf' and 'loca' are rebuilt and the
// tables a PDF viewer needs are written with fresh checksums. Empty when the
// reduction is abandoned: a listed glyph is composite, or 'head', 'maxp',
// 'loca' or 'glyf' is missing or damaged.
std::string kqSubsetFontFile(std::string_view whole, const std::vector<std::uint16_t>& glyphs);
