/*
 * Checks ZKTDraw3DText effect by effect against pictures built from the plain text, then
 * ZKTDrawText's measured rectangle and ZKTFontTextHeight. InkOf draws the text once in black with
 * an unsmoothed font and records every non-white pixel. Compose stamps that ink at each offset in
 * its colour, later stamps over earlier ones, so each case lists its copies in the order the
 * effect paints them, face last. Drawn and expected bitmaps are both turned into rows of
 * characters by PictureOf through a legend and compared. The drawing tests share the 64×32 bitmap,
 * the font and kTextRect, so ink coordinates line up.
 */
#include <gtest/gtest.h>

#include "platform/user/UserDrawing.h"
#include "tests/ui/PixelPicture.h"
#include "ui/ZKTFXCaption.h"
#include "ui/ZKTGradient.h"
#include "ui/ZKTUtils.h"

namespace qf {
namespace {

using testing_ui::Blank;
using testing_ui::PictureOf;
using testing_ui::SavePicture;

// Single line with no prefix processing, so an ampersand is drawn as itself, and the text sits at
// the rectangle's top-left corner.
constexpr unsigned kFormat = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
// The text starts at (4, 2) in the 64×32 bitmaps below; InkOf and every drawing test pass this
// same rectangle, so their pixels share coordinates.
const TRect kTextRect = Rect(4, 2, 60, 30);

// Sharp glyphs, so that each copy of the text covers whole pixels.
void SetSharpFont(TCanvas& canvas) {
  canvas.Font().SetName("Arial");
  // A negative height asks for a 16-pixel character height rather than a cell height.
  canvas.Font().SetHeight(-16);
  canvas.Font().SetColor(clBlack);
  // The quality can only be set through the LOGFONT, so it is read back first and keeps the name
  // and height set above.
  LOGFONTW lf = canvas.Font().LogFont();
  lf.lfQuality = NONANTIALIASED_QUALITY;
  canvas.Font().SetLogFont(lf);
}

// The text drawn once, plainly, in black: the ink every effect is built of.
std::vector<POINT> InkOf(const std::u16string& text) {
  TBitmap bitmap;
  Blank(bitmap, 64, 32, clWhite);
  SetSharpFont(bitmap.Canvas());
  // With no caption there is no effect, so the non-white pixels are exactly the glyphs; the scan
  // below covers the whole bitmap.
  ZKTDraw3DText(bitmap.Canvas(), text, nullptr, nullptr, 0, kFormat, kTextRect);
  std::vector<POINT> ink;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      if (bitmap.Canvas().Pixels(x, y) != clWhite) ink.push_back({x, y});
  return ink;
}

// One stamp of the ink: its shift (dx, dy) from the plain text's place, and the colour it is
// painted in.
struct Copy {
  int dx, dy;
  TColor color;
};

// The picture the copies make, each over the ones before.
void Compose(TBitmap& bitmap, const std::vector<POINT>& ink, const std::vector<Copy>& copies) {
  // Blank first, so pixels that no copy touches stay white, as they do on the drawn bitmap.
  Blank(bitmap, 64, 32, clWhite);
  // Copies are painted in list order, so where two overlap the later colour wins; that is why each
  // case ends with the face.
  for (const Copy& c : copies)
    for (POINT p : ink) bitmap.Canvas().SetPixels(p.x + c.dx, p.y + c.dy, c.color);
}

struct StyleCase {
  const char* name;
  TZKTThreeDStyle style;
  TZKTThreeDOrientation orientation;
  std::vector<Copy> copies;  // where each copy of the text lands, from the plain text's place
};

// Light depth 2, shadow depth 3; light red, shadow blue, face black.
TEST(ZKTDraw3DText, EachStyleIsCopiesOfTheTextAtItsOffsets) {
  // stepN is ZKTGradientColor(clBlue, clRed, N, 3); in the enhanced extrude the copy at offset k
  // takes step 3 − k, so offset 1 gets step2 and offset 3 gets step0, with the face over that last
  // one.
  const TColor step2 = ZKTGradientColor(clBlue, clRed, 2, 3), step1 = ZKTGradientColor(clBlue, clRed, 1, 3),
               step0 = ZKTGradientColor(clBlue, clRed, 0, 3);
  // With light depth 2 and shadow depth 3, raised puts the light at 0 and lifts the face by 2, and
  // sunken swaps them. The shadow styles add the two depths: sunken_shadow has the shadow at 0,
  // the light at 2 + 3 = 5 and the face at 3. Extrude paints three shadow copies along the
  // orientation's diagonal in the listed order and puts the face on the last one, so toTopLeft
  // ends at (3, 3) and toBottomRight at (1, 1).
  const StyleCase cases[] = {
      {"none", tdNone, toTopLeft, {{0, 0, clBlack}}},
      {"sunken", tdSunken, toTopLeft, {{2, 2, clRed}, {0, 0, clBlack}}},
      {"raised", tdRaised, toTopLeft, {{0, 0, clRed}, {2, 2, clBlack}}},
      {"sunken_shadow", tdSunkenShadow, toTopLeft, {{0, 0, clBlue}, {5, 5, clRed}, {3, 3, clBlack}}},
      {"raised_shadow", tdRaisedShadow, toTopLeft, {{5, 5, clBlue}, {0, 0, clRed}, {2, 2, clBlack}}},
      // The face stays where the plain text is; the shadow lies 3 right and down.
      {"shadow", tdShadow, toTopLeft, {{3, 3, clBlue}, {0, 0, clBlack}}},
      {"extrude_top_left", tdExtrude, toTopLeft, {{1, 1, clBlue}, {2, 2, clBlue}, {3, 3, clBlue}, {3, 3, clBlack}}},
      {"extrude_bottom_right",
       tdExtrude,
       toBottomRight,
       {{3, 3, clBlue}, {2, 2, clBlue}, {1, 1, clBlue}, {1, 1, clBlack}}},
      {"extrude_bottom_left",
       tdExtrude,
       toBottomLeft,
       {{1, 3, clBlue}, {2, 2, clBlue}, {3, 1, clBlue}, {3, 1, clBlack}}},
      {"extrude_top_right", tdExtrude, toTopRight, {{3, 1, clBlue}, {2, 2, clBlue}, {1, 3, clBlue}, {1, 3, clBlack}}},
      {"extrude_enhanced", tdExtrudeEnh, toTopLeft, {{1, 1, step2}, {2, 2, step1}, {3, 3, step0}, {3, 3, clBlack}}},
  };
  const std::u16string text = u"H7";
  const std::vector<POINT> ink = InkOf(text);
  // Empty ink would make every expected picture blank, so a drawing that showed nothing would
  // pass.
  ASSERT_FALSE(ink.empty());
  for (const StyleCase& c : cases) {
    // A fresh caption for each case, so settings from one style never carry into the next.
    TZKT3DCaption fx;
    fx.SetStyle(c.style);
    fx.SetOrientation(c.orientation);
    fx.SetLightDepth(2);
    fx.SetShadowDepth(3);
    fx.SetLightColor(clRed);
    fx.SetShadowColor(clBlue);
    TBitmap drawn, expected;
    Blank(drawn, 64, 32, clWhite);
    SetSharpFont(drawn.Canvas());
    // kZKTTextEnabled keeps the face in the font's black; the next test covers the disabled
    // colours.
    ZKTDraw3DText(drawn.Canvas(), text, &fx, nullptr, kZKTTextEnabled, kFormat, kTextRect);
    Compose(expected, ink, c.copies);
    const testing_ui::Legend legend{{clWhite, '.'}, {clBlack, 'F'}, {clRed, 'L'}, {clBlue, 'S'},
                                    {step2, '2'},   {step1, '1'},   {step0, '0'}};
    const bool same = PictureOf(drawn, legend) == PictureOf(expected, legend);
    // gtest evaluates the streamed message only on failure, so the pictures are saved only for a
    // failing case, the drawn one beside the expected one.
    EXPECT_TRUE(same) << c.name << ": drew " << SavePicture(drawn, std::string("text3d_") + c.name) << ", expected "
                      << SavePicture(expected, std::string("text3d_") + c.name + "_expected");
  }
}

// With light depth 1 and shadow depth 2, pcolor_sunken puts the shadow at 0, the light at 1 + 2 =
// 3, and the face, in the brush's lime, at 2. A disabled caption draws a grey face: dsStandard
// ignores tdShadow and puts the red light 1 pixel right and down, dsAuto keeps the blue shadow at
// 2 unless kZKTTextSunkenWhenDisabled is passed, and dsNone draws as if enabled.
TEST(ZKTDraw3DText, FaceColourByStateAndDisabledStyle) {
  struct Case {
    const char* name;
    TZKTThreeDStyle style;
    TZKTDisabledStyle disabled;
    // Flags without kZKTTextEnabled draw the caption as disabled.
    unsigned flags;
    std::vector<Copy> copies;
  } cases[] = {
      // The brush colour is the face of the two PColor styles.
      {"pcolor_sunken", tdPColorSunken, dsAuto, kZKTTextEnabled, {{0, 0, clBlue}, {3, 3, clRed}, {2, 2, clLime}}},
      // Disabled: grey text, sunken under dsStandard, and under dsAuto when the caller asks.
      {"disabled_standard", tdShadow, dsStandard, 0, {{1, 1, clRed}, {0, 0, ColorToRGB(clGrayText)}}},
      {"disabled_auto_sunken",
       tdNone,
       dsAuto,
       kZKTTextSunkenWhenDisabled,
       {{1, 1, clRed}, {0, 0, ColorToRGB(clGrayText)}}},
      {"disabled_auto", tdShadow, dsAuto, 0, {{2, 2, clBlue}, {0, 0, ColorToRGB(clGrayText)}}},
      {"disabled_as_enabled", tdShadow, dsNone, 0, {{2, 2, clBlue}, {0, 0, clBlack}}},
  };
  const std::u16string text = u"H7";
  const std::vector<POINT> ink = InkOf(text);
  for (const Case& c : cases) {
    TZKT3DCaption fx;
    fx.SetStyle(c.style);
    fx.SetDisabledStyle(c.disabled);
    fx.SetLightDepth(1);
    fx.SetShadowDepth(2);
    fx.SetLightColor(clRed);
    fx.SetShadowColor(clBlue);
    TBitmap drawn, expected;
    Blank(drawn, 64, 32, clWhite);
    SetSharpFont(drawn.Canvas());
    // Only the PColor styles take their face from this brush; no other expected picture holds
    // lime, so any lime in those cases makes the pictures differ.
    drawn.Canvas().Brush().SetColor(clLime);
    ZKTDraw3DText(drawn.Canvas(), text, &fx, nullptr, c.flags, kFormat, kTextRect);
    Compose(expected, ink, c.copies);
    const testing_ui::Legend legend{{clWhite, '.'}, {clBlack, 'F'}, {clRed, 'L'},
                                    {clBlue, 'S'},  {clLime, 'P'},  {ColorToRGB(clGrayText), 'G'}};
    EXPECT_TRUE(PictureOf(drawn, legend) == PictureOf(expected, legend))
        << c.name << ": drew " << SavePicture(drawn, std::string("text3d_") + c.name);
  }
}

// The position is counted from the rectangle's top-left: the ink taken at (4, 2), shifted by (5,
// 3), puts the text's origin at (9, 5), not at (5, 3).
TEST(ZKTDraw3DText, PositionedCaptionStartsAtItsPosition) {
  TZKTFxCaption fx;
  fx.SetPos(5, 3);
  const std::vector<POINT> ink = InkOf(u"H");
  TBitmap drawn, expected;
  Blank(drawn, 64, 32, clWhite);
  SetSharpFont(drawn.Canvas());
  ZKTDraw3DText(drawn.Canvas(), u"H", &fx, nullptr, kZKTTextEnabled, kFormat, kTextRect);
  Compose(expected, ink, {{5, 3, clBlack}});
  EXPECT_TRUE(PictureOf(drawn, {{clWhite, '.'}, {clBlack, 'F'}}) ==
              PictureOf(expected, {{clWhite, '.'}, {clBlack, 'F'}}))
      << SavePicture(drawn, "text3d_positioned");
}

TEST(ZKTDraw3DText, ClipFlagKeepsTheTextInsideTheClipRectangle) {
  TBitmap drawn;
  Blank(drawn, 64, 32, clWhite);
  SetSharpFont(drawn.Canvas());
  TZKT3DCaption fx;
  // The text starts at x = 4, so four H glyphs run past x = 10; the right edge is exclusive, so
  // only columns 0 to 9 may hold ink.
  const TRect clip = Rect(0, 0, 10, 32);
  ZKTDraw3DText(drawn.Canvas(), u"HHHH", &fx, &clip, kZKTTextEnabled | kZKTTextClip, kFormat, kTextRect);
  int inside = 0, outside = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      if (drawn.Canvas().Pixels(x, y) != clWhite) ++(x < 10 ? inside : outside);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

// The outline is the text's path stroked: a ring for an O, the same pixels
// wherever the caption lies (far from the origin too).
TEST(ZKTDraw3DText, OutlineStrokesTheGlyphEdgesWhereverTheCaptionLies) {
  TZKT3DCaption fx;
  fx.SetStyle(tdOutline);
  fx.SetShadowDepth(2);
  std::vector<std::string> nearRows;
  // Three left edges, the last far from the origin; each bitmap is left + 62 wide, so the 58-pixel
  // rectangle fits on it.
  for (int left : {2, 402, 1202}) {
    SCOPED_TRACE(left);
    TBitmap drawn;
    Blank(drawn, left + 62, 32, clWhite);
    SetSharpFont(drawn.Canvas());
    // A larger O, so its ring has room for a hollow middle.
    drawn.Canvas().Font().SetHeight(-28);
    ZKTDraw3DText(drawn.Canvas(), u"O", &fx, nullptr, kZKTTextEnabled, kFormat, Rect(left, 0, left + 58, 32));
    const std::string name = "text3d_outline_at_" + std::to_string(left);
    // Only white is in the legend, so every inked pixel reads as '?'.
    std::vector<std::string> rows = PictureOf(drawn, {{clWhite, '.'}});
    // Drops the columns before left − 2, so the rows from each position line up column for column
    // with those drawn at left = 2.
    for (std::string& row : rows) row = row.substr(static_cast<std::size_t>(left - 2));
    // A ring: ink on the left and right strokes of the O, none in its middle.
    const std::string& middle = rows[16];
    const std::size_t first = middle.find('?'), last = middle.rfind('?');
    ASSERT_NE(first, std::string::npos) << SavePicture(drawn, name);
    // A run of two white pixels between the first and last ink on row 16, the bitmap's middle row,
    // shows that the O is hollow there.
    EXPECT_NE(middle.substr(first, last - first).find(".."), std::string::npos) << SavePicture(drawn, name);
    // The first position's rows are the reference, and the others must match them exactly.
    if (nearRows.empty())
      nearRows = rows;
    else
      EXPECT_EQ(rows, nearRows) << SavePicture(drawn, name);
  }
}

TEST(ZKTDraw3DText, NothingForEmptyTextOrRectangle) {
  TBitmap drawn;
  Blank(drawn, 8, 8, clWhite);
  SetSharpFont(drawn.Canvas());
  // Empty text, then a rectangle of zero width; after both calls the 8×8 bitmap must still be all
  // white.
  ZKTDraw3DText(drawn.Canvas(), u"", nullptr, nullptr, 0, kFormat, Rect(0, 0, 8, 8));
  ZKTDraw3DText(drawn.Canvas(), u"H", nullptr, nullptr, 0, kFormat, Rect(0, 0, 0, 8));
  EXPECT_EQ(PictureOf(drawn, {{clWhite, '.'}}), std::vector<std::string>(8, "........"));
}

// DT_CALCRECT measures without drawing. Each style must grow the plain size at the right and the
// bottom by its depth: 2 for sunken and raised, 2 + 3 = 5 for the styles with both light and
// shadow, and 3 for shadow, outline and the extrudes.
TEST(ZKTDrawText, MeasuredRectangleGrowsByTheEffectsDepth) {
  TBitmap bitmap;
  Blank(bitmap, 8, 8, clWhite);
  SetSharpFont(bitmap.Canvas());
  TRect plain = Rect(0, 0, 100, 100);
  // Flags 0 and no caption give the plain size that the cases are compared with.
  ZKTDrawText(bitmap.Canvas(), u"Wq", plain, kFormat | DT_CALCRECT, 0, nullptr);
  struct Case {
    TZKTThreeDStyle style;
    int depth;
  } cases[] = {{tdNone, 0},   {tdSunken, 2},  {tdRaised, 2},  {tdSunkenShadow, 5}, {tdPColorRaised, 5},
               {tdShadow, 3}, {tdOutline, 3}, {tdExtrude, 3}, {tdExtrudeEnh, 3}};
  for (const Case& c : cases) {
    TZKT3DCaption fx;
    fx.SetStyle(c.style);
    fx.SetLightDepth(2);
    fx.SetShadowDepth(3);
    TRect r = Rect(0, 0, 100, 100);
    ZKTDrawText(bitmap.Canvas(), u"Wq", r, kFormat | DT_CALCRECT, 0, &fx);
    // Streams the style's enum value to name the failing case.
    EXPECT_EQ(r.right, plain.right + c.depth) << c.style;
    EXPECT_EQ(r.bottom, plain.bottom + c.depth) << c.style;
  }
  // A caption turned by 90 degrees is as wide as the plain one is high.
  TZKTFxCaption turned;
  turned.SetAngle(90);
  TRect r = Rect(0, 0, 100, 100);
  ZKTDrawText(bitmap.Canvas(), u"Wq", r, kFormat | DT_CALCRECT, 0, &turned);
  EXPECT_NEAR(r.right - r.left, plain.bottom - plain.top, 1);
  EXPECT_NEAR(r.bottom - r.top, plain.right - plain.left, 1);
}

TEST(ZKTFontTextHeight, HeightOfTheFontOnTheScreen) {
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-20);
  // -20 asks for a 20-pixel character height, so the height measured on the screen must be at
  // least 20, with up to 6 pixels more allowed.
  EXPECT_GE(ZKTFontTextHeight(font), 20);
  EXPECT_LE(ZKTFontTextHeight(font), 26);
}

}  // namespace
}  // namespace qf
