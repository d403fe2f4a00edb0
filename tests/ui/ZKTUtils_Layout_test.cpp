/*
 * Tests ZKTDrawBitmapAndText, which places a caption and a glyph inside a rectangle according to a
 * layout object and reports both placed rectangles. Fixture supplies a white 200 x 100 canvas with
 * a 14-pixel Arial font, a 10 x 6 red glyph whose bottom-left pixel is fuchsia, and the measured
 * size of the caption "Ab". Expected positions are computed from that measured tw and th rather
 * than fixed, because they depend on the font. The tests cover each text arrangement with offsets,
 * centring of the whole block with an arrow after the caption, the top-left flag, and an empty
 * glyph.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/user/UserDrawing.h"
#include "tests/ui/PixelPicture.h"
#include "ui/ZKTButtonLayout.h"
#include "ui/ZKTUtils.h"

namespace qf {
namespace {

using testing_ui::Blank;

// One line with '&' drawn as is, used both to measure and to draw, so the two agree on the caption
// size.
constexpr unsigned kFormat = DT_SINGLELINE | DT_NOPREFIX;

struct Fixture {
  TBitmap canvas, glyph;
  int tw = 0, th = 0;
  Fixture() {
    Blank(canvas, 200, 100, clWhite);
    canvas.Canvas().Font().SetName("Arial");
    canvas.Canvas().Font().SetHeight(-14);
    // A 10 x 6 glyph: red with a fuchsia (transparent) bottom-left corner pixel.
    Blank(glyph, 10, 6, clRed);
    glyph.Canvas().SetPixels(0, 5, clFuchsia);
    // With DT_CALCRECT the call only measures; since the rectangle starts at the origin, right and
    // bottom become the caption's width and height.
    TRect measured = Rect(0, 0, 200, 100);
    ZKTDrawText(canvas.Canvas(), u"Ab", measured, kFormat | DT_CALCRECT, 0, nullptr);
    tw = measured.right;
    th = measured.bottom;
  }
};

TEST(ZKTDrawBitmapAndText, CaptionAndGlyphByArrangement) {
  Fixture f;
  // s is the spacing; the smaller part is centred across the other one, for example with taLeft
  // the glyph's top is (h - gh) / 2 and its left is tw + 4.
  const int tw = f.tw, th = f.th, gw = 10, gh = 6, s = 4;
  const int h = std::max(th, gh), w = std::max(tw, gw);
  struct Case {
    TZKTTextArrange arrange;
    TPoint text, glyph;
  } cases[] = {
      {taLeft, {0, (h - th) / 2}, {tw + s, (h - gh) / 2}},   {taLeftTop, {0, (h - th) / 2}, {tw + s, 0}},
      {taRight, {gw + s, (h - th) / 2}, {0, (h - gh) / 2}},  {taRightTop, {gw + s, (h - th) / 2}, {0, 1}},
      {taTop, {(w - tw) / 2, 0}, {(w - gw) / 2, th + s}},    {taTopLeft, {(w - tw) / 2, 0}, {0, th + s}},
      {taBottom, {(w - tw) / 2, gh + s}, {(w - gw) / 2, 0}}, {taBottomLeft, {(w - tw) / 2, gh + s}, {0, 0}},
  };
  for (const Case& c : cases) {
    TZKTGlyphTextLayout layout;
    layout.SetAlignText2Glyph(c.arrange);
    layout.SetSpacing(s);
    // Every expected position is shifted by these offsets, as the checks below add 20 and 10.
    layout.SetOffsetX(20);
    layout.SetOffsetY(10);
    TRect text, glyph;
    // Blanking again makes the pixel checks see only this case's drawing.
    Blank(f.canvas, 200, 100, clWhite);
    ZKTDrawBitmapAndText(f.canvas.Canvas(), u"Ab", nullptr, Rect(0, 0, 200, 100), layout, &f.glyph, kZKTTextEnabled,
                         kFormat, text, glyph);
    EXPECT_EQ(text.left, 20 + c.text.x) << c.arrange;
    EXPECT_EQ(text.top, 10 + c.text.y) << c.arrange;
    EXPECT_EQ(text.right - text.left, tw) << c.arrange;
    EXPECT_EQ(glyph.left, 20 + c.glyph.x) << c.arrange;
    EXPECT_EQ(glyph.top, 10 + c.glyph.y) << c.arrange;
    EXPECT_EQ(glyph.right - glyph.left, gw) << c.arrange;
    // The glyph is drawn transparently by its bottom-left colour.
    EXPECT_EQ(f.canvas.Canvas().Pixels(glyph.left + 1, glyph.top), clRed) << c.arrange;
    EXPECT_EQ(f.canvas.Canvas().Pixels(glyph.left, glyph.bottom - 1), clWhite) << c.arrange;
  }
}

TEST(ZKTDrawBitmapAndText, BlockAlignedInTheRectangleWithTheArrowBesideTheCaption) {
  Fixture f;
  TZKTButtonLayout layout;  // centred, caption right of the glyph
  layout.SetArrow(true);
  layout.SetArrowSize(3);
  layout.SetArrowIndent(3);
  layout.SetSpacing(2);
  TRect text, glyph;
  ZKTDrawBitmapAndText(f.canvas.Canvas(), u"Ab", nullptr, Rect(0, 0, 200, 100), layout, &f.glyph, kZKTTextEnabled,
                       kFormat, text, glyph);
  // The caption part carries the arrow: width tw + 3 + 5.
  const int blockW = 10 + 2 + f.tw + 3 + 5;
  EXPECT_EQ(glyph.left, (200 - blockW) / 2);
  EXPECT_EQ(text.left, glyph.left + 12);
  // The arrow's top row (5 pixels) starts 3 pixels after the caption.
  const int arrowY = text.top + (f.th - 3) / 2;
  // Black at text.right + 3 through text.right + 7 and white at + 8 confirms the arrow's 5-pixel
  // top row starts 3 pixels after the caption.
  EXPECT_EQ(f.canvas.Canvas().Pixels(text.right + 3, arrowY), clBlack);
  EXPECT_EQ(f.canvas.Canvas().Pixels(text.right + 7, arrowY), clBlack);
  EXPECT_EQ(f.canvas.Canvas().Pixels(text.right + 8, arrowY), clWhite);
  // The caller's flag puts the block at the top left.
  ZKTDrawBitmapAndText(f.canvas.Canvas(), u"Ab", nullptr, Rect(5, 7, 200, 100), layout, &f.glyph,
                       kZKTTextEnabled | kZKTLayoutTopLeft, kFormat, text, glyph);
  // With kZKTLayoutTopLeft the block starts at the rectangle's corner (5, 7), so the glyph starts
  // at x 5.
  EXPECT_EQ(glyph.left, 5);
}

// An empty bitmap counts as no picture: the caption starts at the rectangle's left edge and the
// reported glyph rectangle has zero width.
TEST(ZKTDrawBitmapAndText, WithoutAPictureTheCaptionIsLaidOutAlone) {
  Fixture f;
  TZKTGlyphTextLayout layout;
  TBitmap empty;
  TRect text, glyph;
  ZKTDrawBitmapAndText(f.canvas.Canvas(), u"Ab", nullptr, Rect(0, 0, 200, 100), layout, &empty, kZKTTextEnabled,
                       kFormat, text, glyph);
  EXPECT_EQ(text.left, 0);
  EXPECT_EQ(glyph.right - glyph.left, 0);
}

}  // namespace
}  // namespace qf
