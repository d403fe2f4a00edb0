/*
 * Checks that a font instance created from a request reports metrics, widths and extents that
 * agree with its matched face file read directly through FreeType. Each check takes the instance's
 * FilePath and FaceIndex and opens the same file in a FreeTypeFile, so the instance's numbers are
 * compared with a separate reading of the same tables. Pixels per em is worked out from the
 * request height first, and every scaled metric is then checked at that size. Further tests cover
 * odd heights, pitch and family bits, simulated styles, code pages of charsets, symbol fonts and
 * surrogate pairs.
 */
#include "platform/fonts/FontInstance.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "TestFonts.h"
#include "platform/fonts/FontService.h"

namespace qf {
namespace {

using testfonts::BaseName;
using testfonts::Request;

// The same file opened by the test with FreeType alone.
class FreeTypeFile {
 public:
  // Failures are recorded with EXPECT, which does not stop the test, so the destructor must cope
  // with a face that was never opened.
  FreeTypeFile(const std::string& path, long index) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    EXPECT_EQ(FT_New_Face(library_, path.c_str(), index, &face_), 0) << path;
  }
  // The face is released before the library it was created in, because FreeType faces belong to
  // their library.
  ~FreeTypeFile() {
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Face operator->() const { return face_; }
  FT_Face Face() const { return face_; }
  // FreeType returns pointers into the face's own data, so these references stay usable only while
  // this object lives.
  const TT_OS2& Os2() const { return *static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)); }
  const TT_Postscript& Post() const {
    return *static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
  }
  // FreeType's own unhinted advance at `ppem`, rounded to pixels.
  long Advance(char32_t ch, long ppem) const {
    // Setting the size changes the face held by this object, so any later read of scaled values
    // from it sees this ppem.
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem));
    EXPECT_EQ(FT_Load_Glyph(face_, FT_Get_Char_Index(face_, ch), FT_LOAD_NO_HINTING), 0);
    // linearHoriAdvance is 16.16 fixed point, hence the division by 65536; for example 0x000A8000
    // is 10.5 pixels and lround gives 11.
    return std::lround(face_->glyph->linearHoriAdvance / 65536.0);
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The metric checks read whatever file the instance reports, so they only mean something together
// with the file-name check before them.
TEST(FontInstanceMetrics, AreThoseOfTheMatchedFaceReadByFreeType) {
  struct Case {
    const char16_t* face;
    LONG height;
    LONG weight;
    bool italic;
    const char* file;
  } cases[] = {
      {u"Arial", -13, FW_NORMAL, false, "LiberationSans-Regular.ttf"},
      {u"Arial", -16, FW_BOLD, false, "LiberationSans-Bold.ttf"},
      {u"Times New Roman", 20, FW_NORMAL, true, "LiberationSerif-Italic.ttf"},
      {u"Courier New", -11, FW_NORMAL, false, "LiberationMono-Regular.ttf"},
      {u"Verdana", -12, FW_NORMAL, false, "DejaVuSans.ttf"},
      {u"Tahoma", 13, FW_BOLD, false, "DejaVuSansCondensed-Bold.ttf"},
      {u"Symbol", -16, FW_NORMAL, false, "StandardSymbolsPS.otf"},
      {u"Arial", -2048, FW_NORMAL, false, "LiberationSans-Regular.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::u16string(c.face).size() << " chars, height " << c.height);
    const FontInstancePtr font = CreateFontInstance(Request(c.face, c.height, c.weight, c.italic));
    EXPECT_EQ(BaseName(font->FilePath()), c.file);
    const FreeTypeFile ft(font->FilePath(), font->FaceIndex());
    const TT_OS2& os2 = ft.Os2();
    const double upem = ft->units_per_EM;
    const double cell = os2.usWinAscent + os2.usWinDescent;
    // A negative height is the em itself. A positive one is a cell height, scaled by units per em
    // over win ascent plus descent: a face with 2048 units and a 2288-unit cell at height 20 gives
    // 20*2048/2288 = 17.9, rounded to 18.
    const long ppem = c.height < 0 ? -c.height : std::lround(c.height * upem / cell);
    EXPECT_EQ(font->PixelsPerEm(), ppem);

    const TEXTMETRICW& tm = font->TextMetrics();
    // Ascent and descent are each scaled and rounded on their own, so the height is expected to be
    // the sum of the rounded parts, which can differ by one from rounding the scaled cell.
    EXPECT_EQ(tm.tmAscent, std::lround(os2.usWinAscent * ppem / upem));
    EXPECT_EQ(tm.tmDescent, std::lround(os2.usWinDescent * ppem / upem));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmAveCharWidth, std::lround(os2.xAvgCharWidth * ppem / upem));
    // Wide, narrow, digit, space and punctuation glyphs are each compared with FreeType's unhinted
    // advance, so the widths the instance reports must carry no hinting.
    for (char32_t ch : std::u32string(U"AWil1 .&")) {
      EXPECT_EQ(font->CharWidth(ch), ft.Advance(ch, ppem)) << "U+" << std::hex << static_cast<unsigned>(ch);
    }
  }
}

// TextExtent and TextExtentA are both checked against the plain sum of the five widths, 4667, so
// extents add no kerning or rounding of their own.
TEST(FontInstanceMetrics, HelloInArialAt2048PixelsHasArialsAdvanceWidths) {
  const FontInstancePtr font = CreateFontInstance(Request(u"Arial", -2048));
  const int expected[] = {1479, 1139, 455, 455, 1139};
  const std::u16string hello = u"Hello";
  for (std::size_t i = 0; i < hello.size(); ++i) EXPECT_EQ(font->CharWidth(hello[i]), expected[i]) << i;
  EXPECT_EQ(font->TextExtent(hello).cx, 1479 + 1139 + 455 + 455 + 1139);
  EXPECT_EQ(font->TextExtentA("Hello").cx, 1479 + 1139 + 455 + 455 + 1139);
}

TEST(FontInstanceMetrics, OutlineMetricsComeFromPostAndOs2) {
  // At an em of 2048 pixels a face with 2048 units per em shows its values unscaled.
  const FontInstancePtr font = CreateFontInstance(Request(u"Times New Roman", -2048, FW_NORMAL, true));
  const FreeTypeFile ft(font->FilePath(), font->FaceIndex());
  ASSERT_EQ(ft->units_per_EM, 2048);
  const OUTLINETEXTMETRICW& otm = font->OutlineTextMetrics();
  EXPECT_EQ(otm.otmEMSquare, 2048u);
  // post stores the italic angle in 16.16 fixed degrees and OUTLINETEXTMETRIC in tenths of a
  // degree: an angle of -12 degrees, stored as -786432, would give -120.
  EXPECT_EQ(otm.otmItalicAngle, std::lround(ft.Post().italicAngle * 10 / 65536.0));
  EXPECT_LT(otm.otmItalicAngle, 0) << "leans right";
  EXPECT_EQ(otm.otmsUnderscoreSize, ft.Post().underlineThickness);
  EXPECT_EQ(otm.otmsUnderscorePosition, ft.Post().underlinePosition);
  // yStrikeoutSize is signed while otmsStrikeoutSize is unsigned, hence the cast before comparing.
  EXPECT_EQ(otm.otmsStrikeoutSize, static_cast<UINT>(ft.Os2().yStrikeoutSize));
  EXPECT_EQ(otm.otmsStrikeoutPosition, ft.Os2().yStrikeoutPosition);
  // The outline ascent and descent come from the typo values, unlike tmAscent and tmDescent, which
  // the first test derives from the win values.
  EXPECT_EQ(otm.otmAscent, ft.Os2().sTypoAscender);
  EXPECT_EQ(otm.otmDescent, ft.Os2().sTypoDescender);
  EXPECT_EQ(otm.otmTextMetrics.tmAscent, font->TextMetrics().tmAscent);
  // Bit 0 of fsSelection is the OS/2 italic flag.
  EXPECT_EQ(otm.otmfsSelection & 1u, 1u) << "italic";
}

TEST(FontInstanceMetrics, PitchAndFamilyBits) {
  struct Case {
    const char16_t* face;
    BYTE family;
    BYTE bits;  // TMPF_* part
  } cases[] = {
      {u"Arial", FF_SWISS, TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH},
      {u"Times New Roman", FF_ROMAN, TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH},
      // Fixed pitch clears the (inverted) TMPF_FIXED_PITCH bit.
      {u"Courier New", FF_MODERN, TMPF_TRUETYPE | TMPF_VECTOR},
      // CFF outlines: a vector device font, not TrueType.
      {u"Symbol", FF_DECORATIVE, TMPF_DEVICE | TMPF_VECTOR | TMPF_FIXED_PITCH},
  };
  for (const Case& c : cases) {
    const BYTE value = CreateFontInstance(Request(c.face, -12))->TextMetrics().tmPitchAndFamily;
    // The high nibble holds the FF_* family and the low nibble the TMPF_* flags; they are checked
    // apart so that each kind of error fails on its own.
    EXPECT_EQ(value & 0xF0, c.family) << std::u16string(c.face).size();
    EXPECT_EQ(value & 0x0F, c.bits) << std::u16string(c.face).size();
  }
}

TEST(FontInstanceMetrics, StyleTheFamilyLacksIsSimulated) {
  const FontInstancePtr boldArial = CreateFontInstance(Request(u"Arial", -12, FW_BOLD, true));
  EXPECT_EQ(BaseName(boldArial->FilePath()), "LiberationSans-BoldItalic.ttf");
  // Arial has a bold italic file of its own, so nothing is simulated. The Symbol family has only
  // one face, so both styles are simulated, while its metrics still report the requested weight
  // and slant.
  EXPECT_FALSE(boldArial->SimulatedBold());
  EXPECT_FALSE(boldArial->SimulatedItalic());

  const FontInstancePtr symbol = CreateFontInstance(Request(u"Symbol", -12, FW_BOLD, true));
  EXPECT_TRUE(symbol->SimulatedBold());
  EXPECT_TRUE(symbol->SimulatedItalic());
  EXPECT_EQ(symbol->TextMetrics().tmWeight, FW_BOLD);
  EXPECT_NE(symbol->TextMetrics().tmItalic, 0);
  // Simulation leaves the advances as the face has them.
  const FontInstancePtr plain = CreateFontInstance(Request(u"Symbol", -12));
  EXPECT_EQ(symbol->TextExtentA("abc").cx, plain->TextExtentA("abc").cx);
}

TEST(FontInstanceSize, HeightsOutsideTheUsualRange) {
  struct Case {
    LONG height;
    int ppem;
  } cases[] = {
      {0, 14},  // the default 16-pixel cell: 16 * 2048 / (1854 + 434)
      {-1, 1}, {1, 1}, {INT_MIN, 16384}, {INT_MAX, 16384},
  };
  // Zero asks for the default cell. Heights of -1 and 1 both give one pixel (1*2048/2288 = 0.9
  // rounds up). Both int extremes clamp to 16384, and INT_MIN has no positive counterpart in an
  // int. Each size must still give a nonzero width.
  for (const Case& c : cases) {
    const FontInstancePtr font = CreateFontInstance(Request(u"Arial", c.height));
    EXPECT_EQ(font->PixelsPerEm(), c.ppem) << c.height;
    EXPECT_GT(font->TextExtent(u"W").cx, 0) << c.height;
  }
}

TEST(FontInstanceExtents, WideTextAndBytesMeasureAlike) {
  const FontInstancePtr font = CreateFontInstance(Request(u"Arial", -13));
  const std::u16string text = u"The quick brown fox";
  int sum = 0;
  for (char16_t c : text) sum += font->CharWidth(c);
  // The extent's height is tmHeight whatever the text, even for the empty string, and its width is
  // the plain sum of CharWidth over the characters.
  EXPECT_EQ(font->TextExtent(text), (SIZE{sum, font->TextMetrics().tmHeight}));
  EXPECT_EQ(font->TextExtentA("The quick brown fox"), font->TextExtent(text));
  EXPECT_EQ(font->TextExtent(u""), (SIZE{0, font->TextMetrics().tmHeight}));
}

TEST(FontInstanceExtents, BytesGoThroughTheCodePageOfTheCharset) {
  struct Case {
    BYTE charset;
    char byte;
    char16_t character;
  } cases[] = {
      {ANSI_CHARSET, '\x80', u'\u20AC'},     // euro sign in 1252
      {DEFAULT_CHARSET, '\x97', u'\u2014'},  // em dash in 1252
      {RUSSIAN_CHARSET, '\xC6', u'\u0416'},  // capital zhe in 1251
      {GREEK_CHARSET, '\xE1', u'\u03B1'},    // alpha in 1253
  };
  for (const Case& c : cases) {
    const FontInstancePtr font = CreateFontInstance(Request(u"Arial", -40, FW_NORMAL, false, c.charset));
    // The single byte is decoded with the code page of the requested charset before it is
    // measured, so it must measure as the character it decodes to.
    EXPECT_EQ(font->TextExtentA(std::string(1, c.byte)).cx, font->CharWidth(c.character)) << int(c.charset);
  }
  // The widths differ, or the test would not tell the code pages apart.
  const FontInstancePtr arial = CreateFontInstance(Request(u"Arial", -40));
  // Under 1252 the bytes 0xC6 and 0xE1 would be Æ and á, so these are the widths a wrong code page
  // would give.
  EXPECT_NE(arial->CharWidth(u'\u0416'), arial->CharWidth(u'\u00C6'));
  EXPECT_NE(arial->CharWidth(u'\u03B1'), arial->CharWidth(u'\u00E1'));
}

TEST(FontInstanceExtents, SymbolFontsTakeBytesAndPrivateUseCodesAsSymbols) {
  const FontInstancePtr symbol = CreateFontInstance(Request(u"Symbol", -100));
  // A symbol face takes a byte b directly and the code U+F000+b as the same glyph: 'a' (0x61) and
  // U+F061 reach one glyph index, which must not be 0, the missing glyph.
  EXPECT_EQ(symbol->CharSet(), SYMBOL_CHARSET);
  const int alpha = symbol->TextExtentA("a").cx;
  EXPECT_GT(alpha, 0);
  EXPECT_EQ(symbol->TextExtent(u"\uF061").cx, alpha);
  EXPECT_EQ(symbol->GlyphIndex(0xF061), symbol->Face().SymbolByteGlyph('a'));
  EXPECT_NE(symbol->GlyphIndex(0xF061), 0u);
}

TEST(FontInstanceExtents, SurrogatePairsCountAsOneCharacter) {
  const FontInstancePtr font = CreateFontInstance(Request(u"Arial", -20));
  const std::u16string pair = u"\U0001D400";
  ASSERT_EQ(pair.size(), 2u);
  // The pair D835 DC00 decodes to U+1D400 and is measured once, not as two code units.
  EXPECT_EQ(font->TextExtent(pair).cx, font->CharWidth(0x1D400));
  // A lone surrogate is measured as the unit it is.
  EXPECT_EQ(font->TextExtent(u"\xD835").cx, font->CharWidth(0xD835));
}

}  // namespace
}  // namespace qf
