/*
 * Reads and writes TrueType (sfnt) data for embedded PDF fonts. The big-endian readers check each
 * read with Fits and give 0 past the end, so damaged data yields empty results. TkqSfntFile::Load
 * indexes the table directory and keeps only a view of the caller's bytes, so those bytes must
 * outlive it. FindTable and TableData then serve ReadCharacterMap, GlyphWidth and
 * kqSubsetFontFile. kqSubsetFontFile loads its own TkqSfntFile, rebuilds 'glyf' and 'loca' through
 * RebuildGlyphs and writes a new file with fresh checksums, while the two CMap writers only format
 * text.
 */
#include "pdf/kqPDFFontFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Compares length with the room left after at instead of adding at + length, so huge values cannot
// wrap around; with 10 bytes, at 8 and length 2 fit, length 3 does not.
bool Fits(std::string_view data, std::size_t at, std::size_t length) {
  return at <= data.size() && length <= data.size() - at;
}

// The mask keeps the text to four digits: 0x41 gives "0041" and 0x12345 gives "2345".
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

// Damaged maps may list segments out of order or overlapping: the lists are
// put in code order, the first glyph of a code winning, for binary search.
void SortByCode(std::vector<std::uint16_t>& codes, std::vector<std::uint16_t>& glyphs) {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
  pairs.reserve(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) pairs.emplace_back(codes[i], glyphs[i]);
  // stable_sort keeps equal codes in the order the segments listed them, and unique then keeps the
  // first of each run, so for code 65 listed with glyph 36 and then glyph 90 only 36 remains.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              pairs.end());
  codes.clear();
  glyphs.clear();
  for (const auto& [code, glyph] : pairs) {
    codes.push_back(code);
    glyphs.push_back(glyph);
  }
}

}  // namespace

// Packs the first four characters big-endian and pads a shorter tag with spaces, so "cvt" matches
// the table tagged "cvt "; characters past the fourth are ignored.
std::uint32_t kqSfntTag(std::string_view tag) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(i < tag.size() ? tag[i] : ' ');
  return value;
}

std::uint16_t kqReadU16(std::string_view data, std::size_t at) {
  // A read that does not fit gives 0, which callers cannot tell from a stored 0; they rely on
  // later checks of format numbers and sizes.
  if (!Fits(data, at, 2)) return 0;
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(data[at]) << 8) |
                                    static_cast<std::uint8_t>(data[at + 1]));
}

std::uint32_t kqReadU32(std::string_view data, std::size_t at) {
  return (static_cast<std::uint32_t>(kqReadU16(data, at)) << 16) | kqReadU16(data, at + 2);
}

bool TkqSfntFile::Load(std::string_view data) {
  data_ = data;
  // Cleared first so a failed Load leaves no tables from an earlier one.
  tables_.clear();
  if (!Fits(data, 0, 12)) return false;
  // The 12-byte header holds the table count at offset 4; each 16-byte entry that follows holds
  // the tag, a checksum that is skipped, the offset at +8 and the length at +12. Offsets and
  // lengths are checked only when a table is looked up.
  const unsigned count = kqReadU16(data, 4);
  if (!Fits(data, 12, std::size_t{count} * 16)) return false;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = 12 + std::size_t{i} * 16;
    tables_.push_back({kqReadU32(data, entry), kqReadU32(data, entry + 8), kqReadU32(data, entry + 12)});
  }
  return true;
}

const TkqSfntTable* TkqSfntFile::FindTable(std::string_view tag) const {
  const std::uint32_t wanted = kqSfntTag(tag);
  // An entry reaching past the data is passed over, so a later entry with the same tag can still
  // be found.
  for (const TkqSfntTable& table : tables_)
    if (table.Tag == wanted && Fits(data_, table.Offset, table.Length)) return &table;
  return nullptr;
}

std::string_view TkqSfntFile::TableData(std::string_view tag) const {
  const TkqSfntTable* table = FindTable(tag);
  return table ? data_.substr(table->Offset, table->Length) : std::string_view{};
}

bool TkqSfntFile::ReadCharacterMap(std::vector<std::uint16_t>& codes, std::vector<std::uint16_t>& glyphs) const {
  codes.clear();
  glyphs.clear();
  const std::string_view cmap = TableData("cmap");
  if (!Fits(cmap, 0, 4)) return false;
  const unsigned subtables = kqReadU16(cmap, 2);
  if (!Fits(cmap, 4, std::size_t{subtables} * 8)) return false;
  std::size_t chosen = 0;
  int chosenEncoding = -1;
  for (unsigned i = 0; i < subtables; ++i) {
    const std::size_t entry = 4 + std::size_t{i} * 8;
    const unsigned platform = kqReadU16(cmap, entry), encoding = kqReadU16(cmap, entry + 2);
    const std::size_t offset = kqReadU32(cmap, entry + 4);
    // Only platform 3 with encoding 0 or 1 is taken, and only an encoding higher than the one
    // already chosen, so encoding 1 wins over 0 in any order and the first of two equal encodings
    // stays.
    if (platform != 3 || encoding > 1 || static_cast<int>(encoding) <= chosenEncoding) continue;
    if (kqReadU16(cmap, offset) != 4 || !Fits(cmap, offset, 14)) continue;
    chosen = offset;
    chosenEncoding = static_cast<int>(encoding);
  }
  if (chosenEncoding < 0) return false;
  // The subtable is cut to its own length field, at offset 2, and to the end of 'cmap'.
  const std::string_view sub =
      cmap.substr(chosen, std::min<std::size_t>(kqReadU16(cmap, chosen + 2), cmap.size() - chosen));
  // Format 4 holds the segment count doubled at offset 6; four arrays of 2 bytes per segment
  // follow from offset 14, with a 2-byte pad after the end codes. With 3 segments the ends start
  // at 14, the starts at 22, the deltas at 28 and the range offsets at 34.
  const unsigned segments = kqReadU16(sub, 6) / 2;
  const std::size_t ends = 14, starts = ends + std::size_t{segments} * 2 + 2,
                    deltas = starts + std::size_t{segments} * 2, rangeOffsets = deltas + std::size_t{segments} * 2;
  // The arrays lie one after another, so the last one fitting means all of them do.
  if (!Fits(sub, rangeOffsets, std::size_t{segments} * 2)) return false;
  // Well-formed segments do not overlap, so a map never holds more codes than
  // the 16-bit range; overlapping ones in damaged data must not run on.
  std::size_t visited = 0;
  for (unsigned s = 0; s < segments; ++s) {
    const unsigned end = kqReadU16(sub, ends + s * 2), start = kqReadU16(sub, starts + s * 2);
    const unsigned delta = kqReadU16(sub, deltas + s * 2);
    const std::size_t rangeAt = rangeOffsets + std::size_t{s} * 2;
    const unsigned rangeOffset = kqReadU16(sub, rangeAt);
    if (start > end) continue;
    // Code 0xFFFF is never mapped; a segment whose start exceeds its end was skipped above.
    for (unsigned code = start; code <= end && code != 0xFFFF; ++code) {
      // The count covers all segments: once it is over, every later segment also stops at its
      // first code.
      if (++visited > 0x10000) break;
      unsigned glyph = 0;
      if (rangeOffset == 0) {
        // The delta adds modulo 65536: code 65 with delta 65507 gives (65 + 65507) & 0xFFFF = 36.
        glyph = (code + delta) & 0xFFFF;
      } else {
        // The range offset counts from its own place in the array: with the entry at 40, a range
        // offset of 8 and code - start of 3, the glyph is read at 54. Reading past the subtable
        // ends the segment.
        const std::size_t at = rangeAt + rangeOffset + std::size_t{code - start} * 2;
        if (!Fits(sub, at, 2)) break;
        glyph = kqReadU16(sub, at);
        if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
      }
      // Glyph 0 is the missing glyph, so its codes are not recorded.
      if (glyph == 0) continue;
      codes.push_back(static_cast<std::uint16_t>(code));
      glyphs.push_back(static_cast<std::uint16_t>(glyph));
    }
  }
  SortByCode(codes, glyphs);
  return !codes.empty();
}

int TkqSfntFile::GlyphWidth(unsigned glyph) const {
  // The three tables are looked up on every call; unitsPerEm is at offset 18 of 'head', the number
  // of long metrics at offset 34 of 'hhea'.
  const std::string_view head = TableData("head"), hhea = TableData("hhea"), hmtx = TableData("hmtx");
  if (!Fits(head, 18, 2) || !Fits(hhea, 34, 2)) return 0;
  const unsigned unitsPerEm = kqReadU16(head, 18), metrics = kqReadU16(hhea, 34);
  if (unitsPerEm == 0 || metrics == 0) return 0;
  // Each long metric is 4 bytes with the advance first, and glyphs at or past the count share the
  // last advance. With 2048 units per em an advance of 1229 gives 1229 * 1000 / 2048 = 600.09,
  // rounded to 600.
  const std::size_t at = std::size_t{glyph < metrics ? glyph : metrics - 1} * 4;
  if (!Fits(hmtx, at, 2)) return 0;
  return static_cast<int>(std::nearbyint(kqReadU16(hmtx, at) * 1000.0 / unitsPerEm));
}

std::string kqIdentityCMapText(const std::vector<std::uint16_t>& glyphs) {
  if (glyphs.empty()) return {};
  static constexpr const char* kHeader[] = {"%!PS-Adobe-3.0 Resource-CMap",
                                            "%%DocumentNeededResources: ProcSet (CIDInit)",
                                            "%%IncludeResource: ProcSet (CIDInit)",
                                            "%%BeginResource: CMap (Identity-H)",
                                            "%%Title: (Identity-H Adobe Identity 0)",
                                            "%%Version: 10.001",
                                            "%%EndComments",
                                            "/CIDInit /ProcSet findresource begin",
                                            "12 dict begin",
                                            "begincmap",
                                            "/CIDSystemInfo 3 dict dup begin",
                                            "/Registry (Adobe) def",
                                            "/Ordering (Identity) def",
                                            "/Supplement 0 def",
                                            "end def",
                                            "/CMapName /Identity-H def",
                                            "/CMapVersion 10.001 def",
                                            "/CMapType 1 def",
                                            "/XUID [1 10 25404 9999] def",
                                            "/WMode 0 def",
                                            "1 begincodespacerange"};
  static constexpr const char* kTrailer[] = {
      "endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end", "%%EndResource", "%%EOF"};
  std::string text;
  for (const char* line : kHeader) text.append(line).append("\r\n");
  // The code space runs from the first to the last glyph, which is why the glyphs must be
  // ascending.
  text += "<" + Hex4(glyphs.front()) + "> <" + Hex4(glyphs.back()) + ">\r\nendcodespacerange\r\n";
  constexpr std::size_t kBlock = 100;
  // Blocks of at most 100: 250 glyphs give blocks of 100, 100 and 50.
  for (std::size_t first = 0; first < glyphs.size(); first += kBlock) {
    const std::size_t count = std::min(kBlock, glyphs.size() - first);
    text += std::to_string(count) + " begincidrange\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
      const std::string hex = "<" + Hex4(glyphs[i]) + ">";
      // Each range is one code mapped to the CID of the same number: glyph 65 gives "<0041> <0041>
      // 65".
      text += hex + " " + hex + " " + std::to_string(glyphs[i]) + "\r\n";
    }
    text += "endcidrange\r\n";
  }
  for (const char* line : kTrailer) text.append(line).append("\r\n");
  return text;
}

std::string kqToUnicodeCMapText(const std::vector<std::pair<std::uint16_t, char16_t>>& glyphChars) {
  if (glyphChars.empty()) return {};
  static constexpr const char* kHeader[] = {"/CIDInit /ProcSet findresource begin",
                                            "12 dict begin",
                                            "begincmap",
                                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def",
                                            "/CMapName /Adobe-Identity-UCS def",
                                            "/CMapType 2 def",
                                            "1 begincodespacerange",
                                            "<0000> <FFFF>",
                                            "endcodespacerange"};
  static constexpr const char* kTrailer[] = {"endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end"};
  std::string text;
  for (const char* line : kHeader) text.append(line).append("\r\n");
  constexpr std::size_t kBlock = 100;
  for (std::size_t first = 0; first < glyphChars.size(); first += kBlock) {
    const std::size_t count = std::min(kBlock, glyphChars.size() - first);
    text += std::to_string(count) + " beginbfchar\r\n";
    // One UTF-16 code unit per glyph, in the caller's order: glyph 36 shown for 'A' gives "<0024>
    // <0041>".
    for (std::size_t i = first; i < first + count; ++i)
      text += "<" + Hex4(glyphChars[i].first) + "> <" + Hex4(glyphChars[i].second) + ">\r\n";
    text += "endbfchar\r\n";
  }
  for (const char* line : kTrailer) text.append(line).append("\r\n");
  return text;
}

namespace {

void AppendU16(std::string& out, unsigned value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void AppendU32(std::string& out, std::uint32_t value) {
  AppendU16(out, value >> 16);
  AppendU16(out, value & 0xFFFF);
}

// The sum of big-endian 32-bit words, wrapping modulo 2^32, with a short last word padded by zero
// bytes: the bytes 00 00 00 01 02 sum to 0x00000001 + 0x02000000.
std::uint32_t Checksum(std::string_view data) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < data.size(); at += 4) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
      word = (word << 8) | (at + i < data.size() ? static_cast<std::uint8_t>(data[at + i]) : 0u);
    sum += word;
  }
  return sum;
}

// Rebuilds 'glyf' and 'loca'; false when the reduction must be abandoned.
bool RebuildGlyphs(const TkqSfntFile& file, const std::vector<std::uint16_t>& used, std::string& glyf,
                   std::string& loca) {
  const std::string_view head = file.TableData("head"), maxp = file.TableData("maxp");
  const std::string_view oldLoca = file.TableData("loca"), oldGlyf = file.TableData("glyf");
  // indexToLocFormat is read at offset 50 of 'head', the glyph count at offset 4 of 'maxp', and
  // 'loca' must hold one entry more than there are glyphs.
  if (head.size() < 54 || maxp.size() < 6) return false;
  const bool shortForm = kqReadU16(head, 50) == 0;
  const unsigned glyphCount = kqReadU16(maxp, 4);
  const std::size_t entrySize = shortForm ? 2 : 4;
  if (oldLoca.size() / entrySize < std::size_t{glyphCount} + 1) return false;
  const auto location = [&](unsigned glyph) -> std::size_t {
    // The short form stores offsets halved in 16 bits, the long form stores them whole.
    return shortForm ? std::size_t{kqReadU16(oldLoca, glyph * 2)} * 2 : kqReadU32(oldLoca, glyph * 4);
  };
  const auto appendLocation = [&] {
    if (shortForm) {
      // In the short form the halved offset must fit 16 bits, so the rebuilt 'glyf' may not pass
      // 131070 bytes.
      if (glyf.size() / 2 > 0xFFFF) return false;
      AppendU16(loca, static_cast<unsigned>(glyf.size() / 2));
    } else {
      AppendU32(loca, static_cast<std::uint32_t>(glyf.size()));
    }
    return true;
  };
  // Every glyph index keeps its entry; a glyph not listed gets the same offset as the next one and
  // so no data. used must be sorted for binary_search.
  for (unsigned glyph = 0; glyph < glyphCount; ++glyph) {
    if (!appendLocation()) return false;
    if (!std::binary_search(used.begin(), used.end(), glyph)) continue;
    const std::size_t start = location(glyph), end = location(glyph + 1);
    if (start > end || end > oldGlyf.size()) return false;
    if (start == end) continue;
    // A contour count of 0xFFFF marks a composite glyph, whose parts are other glyphs that might
    // not be listed; data under 2 bytes has no count to read.
    if (end - start < 2 || kqReadU16(oldGlyf, start) == 0xFFFF) return false;  // composite
    glyf.append(oldGlyf.substr(start, end - start));
    // Padding to even keeps every offset storable halved. With glyphs 1 and 3 of 4 used, holding
    // 10 and 7 bytes, the long form gets 0, 0, 10, 10, 18 and the short form 0, 0, 5, 5, 9.
    if (glyf.size() % 2) glyf += '\0';
  }
  // One entry past the last glyph holds the end of the last glyph's data.
  return appendLocation();
}

}  // namespace

std::string kqSubsetFontFile(std::string_view whole, const std::vector<std::uint16_t>& glyphs) {
  TkqSfntFile file;
  if (!file.Load(whole)) return {};
  // A sorted copy for the binary search in RebuildGlyphs; duplicates do no harm. Glyph 0 stays
  // only if it is listed.
  std::vector<std::uint16_t> used = glyphs;
  std::sort(used.begin(), used.end());
  std::string glyf, loca;
  if (!RebuildGlyphs(file, used, glyf, loca)) return {};

  // Only these tables are kept, in ascending tag order as the directory requires; all but 'glyf'
  // and 'loca' are copied unchanged, so glyph indexes and widths keep their meaning.
  static constexpr const char* kTags[] = {"cmap", "cvt ", "fpgm", "glyf", "head",
                                          "hhea", "hmtx", "loca", "maxp", "prep"};
  std::vector<std::pair<std::string, std::string>> tables;
  for (const char* tag : kTags) {
    const std::string_view name(tag);
    if (name == "glyf")
      tables.emplace_back(tag, glyf);
    else if (name == "loca")
      tables.emplace_back(tag, loca);
    else if (file.FindTable(name))
      tables.emplace_back(tag, std::string(file.TableData(name)));
  }
  const unsigned count = static_cast<unsigned>(tables.size());
  // power is the largest power of two not above the count and selector its exponent: with 10
  // tables, searchRange is 128, entrySelector 3 and rangeShift 160 - 128 = 32.
  unsigned power = 1, selector = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++selector;
  }
  std::string out;
  AppendU32(out, 0x00010000);
  AppendU16(out, count);
  AppendU16(out, 16 * power);
  AppendU16(out, selector);
  AppendU16(out, 16 * count - 16 * power);
  // Data starts after the 12-byte header and the directory, at 172 for 10 tables, and each table
  // is padded to a multiple of 4.
  std::size_t offset = 12 + std::size_t{count} * 16;
  std::size_t headAt = std::string::npos;
  for (auto& [tag, data] : tables) {
    if (tag == "head") {
      // checkSumAdjustment, at offset 8 of 'head', is zeroed before the table's and the file's
      // checksums are taken; RebuildGlyphs required 'head' to be at least 54 bytes.
      data.replace(8, 4, 4, '\0');
      headAt = offset;
    }
    out += tag;
    AppendU32(out, Checksum(data));
    AppendU32(out, static_cast<std::uint32_t>(offset));
    AppendU32(out, static_cast<std::uint32_t>(data.size()));
    offset += (data.size() + 3) / 4 * 4;
  }
  for (const auto& [tag, data] : tables) {
    out += data;
    out.append((4 - data.size() % 4) % 4, '\0');
  }
  if (headAt != std::string::npos) {
    // The adjustment is the format's fixed constant minus the checksum of the whole file, written
    // big-endian into 'head' once all tables are in place.
    const std::uint32_t adjustment = 0xB1B0AFBAu - Checksum(out);
    for (int i = 0; i < 4; ++i) out[headAt + 8 + i] = static_cast<char>(adjustment >> (24 - 8 * i));
  }
  return out;
}
