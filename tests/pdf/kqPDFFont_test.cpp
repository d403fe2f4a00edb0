/*
 * Checks how TkqPDFFont turns a platform font into PDF font data: the descriptor metrics and
 * /Widths, the base font name, the glyph codes written for text, the record of used characters and
 * the CMap built from it, and the embedded font file, whole or reduced to the used glyphs.
 * TkqSfntFile and kqSubsetFontFile are given intact, hand-built and damaged sfnt data to show that
 * reads stay inside the data and that a damaged reduction yields nothing. Every font object goes
 * through Create before any other call. The reduction tests compare glyph outlines, read through
 * FreeType, against the installed face.
 */
#include "pdf/kqPDFFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pdf/kqPDFFontFile.h"
#include "platform/fonts/FontService.h"
#include "platform/rtl/CodePages.h"

namespace {

// Builds a 12-point font request for the given face, with each listed style included and the
// charset set; the default charset is used unless one is passed.
qf::TFont MakeFont(const std::string& name, std::initializer_list<qf::TFontStyle> styles = {},
                   qf::BYTE charset = qf::DEFAULT_CHARSET) {
  qf::TFont font;
  font.SetName(name);
  font.SetSize(12);
  qf::TFontStyles style;
  for (qf::TFontStyle s : styles) style.Include(s);
  font.SetStyle(style);
  font.SetCharset(charset);
  return font;
}

// Runs one of the font's const writers into a fresh memory stream and returns every byte it wrote,
// so an empty result means the writer wrote nothing.
std::string Text(const TkqPDFFont& font, void (TkqPDFFont::*write)(qf::TStream&) const) {
  qf::TMemoryStream stream;
  (font.*write)(stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Widths worked out by hand from the faces' advances (2048 units per em):
// at 1000 points the em is 1333 pixels of the 96-dpi screen, an advance is
// rounded to whole pixels and the pixels turned back into points.
TEST(TkqPDFFont, MetricsOfTheInstalledFaces) {
  struct Case {
    std::string face;
    bool fixed;
    int flags;
    int space, upperA, upperW;  // /Widths entries; 0: not measured
    int maxWidth;
    int italicAngle;
    double ascent, descent;  // win ascent and descent of the em, 1000 units
  };
  // Each width follows the rule above: for the sans space, 569/2048 of 1333 pixels is 370.3,
  // rounded to 370 pixels, and 370 pixels at 72/96 is 277.5, written as 278. The flags are PDF
  // descriptor bits: 32 for nonsymbolic, plus 2 for serif or 1 for fixed pitch.
  const Case cases[] = {
      // Sans: space 569, A 1366, W 1933 units.
      {"Liberation Sans", false, 32, 278, 667, 944, 0, 0, 905.3, -211.9},
      // Serif: space 512, A 1479, W 1933 units; a roman family.
      {"Liberation Serif", false, 34, 250, 722, 944, 0, 0, 891.1, -216.3},
      // Mono: every advance 1229 units; only the blank is measured.
      {"Liberation Mono", true, 33, 0, 0, 0, 600, 0, 832.5, -300.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    TkqPDFFont font;
    // The second argument comes back as the descriptor's Owner; both flags are off here.
    font.Create(MakeFont(c.face), 7, false, false);
    const TkqPDFFontInfo& info = font.FontInfo();
    EXPECT_EQ(info.Owner, 7);
    EXPECT_EQ(info.Kind, 0);
    EXPECT_EQ(info.FixedPitch, c.fixed);
    EXPECT_EQ(info.Flags, c.flags);
    EXPECT_EQ(info.StemV, 78);
    EXPECT_EQ(info.ItalicAngle, c.italicAngle);
    if (c.space) {
      EXPECT_EQ(info.Widths[' ' - 32], c.space);
      EXPECT_EQ(info.Widths['A' - 32], c.upperA);
      EXPECT_EQ(info.Widths['W' - 32], c.upperW);
    } else {
      EXPECT_EQ(info.MaxWidth, c.maxWidth);
      EXPECT_EQ(info.Widths['A' - 32], 600);  // left at its starting value
    }
    // Within a pixel's rounding.
    EXPECT_NEAR(info.Ascent, c.ascent, 1.0);
    EXPECT_NEAR(info.Descent, c.descent, 1.0);
    // The cap height is taken equal to the ascent, and the box's top and bottom are the ascent and
    // descent rounded to the nearest integer.
    EXPECT_EQ(info.CapHeight, info.Ascent);
    EXPECT_EQ(info.FontBBox.Top, static_cast<int>(std::nearbyint(info.Ascent)));
    EXPECT_EQ(info.FontBBox.Bottom, static_cast<int>(std::nearbyint(info.Descent)));
    EXPECT_EQ(info.FontBBox.Left, -250);
  }
}

TEST(TkqPDFFont, ItalicFacesGiveTheirAngleAndFlag) {
  TkqPDFFont font;
  font.Create(MakeFont("Liberation Sans", {qf::fsItalic}), 0, false, false);
  // An italic face reports an angle of -12 and sets descriptor bit 64, the PDF italic flag.
  EXPECT_EQ(font.FontInfo().ItalicAngle, -12);
  EXPECT_EQ(font.FontInfo().Flags & 64, 64);
}

TEST(TkqPDFFont, BaseFontNames) {
  struct Case {
    std::string face;
    std::initializer_list<qf::TFontStyle> styles;
    std::string expected;
  };
  // The face name is written with its spaces removed, and bold and italic styles follow a comma as
  // Bold, Italic or BoldItalic.
  const Case cases[] = {
      {"Liberation Sans", {}, "LiberationSans"},
      {"Liberation Sans", {qf::fsBold, qf::fsItalic}, "LiberationSans,BoldItalic"},
      {"Liberation Serif", {qf::fsItalic}, "LiberationSerif,Italic"},
      {"Liberation Mono", {qf::fsBold}, "LiberationMono,Bold"},
      // A face the platform does not list is written as a standard font,
      // chosen from the metrics of the face that stands in for it.
      {"No Such Face", {qf::fsBold}, "Helvetica-Bold"},
      {"No Such Face", {}, "Helvetica"},
      {"No Such Face", {qf::fsBold, qf::fsItalic}, "Helvetica-BoldOblique"},
      {"Courier", {}, "Courier"},
  };
  for (const Case& c : cases) {
    TkqPDFFont font;
    font.Create(MakeFont(c.face, c.styles), 0, false, false);
    EXPECT_EQ(font.PDFFontName(), c.expected) << c.face;
  }
}

TEST(TkqPDFFont, CharsetTable) {
  // Charset numbers are the Windows charset constants: 204 maps to code page 1251, 130 to 1361,
  // and in the other direction 1250 maps to 238; a code page with no charset, such as 437, gives
  // 0.
  EXPECT_EQ(kqCharsetToCodePage(204), 1251);
  EXPECT_EQ(kqCharsetToCodePage(130), 1361);
  EXPECT_EQ(kqCharsetToCodePage(77), 1252);  // not listed: the system's
  EXPECT_EQ(kqCodePageToCharset(1250), 238);
  EXPECT_EQ(kqCodePageToCharset(437), 0);
}

TEST(TkqPDFFont, GlyphCodesMatchTheFaceAndRecordUsedCharacters) {
  TkqPDFFont font;
  font.Create(MakeFont("Liberation Sans"), 0, true, true);
  ASSERT_EQ(font.FontInfo().Kind, 0);
  // Each character with a glyph becomes its glyph index as four upper-case hex digits. The space
  // is coded but not recorded as used, and U+E000, which has no glyph in the face, gives no code
  // at all.
  const std::u16string text = u"A B\u0416\u03A9\uE000";  // Cyrillic, Greek, a code without a glyph
  const std::string codes = font.TextToGlyphCodes(text);
  // The expected codes come from a separate platform instance built from the same request, so both
  // sides look glyphs up in the same face.
  qf::LOGFONTW request = font.Font()->LogFont();
  const qf::FontInstancePtr instance = qf::CreateFontInstance(request);
  std::string expected;
  for (char16_t ch : std::u16string(u"A B\u0416\u03A9")) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", instance->GlyphIndex(ch));
    expected += hex;
  }
  EXPECT_EQ(codes, expected);
  // Characters are recorded once each, in the order they are first met.
  EXPECT_EQ(font.UsedChars(), (std::vector<char16_t>{u'A', u'B', u'\u0416', u'\u03A9'}));
  // A and B are already recorded, so the count stays at 4.
  font.TextToGlyphCodes(u"AAB");
  EXPECT_EQ(font.UsedChars().size(), 4u);
  // Removal reports whether the character was there, so a second removal of B finds nothing.
  EXPECT_TRUE(font.RemoveUsedChar(u'B'));
  EXPECT_FALSE(font.RemoveUsedChar(u'B'));

  const std::string cmap = Text(font, &TkqPDFFont::WriteCMap);
  // With B removed, the CMap maps the three remaining glyphs (A, Zhe and Omega) as one range each.
  EXPECT_NE(cmap.find("3 begincidrange\r\n"), std::string::npos);
  EXPECT_EQ(font.GlyphWidth(instance->GlyphIndex(u'A')), 667);
}

TEST(TkqPDFFont, WithoutSubsettingNothingIsRecorded) {
  TkqPDFFont font;
  // With the third argument false, text still gets glyph codes, but no character is recorded and
  // the CMap writer writes nothing.
  font.Create(MakeFont("Liberation Sans"), 0, false, true);
  EXPECT_FALSE(font.TextToGlyphCodes(u"AB").empty());
  EXPECT_TRUE(font.UsedChars().empty());
  EXPECT_TRUE(Text(font, &TkqPDFFont::WriteCMap).empty());
}

TEST(TkqPDFFont, EmbeddedFontFileIsThePlatformsData) {
  TkqPDFFont font;
  font.Create(MakeFont("Liberation Serif"), 0, false, true);
  const std::string file = Text(font, &TkqPDFFont::WriteFontFile);
  const qf::FontInstancePtr instance = qf::CreateFontInstance(font.Font()->LogFont());
  // The first GetFontData call, with no buffer, gives the size; the second fills a string of that
  // size.
  std::string expected(instance->GetFontData(0, 0, nullptr, 0), '\0');
  instance->GetFontData(0, 0, expected.data(), static_cast<qf::DWORD>(expected.size()));
  EXPECT_EQ(file, expected);
  EXPECT_FALSE(file.empty());
}

TEST(kqIdentityCMapText, CodeSpaceAndRangeBlocks) {
  const std::string three = kqIdentityCMapText({3, 5, 9});
  // The codespace range runs from the lowest glyph to the highest, and each glyph gets its own
  // one-glyph range mapped to itself.
  EXPECT_NE(three.find("1 begincodespacerange\r\n<0003> <0009>\r\nendcodespacerange\r\n"), std::string::npos);
  EXPECT_NE(three.find("3 begincidrange\r\n<0003> <0003> 3\r\n<0005> <0005> 5\r\n<0009> <0009> 9\r\nendcidrange\r\n"),
            std::string::npos);
  // The text ends with the %%EOF line, which is seven bytes including its CRLF.
  EXPECT_EQ(three.rfind("%%EOF\r\n"), three.size() - 7);
  EXPECT_TRUE(kqIdentityCMapText({}).empty());

  // A reader accepts at most 100 ranges in one block.
  std::vector<std::uint16_t> many;
  for (std::uint16_t g = 1; g <= 150; ++g) many.push_back(g);
  const std::string blocks = kqIdentityCMapText(many);
  EXPECT_NE(blocks.find("100 begincidrange\r\n"), std::string::npos);
  // 150 glyphs split into a block of 100 and a block of 50; the second block starts at glyph 101,
  // which is hex 0065.
  EXPECT_NE(blocks.find("endcidrange\r\n50 begincidrange\r\n<0065> <0065> 101\r\n"), std::string::npos);
}

std::string WholeFont(const std::string& face) {
  qf::TFont font = MakeFont(face);
  const qf::FontInstancePtr instance = qf::CreateFontInstance(font.LogFont());
  std::string data(instance->GetFontData(0, 0, nullptr, 0), '\0');
  instance->GetFontData(0, 0, data.data(), static_cast<qf::DWORD>(data.size()));
  return data;
}

// Writes a 16-bit value in big-endian order, the byte order of sfnt fields, at the given offset.
void PutU16(std::string& data, std::size_t at, unsigned value) {
  data[at] = static_cast<char>(value >> 8);
  data[at + 1] = static_cast<char>(value);
}

// Damaged font data reads as "no table" or "no map": never outside the data
// (the sanitizers watch) and never a hang.
TEST(TkqSfntFile, DamagedDataIsRefusedWithinItsBounds) {
  const std::string whole = WholeFont("Liberation Sans");
  TkqSfntFile intact;
  ASSERT_TRUE(intact.Load(whole));
  std::vector<std::uint16_t> codes, glyphs;
  ASSERT_TRUE(intact.ReadCharacterMap(codes, glyphs));
  const TkqSfntTable* cmap = intact.FindTable("cmap");
  ASSERT_NE(cmap, nullptr);

  struct Case {
    const char* what;
    std::string data;
    bool loads;
  };
  std::string hugeCount = whole;
  // Header offset 4 holds the table count; 0xFFFF tables would need a directory far longer than
  // the data.
  PutU16(hugeCount, 4, 0xFFFF);
  std::string cmapPastEnd = whole;
  std::string segmentsPastEnd = whole;
  std::string subtablesPastEnd = whole;
  // Sets the character map's subtable count, at its offset plus 2, to 0xFFFF, while the table
  // holds only a few eight-byte encoding records.
  PutU16(subtablesPastEnd, cmap->Offset + 2, 0xFFFF);
  // Directory entries are 16 bytes long and start at offset 12, tag first. Byte 12 of an entry is
  // the top byte of its length, so 0x7F there claims about two gigabytes.
  for (std::size_t i = 0; i < kqReadU16(whole, 4); ++i) {
    const std::size_t entry = 12 + i * 16;
    if (kqReadU32(whole, entry) == kqSfntTag("cmap")) {
      cmapPastEnd[entry + 12] = '\x7F';  // length far past the data
    }
  }
  // Every subtable's segment count made as large as the field allows.
  for (unsigned i = 0; i < kqReadU16(whole, cmap->Offset + 2); ++i) {
    // Each encoding record is 8 bytes after the 4-byte map header, and its last four bytes hold
    // the subtable's offset from the table start. In format 4, offset 6 holds twice the segment
    // count.
    const std::size_t sub = cmap->Offset + kqReadU32(whole, cmap->Offset + 4 + i * 8 + 4);
    if (kqReadU16(whole, sub) == 4) PutU16(segmentsPastEnd, sub + 6, 0xFFFE);
  }
  const Case cases[] = {
      {"empty", "", false},
      {"header only", whole.substr(0, 12), false},
      {"directory cut short", whole.substr(0, 40), false},
      {"table count past the data", hugeCount, false},
      {"cut inside the character map", whole.substr(0, cmap->Offset + 20), true},
      {"character map longer than the data", cmapPastEnd, true},
      {"subtable count past the table", subtablesPastEnd, true},
      {"segment count past the subtable", segmentsPastEnd, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TkqSfntFile file;
    EXPECT_EQ(file.Load(c.data), c.loads);
    // The vectors still hold the intact font's map from the earlier read, so this also shows that
    // a failed read clears them.
    EXPECT_FALSE(file.ReadCharacterMap(codes, glyphs));
    EXPECT_TRUE(codes.empty() && glyphs.empty());
    // A width lookup on damaged data must still stay inside the data.
    file.GlyphWidth(36);
  }
}

TEST(TkqSfntFile, OverlappingSegmentsStopAndKeepTheFirstGlyph) {
  // One format 4 subtable of three segments, the first two covering the
  // whole code range with deltas, then the closing segment.
  std::string sub(14 + 3 * 8 + 2, '\0');
  // Subtable layout: format 4 at offset 0, its length at 2, and twice the segment count (6) at 6.
  // End codes start at 14, start codes follow a two-byte pad, and deltas follow those.
  PutU16(sub, 0, 4);
  PutU16(sub, 2, static_cast<unsigned>(sub.size()));
  PutU16(sub, 6, 6);
  // A glyph is its code plus the delta, so the space maps to 0x21 by the first segment and would
  // map to 0x22 by the second.
  const unsigned ends[] = {0xFFFE, 0xFFFE, 0xFFFF}, starts[] = {0x20, 0x20, 0xFFFF}, deltas[] = {1, 2, 1};
  for (int s = 0; s < 3; ++s) {
    PutU16(sub, 14 + s * 2, ends[s]);
    PutU16(sub, 14 + 6 + 2 + s * 2, starts[s]);
    PutU16(sub, 14 + 12 + 2 + s * 2, deltas[s]);
  }
  // Map header with one encoding record, platform 3 encoding 1, whose subtable starts at byte 12
  // of the table.
  std::string cmapTable(4 + 8, '\0');
  PutU16(cmapTable, 2, 1);
  PutU16(cmapTable, 4, 3);
  PutU16(cmapTable, 6, 1);
  cmapTable[11] = 12;
  cmapTable += sub;
  // A one-table font: the entry's offset, 28, is the 12-byte header plus this 16-byte entry, and
  // the length field's low half gets the map's size.
  std::string font(12 + 16, '\0');
  PutU16(font, 4, 1);
  font.replace(12, 4, "cmap");
  font[12 + 11] = 28;
  PutU16(font, 12 + 14, static_cast<unsigned>(cmapTable.size()));
  font += cmapTable;

  TkqSfntFile file;
  ASSERT_TRUE(file.Load(font));
  std::vector<std::uint16_t> codes, glyphs;
  ASSERT_TRUE(file.ReadCharacterMap(codes, glyphs));
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 0x20);
  EXPECT_EQ(glyphs.front(), 0x21);
  // Codes come out strictly increasing, so each code covered by both segments appears only once.
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

}  // namespace

namespace {

// Opens sfnt data with FreeType, which does not copy it, so the string must outlive this object; a
// face left null means the data did not open.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  explicit FreeTypeFace(const std::string& data) {
    FT_Init_FreeType(&library);
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), static_cast<FT_Long>(data.size()), 0,
                       &face);
  }
  // The face is released before the library it belongs to.
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  // Returns the glyph's outline points in unscaled font units; a glyph that fails to load or has
  // no outline gives an empty list.
  std::vector<std::pair<long, long>> Outline(unsigned glyph) const {
    std::vector<std::pair<long, long>> points;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return points;
    const FT_Outline& outline = face->glyph->outline;
    for (int i = 0; i < outline.n_points; ++i) points.emplace_back(outline.points[i].x, outline.points[i].y);
    return points;
  }
};

TEST(TkqPDFFont, ReducedFontKeepsTheOutlinesOfTheUsedGlyphs) {
  TkqPDFFont font;
  font.Create(MakeFont("Liberation Sans"), 0, true, true);
  font.TextToGlyphCodes(u"AB\u0416");
  const std::string whole = WholeFont("Liberation Sans");
  const std::string reduced = Text(font, &TkqPDFFont::WriteFontFile);
  ASSERT_LT(reduced.size(), whole.size());

  FreeTypeFace original(whole), rebuilt(reduced);
  ASSERT_NE(rebuilt.face, nullptr);
  // Glyph numbering is kept: the reduced face has as many glyphs as the original, so codes written
  // for the text stay valid.
  EXPECT_EQ(rebuilt.face->num_glyphs, original.face->num_glyphs);
  for (char16_t ch : std::u16string(u"AB\u0416")) {
    const unsigned glyph = FT_Get_Char_Index(original.face, ch);
    EXPECT_FALSE(original.Outline(glyph).empty());
    EXPECT_EQ(rebuilt.Outline(glyph), original.Outline(glyph)) << int(ch);
  }
  // An unused glyph such as C keeps its number but loses its outline.
  EXPECT_TRUE(rebuilt.Outline(FT_Get_Char_Index(original.face, u'C')).empty());

  // 'loca' holds one entry more than there are glyphs; the directory's
  // checksums and the whole file's adjustment verify.
  TkqSfntFile file;
  ASSERT_TRUE(file.Load(reduced));
  // Offset 50 of 'head' holds the loca format: 0 for two-byte entries, otherwise four-byte
  // entries.
  const bool shortForm = kqReadU16(file.TableData("head"), 50) == 0;
  EXPECT_EQ(file.TableData("loca").size(), (original.face->num_glyphs + 1u) * (shortForm ? 2 : 4));
  // With 10 tables the search fields follow: 16 times 8 (the largest power of two not above 10)
  // gives 128, its log is 3, and 160 minus 128 leaves 32.
  EXPECT_EQ(kqReadU16(reduced, 4), 10);  // Liberation has all ten tables
  EXPECT_EQ(kqReadU16(reduced, 6), 128);
  EXPECT_EQ(kqReadU16(reduced, 8), 3);
  EXPECT_EQ(kqReadU16(reduced, 10), 32);
  std::uint32_t fileSum = 0;
  for (std::size_t at = 0; at + 4 <= reduced.size(); at += 4) fileSum += kqReadU32(reduced, at);
  // The head table's adjustment is set so that the wrapping sum of the file's big-endian 32-bit
  // words comes to this constant.
  EXPECT_EQ(fileSum, 0xB1B0AFBAu);
}

TEST(TkqPDFFont, CompositeGlyphsKeepTheWholeFont) {
  TkqPDFFont font;
  font.Create(MakeFont("Liberation Sans"), 0, true, true);
  font.TextToGlyphCodes(u"A\u00C4");  // A with diaeresis is built from other glyphs
  // When a used glyph is composite, no reduction is made and the platform's whole data is written.
  EXPECT_EQ(Text(font, &TkqPDFFont::WriteFontFile), WholeFont("Liberation Sans"));
}

TEST(kqSubsetFontFile, DamagedGlyphTablesAbandonTheReduction) {
  const std::string whole = WholeFont("Liberation Sans");
  TkqSfntFile file;
  ASSERT_TRUE(file.Load(whole));
  const TkqSfntTable* loca = file.FindTable("loca");
  const TkqSfntTable* maxp = file.FindTable("maxp");
  ASSERT_TRUE(loca && maxp);
  std::string locaPastGlyf = whole, glyphCountPastLoca = whole;
  // The last eight bytes of loca become large offsets that point past the glyph table.
  for (std::size_t i = 0; i < 8; ++i) locaPastGlyf[loca->Offset + loca->Length - 8 + i] = '\x7F';
  // Sets maxp's glyph count, at offset 4, to 0xFFFF, more glyphs than loca has entries for.
  PutU16(glyphCountPastLoca, maxp->Offset + 4, 0xFFFF);
  const std::vector<std::uint16_t> all = [] {
    std::vector<std::uint16_t> g;
    // Every glyph number up to 0xFFFE is requested, so each damaged entry is reached.
    for (unsigned i = 0; i < 0xFFFF; ++i) g.push_back(static_cast<std::uint16_t>(i));
    return g;
  }();
  for (const std::string& data : {locaPastGlyf, glyphCountPastLoca, whole.substr(0, whole.size() / 2)}) {
    // Each damaged input gives an empty result rather than a partial font.
    EXPECT_TRUE(kqSubsetFontFile(data, all).empty());
  }
}

}  // namespace
