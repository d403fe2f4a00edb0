// Font families, the installed collection, fonts, and the layout of drawn
// and measured strings.
#include <cmath>

#include "tests/support/GdiplusTestSupport.h"

namespace qf {
namespace {

using test::OfType;
using test::Record;

// Fixture for the text tests; every test here runs inside a test::GdiplusSession and calls the
// flat GDI+ functions directly.
class GpTextTest : public test::GdiplusSession {};

// Copies a family's name into a buffer of LF_FACESIZE wide characters, using language 0, and
// returns it up to its terminating null. A failed call is recorded as a test failure and does not
// stop the test.
std::u16string FamilyName(const GpFontFamily* family) {
  WCHAR name[LF_FACESIZE];
  EXPECT_EQ(GdipGetFamilyName(family, name, 0), Ok);
  return name;
}

TEST_F(GpTextTest, FamiliesKeepTheRequestedNameAndAnswerTheirDesignMetrics) {
  GpFontFamily* family = nullptr;
  // A null collection looks the name up among the installed families.
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Times New Roman", nullptr, &family), Ok);
  test::FamilyPtr owner(family);
  EXPECT_EQ(FamilyName(family), u"Times New Roman");
  UINT16 em = 0, ascent = 0, descent = 0, spacing = 0;
  ASSERT_EQ(GdipGetEmHeight(family, FontStyleRegular, &em), Ok);
  GdipGetCellAscent(family, FontStyleRegular, &ascent);
  GdipGetCellDescent(family, FontStyleRegular, &descent);
  GdipGetLineSpacing(family, FontStyleRegular, &spacing);
  EXPECT_EQ(em, 2048);  // the metric-compatible stand-in keeps the design grid
  // The ascent must be more than half the em, so a 2048 grid needs an ascent above 1024.
  EXPECT_GT(ascent, em / 2);
  EXPECT_GT(descent, 0);
  // Line spacing is at least ascent plus descent, so the gap between lines is never negative.
  EXPECT_GE(spacing, ascent + descent);
  GpFontFamily* clone = nullptr;
  // The clone gets its own owner, so the original and the clone are released separately and must
  // each still report the requested name.
  ASSERT_EQ(GdipCloneFontFamily(family, &clone), Ok);
  test::FamilyPtr cloneOwner(clone);
  EXPECT_EQ(FamilyName(clone), u"Times New Roman");

  GpFontFamily* missing = nullptr;
  // An unknown name and an empty name both fail with FontFamilyNotFound, not with
  // InvalidParameter.
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Family Anywhere", nullptr, &missing), FontFamilyNotFound);
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"", nullptr, &missing), FontFamilyNotFound);
}

TEST_F(GpTextTest, TheInstalledCollectionListsFamiliesItKeeps) {
  GpFontCollection* collection = nullptr;
  ASSERT_EQ(GdipNewInstalledFontCollection(&collection), Ok);
  INT count = 0;
  GdipGetFontCollectionFamilyCount(collection, &count);
  // More than three families must be installed, so the list below has several entries to compare.
  ASSERT_GT(count, 3);
  std::vector<GpFontFamily*> families(static_cast<std::size_t>(count));
  INT found = 0;
  // Passing count as the capacity asks for the whole list; found reports how many entries were
  // written.
  ASSERT_EQ(GdipGetFontCollectionFamilyList(collection, count, families.data(), &found), Ok);
  EXPECT_EQ(found, count);
  bool arial = false;
  for (GpFontFamily* f : families) arial = arial || FamilyName(f) == u"Arial";
  EXPECT_TRUE(arial);
  // Listed families belong to the collection; a second listing gives the same objects.
  EXPECT_EQ(GdipDeleteFontFamily(families[0]), Ok);
  GpFontCollection* again = nullptr;
  GdipNewInstalledFontCollection(&again);
  // Asking for the installed collection a second time gives back the same object.
  EXPECT_EQ(again, collection);
  std::vector<GpFontFamily*> second(static_cast<std::size_t>(count));
  GdipGetFontCollectionFamilyList(again, count, second.data(), &found);
  EXPECT_EQ(second[0], families[0]);
  // The first family still answers its name after the delete above.
  EXPECT_FALSE(FamilyName(second[0]).empty());
}

TEST_F(GpTextTest, FontsTakePositiveSizesInAPhysicalOrWorldUnit) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  test::FamilyPtr owner(family);
  GpFont* font = nullptr;
  // A size of zero, a NaN size and UnitDisplay are each refused with InvalidParameter.
  EXPECT_EQ(GdipCreateFont(family, 0, FontStyleRegular, UnitPoint, &font), InvalidParameter);
  EXPECT_EQ(GdipCreateFont(family, std::nanf(""), FontStyleRegular, UnitPoint, &font), InvalidParameter);
  EXPECT_EQ(GdipCreateFont(family, 10, FontStyleRegular, UnitDisplay, &font), InvalidParameter);
  // A fractional size in world units is accepted, and size, style and unit come back exactly as
  // given.
  ASSERT_EQ(GdipCreateFont(family, 10.5f, FontStyleBoldItalic, UnitWorld, &font), Ok);
  test::FontPtr fontOwner(font);
  REAL size = 0;
  INT style = 0;
  GpUnit unit = UnitPixel;
  GdipGetFontSize(font, &size);
  GdipGetFontStyle(font, &style);
  GdipGetFontUnit(font, &unit);
  EXPECT_EQ(size, 10.5f);
  EXPECT_EQ(style, FontStyleBoldItalic);
  EXPECT_EQ(unit, UnitWorld);
  GpFontFamily* of = nullptr;
  // The family returned for a font is a separate object, so it gets its own owner.
  ASSERT_EQ(GdipGetFamily(font, &of), Ok);
  test::FamilyPtr ofOwner(of);
  EXPECT_EQ(FamilyName(of), u"Arial");
}

// Where the one text record of a string lands, in device pixels.
POINT DrawnAt(const GpRectF& rect, StringAlignment align, StringAlignment lineAlign, bool typographic) {
  // Draws "Wide" with a 30-pixel Arial into a recording and returns the reference point of its
  // first text record.
  auto records = test::RecordsOf([&](GpGraphics* g) {
    GpStringFormat* format = nullptr;
    GdipCreateStringFormat(0, 0, &format);
    // The typographic flag is set directly on the format, which selects between the two kinds of
    // layout under test.
    format->typographic = typographic;
    GdipSetStringFormatAlign(format, align);
    GdipSetStringFormatLineAlign(format, lineAlign);
    auto font = test::NewFont(u"Arial", 30, FontStyleRegular, UnitPixel);
    auto brush = test::NewBrush(0xFF000000);
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    GdipDrawString(g, u"Wide", -1, font.get(), &rect, format, brush.get());
    GdipDeleteStringFormat(format);
  });
  // .at(0) throws if the drawing produced no text record.
  return OfType(records, EMR_EXTTEXTOUTW).at(0).As<EMREXTTEXTOUTW>().emrtext.ptlReference;
}

TEST_F(GpTextTest, StringsAreAlignedInTheirRectangleOrAtTheirPoint) {
  GpRectF measured;
  {
    auto records = test::RecordsOf([&](GpGraphics* g) {
      auto font = test::NewFont(u"Arial", 30, FontStyleRegular, UnitPixel);
      GpStringFormat* typographic = nullptr;
      GdipStringFormatGetGenericTypographic(&typographic);
      // A rectangle of zero size lays the text out at a point instead of inside a box.
      GpRectF at{0, 0, 0, 0};
      INT fitted = 0, lines = 0;
      // All four characters fit on one line; measured then gives the width and height that the
      // expected positions are built from.
      ASSERT_EQ(GdipMeasureString(g, u"Wide", -1, font.get(), &at, typographic, &measured, &fitted, &lines), Ok);
      EXPECT_EQ(fitted, 4);
      EXPECT_EQ(lines, 1);
    });
  }
  const double w = measured.Width, h = measured.Height;
  // The text must be wider than 40 pixels, so that the aligned positions differ by more than the
  // 1-pixel tolerance.
  ASSERT_GT(w, 40);
  // Each case pairs a layout rectangle and its alignments with the expected reference point of the
  // drawn text.
  struct Case {
    GpRectF rect;
    StringAlignment align, lineAlign;
    bool typographic;
    double x, y;
  } cases[] = {
      {{100, 50, 0, 0}, StringAlignmentNear, StringAlignmentNear, true, 100, 50},
      {{100, 50, 0, 0}, StringAlignmentCenter, StringAlignmentCenter, true, 100 - w / 2, 50 - h / 2},
      {{100, 50, 0, 0}, StringAlignmentFar, StringAlignmentFar, true, 100 - w, 50 - h},
      {{100, 50, 200, 100}, StringAlignmentCenter, StringAlignmentNear, true, 200 - w / 2, 50},
      {{100, 50, 200, 100}, StringAlignmentFar, StringAlignmentFar, true, 300 - w, 150 - h},
      {{100, 50, 200, 100}, StringAlignmentNear, StringAlignmentNear, false, 105, 50},  // a sixth of the em
      {{100, 50, 200, 100}, StringAlignmentFar, StringAlignmentNear, false, 295 - w, 50},
  };
  // For example, with w = 60 and h = 34, Center/Center at the point (100, 50) expects (70, 33).
  // Inside the box from x 100 to 300, Far expects 300 - w, which is 240.
  for (const Case& c : cases) {
    POINT at = DrawnAt(c.rect, c.align, c.lineAlign, c.typographic);
    EXPECT_NEAR(at.x, c.x, 1.0) << c.align << "/" << c.lineAlign << "/" << c.typographic;
    EXPECT_NEAR(at.y, c.y, 1.0) << c.align << "/" << c.lineAlign << "/" << c.typographic;
  }
}

TEST_F(GpTextTest, LineBreaksMakeOneRecordPerLineALineSpacingApart) {
  GpRectF box;
  auto records = test::RecordsOf([&](GpGraphics* g) {
    auto font = test::NewFont(u"Arial", 20, FontStyleRegular, UnitPixel);
    auto brush = test::NewBrush(0xFF000000);
    GpRectF at{10, 10, 0, 0};
    // Both "\r\n" and a lone "\n" break the line, and a null format uses the default layout.
    GdipDrawString(g, u"one\r\ntwo\nthree", -1, font.get(), &at, nullptr, brush.get());
    INT lines = 0;
    // Measuring the same text gives the height of all three lines, so a third of it is one line
    // spacing.
    GdipMeasureString(g, u"one\r\ntwo\nthree", -1, font.get(), &at, nullptr, &box, nullptr, &lines);
    EXPECT_EQ(lines, 3);
  });
  auto texts = OfType(records, EMR_EXTTEXTOUTW);
  ASSERT_EQ(texts.size(), 3u);
  const LONG y0 = texts[0].As<EMREXTTEXTOUTW>().emrtext.ptlReference.y;
  const LONG y1 = texts[1].As<EMREXTTEXTOUTW>().emrtext.ptlReference.y;
  const LONG y2 = texts[2].As<EMREXTTEXTOUTW>().emrtext.ptlReference.y;
  // Successive baselines are one line spacing apart, within a pixel.
  EXPECT_NEAR(y1 - y0, box.Height / 3, 1.0);
  EXPECT_NEAR(y2 - y1, box.Height / 3, 1.0);
  // The last line holds only the five letters of "three"; no break characters are drawn.
  EXPECT_EQ(texts[2].As<EMREXTTEXTOUTW>().emrtext.nChars, 5u);
}

TEST_F(GpTextTest, AnExplicitLengthDrawsThatManyCharacters) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    auto font = test::NewFont(u"Arial", 10);
    auto brush = test::NewBrush(0xFF000000);
    GpRectF at{0, 0, 0, 0};
    // With a length of 3, only "abc" out of "abcdef" is drawn.
    GdipDrawString(g, u"abcdef", 3, font.get(), &at, nullptr, brush.get());
  });
  EXPECT_EQ(OfType(records, EMR_EXTTEXTOUTW).at(0).As<EMREXTTEXTOUTW>().emrtext.nChars, 3u);
}

TEST_F(GpTextTest, TextStretchedAlongItsBaselineGetsAFontWidth) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    // Doubles x only, so the text is stretched along its baseline.
    GdipScaleWorldTransform(g, 2, 1, MatrixOrderPrepend);
    auto font = test::NewFont(u"Arial", 20, FontStyleRegular, UnitPixel);
    auto brush = test::NewBrush(0xFF000000);
    GpRectF at{0, 0, 0, 0};
    GdipDrawString(g, u"wide", -1, font.get(), &at, nullptr, brush.get());
    // Prepending a scale of 0.5 brings x back to 2 × 0.5 = 1, so the second string is drawn
    // unstretched.
    GdipScaleWorldTransform(g, 0.5f, 1, MatrixOrderPrepend);
    GdipDrawString(g, u"plain", -1, font.get(), &at, nullptr, brush.get());
  });
  auto fonts = OfType(records, EMR_EXTCREATEFONTINDIRECTW);
  // The two strings need two different GDI fonts, so each draw creates one.
  ASSERT_EQ(fonts.size(), 2u);
  const LOGFONTW stretched = fonts[0].As<EMREXTCREATEFONTINDIRECTW>().lf,
                 plain = fonts[1].As<EMREXTCREATEFONTINDIRECTW>().lf;
  // A negative lfHeight gives the em height, here the font's 20 pixels, and the stretch does not
  // change it.
  EXPECT_EQ(stretched.lfHeight, -20);
  // An lfWidth of 0 leaves the width to the font's own aspect.
  EXPECT_EQ(plain.lfWidth, 0);
  EXPECT_GT(stretched.lfWidth, 12);  // about twice an average width of 8 to 10 pixels
  EXPECT_LT(stretched.lfWidth, 26);
}

TEST_F(GpTextTest, RasterTextIsDrawnInsideItsMeasuredBox) {
  test::RasterPage page(120, 40);
  GpRectF box;
  page.Draw([&](GpGraphics* g) {
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    auto font = test::NewFont(u"Arial", 20, FontStyleRegular, UnitPixel);
    auto brush = test::NewBrush(0xFF000000);
    GpRectF at{10, 5, 0, 0};
    GdipDrawString(g, u"Hello", -1, font.get(), &at, nullptr, brush.get());
    GdipMeasureString(g, u"Hello", -1, font.get(), &at, nullptr, &box, nullptr, nullptr);
  });
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      // Skips light pixels, those whose low byte is above 128, so only the inked pixels are
      // counted.
      if ((page.Pixel(x, y) & 0xFF) > 128) continue;
      // A dark pixel counts as inside when it lies within the measured box widened by one pixel on
      // every side.
      const bool in = x >= box.X - 1 && x <= box.X + box.Width + 1 && y >= box.Y - 1 && y <= box.Y + box.Height + 1;
      (in ? inside : outside)++;
    }
  // More than 60 dark pixels inside and none outside means the text was really drawn and stays in
  // its measured box.
  EXPECT_GT(inside, 60);
  EXPECT_EQ(outside, 0);
}

TEST_F(GpTextTest, RasterGlyphsManyPagesTallOrTooThinToSeeAreLeftOut) {
  test::RasterPage page(40, 40);
  page.Draw([](GpGraphics* g) {
    auto font = test::NewFont(u"Arial", 20, FontStyleRegular, UnitPixel);
    auto brush = test::NewBrush(0xFF000000);
    GpRectF at{0, 0, 0, 0};
    GdipScaleWorldTransform(g, 5000, 5000, MatrixOrderPrepend);  // an em of 100,000 pixels
    EXPECT_EQ(GdipDrawString(g, u"O", -1, font.get(), &at, nullptr, brush.get()), Ok);
    // Scales x by 1e6 and y by 1e-9, so the 20-pixel em becomes 2e-8 pixels tall.
    auto squeeze = test::NewMatrix(1e6f, 0, 0, 1e-9f, 0, 0);
    GdipSetWorldTransform(g, squeeze.get());
    EXPECT_EQ(GdipDrawString(g, u"O", -1, font.get(), &at, nullptr, brush.get()), Ok);
  });
  // Both draws above return Ok, yet every pixel stays white, so neither glyph was rasterised.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(page.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
}

}  // namespace
}  // namespace qf

namespace qf {
namespace {

// Each unit at its own position: one text record per baseline, whose
// advances are the steps between the positions (the end position, when
// given, closes the last one).
class GpDriverStringTest : public test::GdiplusSession {};

TEST_F(GpDriverStringTest, PositionsBecomeTheRecordsAdvances) {
  auto records = test::RecordsOf([](GpGraphics* g) {
    GdipSetPageUnit(g, UnitPixel);
    auto font = test::NewFont(u"Arial", 20, FontStyleRegular, UnitPixel);
    auto brush = test::NewBrush(0xFF000000);
    // The first four positions share the baseline y = 50 and the last two share y = 90, which
    // gives two text records.
    const GpPointF places[] = {{10, 50}, {40, 50}, {45, 50}, {100, 50}, {10, 90}, {30, 90}};
    EXPECT_EQ(
        GdipDrawDriverString(g, u"ABCDEF", 6, font.get(), brush.get(), places, DriverStringOptionsCmapLookup, nullptr),
        Ok);
    // With EndPosition, three points serve two characters; the third point closes the last
    // advance, giving 20 - 10 = 10 and 70 - 20 = 50.
    const GpPointF ended[] = {{10, 150}, {20, 150}, {70, 150}};
    EXPECT_EQ(GdipDrawDriverString(g, u"GH", 2, font.get(), brush.get(), ended,
                                   DriverStringOptionsCmapLookup | DriverStringOptionsEndPosition, nullptr),
              Ok);
    // Glyph indexes, vertical text and glyph matrices are not supported.
    EXPECT_EQ(GdipDrawDriverString(g, u"A", 1, font.get(), brush.get(), places, 0, nullptr), NotImplemented);
    // Passing any matrix at all is refused, even with CmapLookup set.
    GpMatrix matrix;
    EXPECT_EQ(GdipDrawDriverString(g, u"A", 1, font.get(), brush.get(), places, DriverStringOptionsCmapLookup, &matrix),
              NotImplemented);
  });
  auto texts = test::OfType(records, EMR_EXTTEXTOUTW);
  ASSERT_EQ(texts.size(), 3u);
  // Reads one 32-bit advance per character, starting at the record's offDx offset.
  auto dx = [](const test::Record& r) {
    const auto rec = r.As<EMREXTTEXTOUTW>();
    std::vector<int> values;
    for (DWORD i = 0; i < rec.emrtext.nChars; ++i)
      values.push_back(static_cast<int>(r.Dword(rec.emrtext.offDx + 4 * i)));
    return values;
  };
  EXPECT_EQ(texts[0].As<EMREXTTEXTOUTW>().emrtext.nChars, 4u);
  const std::vector<int> first = dx(texts[0]);
  // The advances are the steps between positions: 40 - 10 = 30, 45 - 40 = 5 and 100 - 45 = 55. The
  // last advance has no next position, so it is left unchecked.
  EXPECT_EQ(std::vector<int>(first.begin(), first.end() - 1), (std::vector<int>{30, 5, 55}));
  EXPECT_NEAR(texts[0].As<EMREXTTEXTOUTW>().emrtext.ptlReference.x, 10, 1);
  EXPECT_EQ(texts[1].As<EMREXTTEXTOUTW>().emrtext.nChars, 2u);
  // The second baseline starts at x = 10 and its next position is x = 30, so its first advance is
  // 20.
  EXPECT_EQ(dx(texts[1])[0], 20);
  EXPECT_EQ(dx(texts[2]), (std::vector<int>{10, 50}));
  // The cell's top lies one ascent above the baseline.
  EXPECT_LT(texts[0].As<EMREXTTEXTOUTW>().emrtext.ptlReference.y, 50);
  // The ascent is less than the 20-pixel em, so the cell's top lies less than 20 pixels above the
  // baseline.
  EXPECT_GT(texts[0].As<EMREXTTEXTOUTW>().emrtext.ptlReference.y, 50 - 20);
}

}  // namespace
}  // namespace qf
