/*
 * Tests the shared helpers of the export code: unit-to-pixel factors, exception messages, small
 * string routines, angle normalization and path-end search. It also tests the font routines that
 * measure text, justify a line and draw rotated text into a bitmap. The font tests share a fixture
 * holding a Courier New font of height -20 and the measured width of one blank. Because that font
 * is monospaced, character widths add up exactly, which lets the justify tests count in whole
 * blanks.
 */
#include "export/kqDocUtils.h"

#include <gtest/gtest.h>

#include "export/kqDocResStrs.h"

namespace {

// Each factor is 96 pixels per inch times the unit's size in inches, traced through points: 1/72
// inch. A millimetre is 2.83464 points, so 2.83464 * 96 / 72, and a twip is 0.05 point, so 0.05 *
// 96 / 72.
TEST(UnitFactor, ScreenPixelsPerUnitAtNinetySixDpi) {
  struct Case {
    TkqUnitType unit;
    double pixels;
  } cases[] = {
      {TkqUnitType::muPixels, 1.0},           {TkqUnitType::muInches, 96.0},
      {TkqUnitType::muMM, 2.83464 * 96 / 72}, {TkqUnitType::muPoints, 96.0 / 72},
      {TkqUnitType::muTwips, 0.05 * 96 / 72},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(UnitFactor(c.unit), c.pixels) << static_cast<int>(c.unit);
  // The pixel factor must be exactly 1.0, not merely within the few units of rounding
  // EXPECT_DOUBLE_EQ allows.
  EXPECT_EQ(UnitFactor(TkqUnitType::muPixels), 1.0);
}

TEST(EngineExceptions, CarryTheirMessages) {
  // Each exception is built from its resource string and returns that text unchanged from what().
  EXPECT_STREQ(EInvalidPageNumber(SkqInvalidPageNumber).what(), "Invalid Page Number");
  EXPECT_STREQ(EFileCreateError(SkqFileCreateError).what(),
               "File could not be created!\r\n\r\nPossible cause: It could be in use by some other application");
  EXPECT_STREQ(EUnsupportedGraphics(SkqUnsupportedGraphics).what(), "Unknown Graphics format");
  EXPECT_STREQ(EInvalidEngineState(SkqInvalidEngineState).what(), "Not a valid Engine State identifier");
  EXPECT_EQ(EInvalidPageNumber("x").ClassName(), "EInvalidPageNumber");
}

TEST(TextRoutines, StripReverseAndPairs) {
  EXPECT_EQ(StripTrailingCRLF(std::string("ab\r\n")), "ab");
  EXPECT_EQ(StripTrailingCRLF(std::string("ab\n")), "ab\n");  // LF alone stays
  EXPECT_EQ(StripTrailingCRLF(std::string("\r")), "\r");
  EXPECT_EQ(StripTrailingCRLF(std::u16string(u"x\r\n")), u"x");
  EXPECT_EQ(ReverseString("abc"), "cba");
  // The pairs AB, CD and EF come back in reverse order as EF, CD, AB, each pair kept in its own
  // order.
  EXPECT_EQ(ReversePairs("ABCDEF"), "EFCDAB");
  EXPECT_EQ(ReversePairs("ABCDE"), "DEBC");  // the odd first character is dropped
  EXPECT_EQ(ReversePairs("A"), "");
  EXPECT_EQ(ReversePairs(""), "");
}

TEST(TextRoutines, NormalizeAngle) {
  // Results always lie in 0 to 359: 450 wraps to 90, -30 to 330 and -720 to 0.
  const std::pair<int, int> cases[] = {{0, 0}, {359, 359}, {360, 0}, {450, 90}, {-30, 330}, {-720, 0}};
  for (auto [in, out] : cases) EXPECT_EQ(kqNormalizeAngle(in), out) << in;
}

// The result is 0 when there is no path. Otherwise it is the 1-based position of the character
// that ends the path: "c:\\dir\\file.txt" has 15 characters, so a blank after it is at 16, and the
// text's own end gives 15 + 1.
TEST(FindPathEnd, Table) {
  struct Case {
    const char* text;
    int end;
  } cases[] = {
      {"no path here", 0},
      {"c:\\dir\\file", 0},              // no "." after the last "\"
      {"c:\\dir.d\\file", 0},            // the "." must follow the last "\"
      {"c:\\dir\\file.txt", 16},         // ends with the text: Length + 1
      {"c:\\dir\\file.txt more", 16},    // the blank
      {"see \"c:\\a\\b.doc\" now", 16},  // the closing quote
      {"c:\\a\\b.d|x", 9},
      {"c:\\a\\b.d*?", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(FindPathEnd(c.text), c.end) << c.text;
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font.SetName("Courier New");
    font.SetHeight(-20);
    blank = kqMeasureText(font, u" ").cx;
    // Every justify expectation is measured in blanks, so a zero width would make them all
    // meaningless.
    ASSERT_GT(blank, 0);
  }
  qf::TFont font;
  int blank = 0;
};

TEST_F(FontTest, JustifyLineSpreadsBlanksLaterGapsFirst) {
  const std::u16string word = u"abc";
  const double width = kqMeasureText(font, word).cx;
  // One word: the blanks go between its characters (4 over 2 gaps: 2, 2).
  EXPECT_EQ(JustifyLine(word, font, width + 4 * blank), u"a  b  c");
  // Five blanks over three word gaps: 1, 2, 2; nothing after the last word.
  const std::u16string words = u"aa bb cc dd";
  const double wide = kqMeasureText(font, words).cx + 5 * blank;
  // 5 over 3 gaps is 1 with 2 left over, and the leftovers go to the later gaps, so on top of the
  // existing blank the gaps hold 2, 3 and 3 blanks.
  EXPECT_EQ(JustifyLine(words, font, wide), u"aa  bb   cc   dd");
  // Leading blanks stay in front; a run of blanks counts as one-blank words.
  EXPECT_EQ(JustifyLine(u" a  b", font, kqMeasureText(font, u" a  b").cx + 2 * blank), u" a    b");
  EXPECT_EQ(JustifyLine(u"", font, 500), u"");
}

TEST_F(FontTest, JustifyLineNeverTakesBlanksAway) {
  // A text already wider than the width keeps its blanks (no negative count).
  const std::u16string text = u"one two three";
  // Width 10 is far narrower than the text, so no blanks are added and none are removed.
  EXPECT_EQ(JustifyLine(text, font, 10), text);
  qf::TFont tiny;
  tiny.SetName("Courier New");
  tiny.SetHeight(0);
  // A font of height 0 must not make justifying throw.
  EXPECT_NO_THROW(JustifyLine(text, tiny, 1000));
}

TEST_F(FontTest, RotatedTextPictureFollowsTheAngle) {
  const std::u16string text = u"Rotate";
  const qf::SIZE size = kqMeasureText(font, text);
  struct Case {
    int angle;
    int width, height;  // of the picture
    // The origin is how far the text's start point sits inside the picture. DrawRotatedText moves
    // x and y back by it, so placing the picture at the new x, y puts the text's start at the
    // requested point. For 90 and 270 degrees, the picture's width and height swap.
    int originX, originY;
  } cases[] = {
      {0, size.cx, size.cy, 0, 0},
      {90, size.cy, size.cx, 0, size.cx},
      {180, size.cx, size.cy, size.cx, size.cy},
      {270, size.cy, size.cx, size.cy, 0},
      {-90, size.cy, size.cx, size.cy, 0},  // the same as 270
      {450, size.cy, size.cx, 0, size.cx},  // the same as 90
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    qf::TBitmap bitmap;
    bitmap.Canvas().Font().Assign(&font);
    double x = 100, y = 200;
    ASSERT_TRUE(DrawRotatedText(text, c.angle, bitmap, x, y));
    EXPECT_EQ(bitmap.Width(), c.width);
    EXPECT_EQ(bitmap.Height(), c.height);
    EXPECT_TRUE(bitmap.Transparent());
    EXPECT_DOUBLE_EQ(x, 100 - c.originX);
    EXPECT_DOUBLE_EQ(y, 200 - c.originY);
    // Something was drawn.
    bool inked = false;
    // Scans until the first non-white pixel, so an empty but correctly sized picture would fail.
    for (int py = 0; py < bitmap.Height() && !inked; ++py)
      for (int px = 0; px < bitmap.Width() && !inked; ++px) inked = bitmap.Canvas().Pixels(px, py) != qf::clWhite;
    EXPECT_TRUE(inked);
  }
}

TEST_F(FontTest, EmptyRotatedTextGivesNoPicture) {
  qf::TBitmap bitmap;
  bitmap.Canvas().Font().Assign(&font);
  double x = 5, y = 6;
  // Empty text returns false and leaves the bitmap empty and x, y untouched.
  EXPECT_FALSE(DrawRotatedText(u"", 45, bitmap, x, y));
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
}

TEST_F(FontTest, MeasuresTheWideText) {
  // Characters outside code page 1252 are measured as themselves, not as "?".
  EXPECT_NE(kqMeasureText(font, u"ЖЖЖЖ").cx, 0);
  qf::TFont arial;
  arial.SetName("Arial");
  arial.SetHeight(-20);
  EXPECT_NE(kqMeasureText(arial, u"ЖЖЖЖ").cx, kqMeasureText(arial, u"????").cx);
  std::vector<int> widths = kqMeasureCharWidths(font, u"abc");
  ASSERT_EQ(widths.size(), 3u);
  // In this monospaced font, the per-character widths sum exactly to the width of the whole
  // string.
  EXPECT_EQ(widths[0] + widths[1] + widths[2], kqMeasureText(font, u"abc").cx);
}

}  // namespace
