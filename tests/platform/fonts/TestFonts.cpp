/*
 * Builds small TrueType font files in memory from a FontSpec. One function per table serialises
 * the spec's fields big-endian through a Writer, and BuildTables gathers the tables and sorts
 * them. AssembleFont or BuildCollection then lays out the offset tables, the directories and the
 * table data, each table padded to 4 bytes. Every call rebuilds each table from the spec, so
 * builds share no state. The byte helpers at the end read, write and checksum big-endian words,
 * and FindTableEntry and CollectionMember locate directory entries that tests can inspect or
 * damage.
 */
#include "TestFonts.h"

#include <algorithm>

namespace qf::testfonts {
namespace {

class Writer {
 public:
  Writer& U8(unsigned v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Writer& U16(unsigned v) { return U8(v >> 8).U8(v); }
  // Negative values wrap to 16-bit two's complement, so -200 is written as 0xFF38.
  Writer& S16(int v) { return U16(static_cast<unsigned>(v) & 0xFFFFu); }
  Writer& U32(std::uint32_t v) { return U16(v >> 16).U16(v & 0xFFFFu); }
  Writer& Tag(const std::string& tag) {
    for (char c : tag) U8(static_cast<unsigned char>(c));
    return *this;
  }
  Writer& Zeros(std::size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  std::vector<std::uint8_t> bytes;
};

// Glyph 0 is .notdef, then the glyphs the FontSpec lists, in order.
int GlyphCount(const FontSpec& spec) { return static_cast<int>(spec.glyphs.size()) + 1; }

std::vector<std::uint8_t> Head(const FontSpec& spec) {
  Writer w;
  // The third 32-bit word, at offset 8 of the table, stays 0 here; AssembleFont relies on that
  // zero when it fills the word in later.
  w.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0x000B).U16(spec.unitsPerEm);
  w.Zeros(16);                                                              // created, modified
  w.S16(0).S16(-spec.winDescent).S16(spec.unitsPerEm).S16(spec.winAscent);  // bounding box
  // Style bits: 1 for weights of 700 and above and 2 for italic, so a bold italic spec writes 3.
  w.U16((spec.weight >= 700 ? 1u : 0u) | (spec.italic ? 2u : 0u));
  w.U16(8).S16(2).S16(0).S16(0);  // lowest ppem, direction, short loca, glyph format
  return w.bytes;
}

std::vector<std::uint8_t> Hhea(const FontSpec& spec) {
  int maxAdvance = spec.notdefAdvance;
  for (const Glyph& g : spec.glyphs) maxAdvance = std::max(maxAdvance, g.advance);
  Writer w;
  w.U32(0x00010000).S16(spec.hheaAscender).S16(spec.hheaDescender).S16(spec.lineGap).U16(maxAdvance);
  // The last field equals GlyphCount, so every glyph, .notdef included, needs its own four-byte
  // entry in Hmtx.
  w.S16(0).S16(0).S16(spec.unitsPerEm).S16(1).S16(0).S16(0).Zeros(8).S16(0).U16(GlyphCount(spec));
  return w.bytes;
}

std::vector<std::uint8_t> Maxp(const FontSpec& spec) {
  Writer w;
  w.U32(0x00010000).U16(GlyphCount(spec)).U16(8).U16(2).U16(0).U16(0).U16(2);
  w.Zeros(16);
  return w.bytes;
}

std::vector<std::uint8_t> Os2(const FontSpec& spec) {
  Writer w;
  w.U16(spec.os2Version).S16(spec.avgCharWidth).U16(spec.weight).U16(5).U16(0);
  w.Zeros(16);  // sub- and superscript
  w.S16(spec.strikeoutSize).S16(spec.strikeoutPosition).S16(0);
  // Ten panose bytes: family, serif, a weight of 8 for weights of 700 and above or 5 otherwise,
  // proportion, then six zeros.
  w.U8(spec.panoseFamily).U8(spec.panoseSerif).U8(spec.weight >= 700 ? 8 : 5).U8(spec.panoseProportion).Zeros(6);
  w.Zeros(16).Tag("QFTS");
  unsigned selection = spec.italic ? 0x01u : 0u;
  if (spec.weight >= 700) selection |= 0x20u;
  // Italic gives 0x01, bold 0x20 and bold italic 0x21; only a spec that is neither gets 0x40.
  if (selection == 0) selection = 0x40u;
  unsigned first = 0xFFFF, last = 0;
  for (const Glyph& g : spec.glyphs) {
    // Uses the same codes as Cmap, so with symbolCmap the letter 'A' (0x41) counts as 0xF041. With
    // no glyphs, first stays 0xFFFF and last stays 0.
    const unsigned code = spec.symbolCmap ? 0xF000u + static_cast<unsigned>(g.ch) : static_cast<unsigned>(g.ch);
    first = std::min(first, code);
    last = std::max(last, code);
  }
  w.U16(selection).U16(first).U16(last);
  w.S16(spec.hheaAscender).S16(spec.hheaDescender).S16(spec.lineGap).U16(spec.winAscent).U16(spec.winDescent);
  // Version 0 ends after the metrics above, 1 adds the two code-page words and 2 or more adds five
  // more fields, so the table's length follows os2Version.
  if (spec.os2Version >= 1) w.U32(spec.codePageRange1).U32(0);
  if (spec.os2Version >= 2) w.S16(500).S16(700).U16(0).U16(32).U16(1);
  return w.bytes;
}

std::vector<std::uint8_t> Hmtx(const FontSpec& spec) {
  Writer w;
  w.U16(spec.notdefAdvance).S16(0);
  for (const Glyph& g : spec.glyphs) w.U16(g.advance).S16(0);
  return w.bytes;
}

std::vector<std::uint8_t> Cmap(const FontSpec& spec) {
  std::vector<std::pair<unsigned, unsigned>> codes;  // code, glyph
  for (std::size_t i = 0; i < spec.glyphs.size(); ++i) {
    const unsigned code = static_cast<unsigned>(spec.glyphs[i].ch) + (spec.symbolCmap ? 0xF000u : 0u);
    codes.emplace_back(code, static_cast<unsigned>(i + 1));
  }
  std::sort(codes.begin(), codes.end());
  const unsigned segments = static_cast<unsigned>(codes.size()) + 1;
  unsigned selector = 0;
  while ((2u << selector) <= segments) ++selector;
  const unsigned searchRange = 2u << selector;
  Writer sub;
  // The length is 14 header bytes, four arrays of 2 bytes per segment and a 2-byte pad: 16 + 8 *
  // segments.
  sub.U16(4).U16(16 + 8 * segments).U16(0).U16(2 * segments).U16(searchRange).U16(selector);
  sub.U16(2 * segments - searchRange);
  for (const auto& [code, glyph] : codes) sub.U16(code);
  sub.U16(0xFFFF).U16(0);
  for (const auto& [code, glyph] : codes) sub.U16(code);
  sub.U16(0xFFFF);
  // Each segment covers a single code, and this delta maps it to its glyph in 16-bit arithmetic:
  // code 0x41 to glyph 2 gives 0xFFC1. The closing segment's delta of 1 maps 0xFFFF to glyph 0.
  for (const auto& [code, glyph] : codes) sub.U16((glyph - code) & 0xFFFFu);
  sub.U16(1);
  for (unsigned i = 0; i < segments; ++i) sub.U16(0);
  Writer w;
  // The subtable starts at 12, past the 4 header bytes and this single 8-byte encoding record.
  w.U16(0).U16(1).U16(3).U16(spec.symbolCmap ? 0 : 1).U32(12);
  w.bytes.insert(w.bytes.end(), sub.bytes.begin(), sub.bytes.end());
  return w.bytes;
}

// .notdef is a box; every other glyph is empty.
std::vector<std::uint8_t> Glyf(const FontSpec& spec) {
  Writer w;
  // One contour that ends at point 3, so four points in the box 50,0 to 450,700, with no
  // instructions.
  w.S16(1).S16(50).S16(0).S16(450).S16(700).U16(3).U16(0);
  w.U8(1).U8(1).U8(1).U8(1);
  // X deltas 50, 400, 0 and -400 give x = 50, 450, 450, 50, and the y deltas below give y = 0, 0,
  // 700, 700.
  w.S16(50).S16(400).S16(0).S16(-400);
  w.S16(0).S16(0).S16(700).S16(0);
  (void)spec;
  return w.bytes;  // 34 bytes
}

std::vector<std::uint8_t> Loca(const FontSpec& spec) {
  Writer w;
  w.U16(0);
  // GlyphCount + 1 halved offsets: glyph 0 spans 0 to 34, and every later glyph starts and ends at
  // 34, so it is empty.
  for (int i = 0; i < GlyphCount(spec); ++i) w.U16(17);  // 34 / 2
  return w.bytes;
}

std::vector<std::uint8_t> Name(const FontSpec& spec) {
  const std::u16string full = spec.family + u" " + spec.style;
  std::u16string postscript;
  for (char16_t c : full) {
    if (c != u' ') postscript.push_back(c);
  }
  const std::vector<std::pair<unsigned, std::u16string>> names = {
      {1, spec.family}, {2, spec.style}, {4, full}, {6, postscript}};
  Writer strings;
  Writer w;
  w.U16(0).U16(static_cast<unsigned>(names.size())).U16(6 + 12 * static_cast<unsigned>(names.size()));
  for (const auto& [id, text] : names) {
    w.U16(3).U16(spec.symbolCmap ? 0 : 1).U16(0x409).U16(id).U16(2 * static_cast<unsigned>(text.size()));
    w.U16(static_cast<unsigned>(strings.bytes.size()));
    for (char16_t c : text) strings.U16(c);
  }
  w.bytes.insert(w.bytes.end(), strings.bytes.begin(), strings.bytes.end());
  return w.bytes;
}

std::vector<std::uint8_t> Post(const FontSpec& spec) {
  Writer w;
  // A 16.16 fixed value; a negative angle wraps into the unsigned word, so -12 becomes 0xFFF40000.
  w.U32(0x00030000).U32(static_cast<std::uint32_t>(spec.italicAngle * 65536));
  w.S16(spec.underlinePosition).S16(spec.underlineThickness).U32(0).Zeros(16);
  return w.bytes;
}

std::size_t Padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Writes an offset table and directory at `at` for tables placed at the given
// absolute offsets.
void WriteDirectory(std::vector<std::uint8_t>& out, std::size_t at, const std::vector<Table>& tables,
                    const std::vector<std::size_t>& offsets) {
  Writer w;
  unsigned selector = 0;
  while ((2u << selector) <= tables.size()) ++selector;
  // 16 times the largest power of two not above the table count: ten tables give selector 3,
  // searchRange 128 and rangeShift 32.
  const unsigned searchRange = 16u << selector;
  w.U32(0x00010000).U16(static_cast<unsigned>(tables.size())).U16(searchRange).U16(selector);
  w.U16(16 * static_cast<unsigned>(tables.size()) - searchRange);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const auto& [tag, data] = tables[i];
    w.Tag(tag).U32(Checksum(data.data(), data.size())).U32(static_cast<std::uint32_t>(offsets[i]));
    w.U32(static_cast<std::uint32_t>(data.size()));
  }
  std::copy(w.bytes.begin(), w.bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// With no '/', npos + 1 wraps to 0 and the whole path is returned.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::vector<Table> BuildTables(const FontSpec& spec) {
  std::vector<Table> tables = {
      {"cmap", Cmap(spec)}, {"glyf", Glyf(spec)}, {"head", Head(spec)}, {"hhea", Hhea(spec)}, {"hmtx", Hmtx(spec)},
      {"loca", Loca(spec)}, {"maxp", Maxp(spec)}, {"name", Name(spec)}, {"post", Post(spec)},
  };
  if (spec.os2Version >= 0) tables.emplace_back("OS/2", Os2(spec));
  // Pairs compare by tag first, in byte order, so "OS/2" sorts before the lower-case tags.
  std::sort(tables.begin(), tables.end());
  return tables;
}

std::vector<std::uint8_t> AssembleFont(const std::vector<Table>& tables) {
  std::size_t offset = 12 + 16 * tables.size();
  std::vector<std::size_t> offsets;
  for (const auto& [tag, data] : tables) {
    offsets.push_back(offset);
    offset += Padded(data.size());
  }
  // The buffer starts zeroed, which supplies the padding between tables.
  std::vector<std::uint8_t> out(offset, 0);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    std::copy(tables[i].second.begin(), tables[i].second.end(), out.begin() + static_cast<std::ptrdiff_t>(offsets[i]));
  }
  WriteDirectory(out, 0, tables, offsets);
  const std::size_t head = FindTableEntry(out, 0, "head");
  // head + 8 is the entry's offset field. Because the word there was 0, writing the constant minus
  // the file's sum makes the whole file sum to 0xB1B0AFBA modulo 2^32. A list without head gets no
  // adjustment.
  if (head != std::string::npos)
    WriteU32(out, ReadU32(out, head + 8) + 8, 0xB1B0AFBAu - Checksum(out.data(), out.size()));
  return out;
}

std::vector<std::uint8_t> BuildFont(const FontSpec& spec) { return AssembleFont(BuildTables(spec)); }

std::vector<std::uint8_t> BuildCollection(const std::vector<FontSpec>& specs) {
  std::vector<std::vector<Table>> fonts;
  for (const FontSpec& spec : specs) fonts.push_back(BuildTables(spec));
  std::size_t offset = 12 + 4 * fonts.size();
  std::vector<std::size_t> directories;
  for (const auto& tables : fonts) {
    directories.push_back(offset);
    // All directories come first and every font's data after them. Two ten-table fonts put the
    // directories at 20 and 192, and the data starts at 364.
    offset += 12 + 16 * tables.size();
  }
  std::vector<std::vector<std::size_t>> offsets(fonts.size());
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    for (const auto& [tag, data] : fonts[f]) {
      offsets[f].push_back(offset);
      offset += Padded(data.size());
    }
  }
  std::vector<std::uint8_t> out(offset, 0);
  Writer header;
  header.Tag("ttcf").U32(0x00010000).U32(static_cast<std::uint32_t>(fonts.size()));
  for (std::size_t d : directories) header.U32(static_cast<std::uint32_t>(d));
  std::copy(header.bytes.begin(), header.bytes.end(), out.begin());
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    WriteDirectory(out, directories[f], fonts[f], offsets[f]);
    for (std::size_t i = 0; i < fonts[f].size(); ++i) {
      const auto& data = fonts[f][i].second;
      std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(offsets[f][i]));
    }
  }
  return out;
}

std::size_t FindTableEntry(const std::vector<std::uint8_t>& file, std::size_t offsetTable, const std::string& tag) {
  const unsigned count = ReadU16(file, offsetTable + 4);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = offsetTable + 12 + 16 * i;
    if (std::equal(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(entry))) return entry;
  }
  return std::string::npos;
}

std::size_t CollectionMember(const std::vector<std::uint8_t>& file, int index) {
  return ReadU32(file, 12 + 4 * static_cast<std::size_t>(index));
}

std::uint32_t ReadU32(const std::vector<std::uint8_t>& data, std::size_t at) {
  return (std::uint32_t{data.at(at)} << 24) | (std::uint32_t{data.at(at + 1)} << 16) |
         (std::uint32_t{data.at(at + 2)} << 8) | data.at(at + 3);
}

std::uint16_t ReadU16(const std::vector<std::uint8_t>& data, std::size_t at) {
  return static_cast<std::uint16_t>((data.at(at) << 8) | data.at(at + 1));
}

void WriteU32(std::vector<std::uint8_t>& data, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) data.at(at + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t Checksum(const std::uint8_t* data, std::size_t length) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < length; i += 4) {
    std::uint32_t word = 0;
    // A short last word is padded with zeros on the right: the bytes 01 02 03 04 05 sum as
    // 0x01020304 + 0x05000000, wrapping modulo 2^32.
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < length ? data[i + k] : 0u);
    sum += word;
  }
  return sum;
}

}  // namespace qf::testfonts
