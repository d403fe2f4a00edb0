/*
 * Checks that a fill object paints a rectangle of a canvas according to its style: none, a solid
 * brush, a brush pattern, a bitmap (tiled, centred, stretched, or aligned with offsets), an
 * image-list picture, or a gradient. Each case configures a fresh object and fills part of a white
 * canvas with lime as the back colour. It then compares both the returned drawn flag and the
 * resulting pixels against a character picture. Further tests cover clipping and how many change
 * reports setters and Assign raise.
 */
#include "ui/ZKTFillObject.h"

#include <gtest/gtest.h>

#include "tests/ui/PixelPicture.h"
#include "ui/ZKTUtils.h"

namespace qf {
namespace {

using testing_ui::Blank;
using testing_ui::Legend;
using testing_ui::PictureIs;
using testing_ui::PictureOf;

// Each character in the expected pictures below stands for the colour paired with it here.
const Legend kLegend{{clWhite, '.'}, {clRed, 'R'}, {clBlue, 'U'}, {clLime, 'g'}, {clBlack, 'B'}, {clYellow, 'y'}};

// A 2 x 1 picture: red, blue.
void Picture(TBitmap& bitmap) {
  // Sizes the bitmap to 2 x 1 in red; the next line turns the right pixel blue, so a tiled fill
  // alternates R and U.
  Blank(bitmap, 2, 1, clRed);
  bitmap.Canvas().SetPixels(1, 0, clBlue);
}

struct FillCase {
  const char* name;
  std::function<void(TZKTFillObject&)> set;
  // The value Fill must return; the background-only case returns false even though lime was
  // painted.
  bool drawn;
  std::vector<std::string> picture;  // the 6 x 3 canvas, the fill in (1, 0, 5, 3), back colour lime
};

TEST(TZKTFillObject, FillByStyle) {
  const FillCase cases[] = {
      {"none", [](TZKTFillObject&) {}, false, {"......", "......", "......"}},
      {"brush",
       [](TZKTFillObject& f) {
         f.SetStyle(sfBrush);
         f.Brush().SetColor(clRed);
       },
       true,
       {".RRRR.", ".RRRR.", ".RRRR."}},
      // The default brush is solid white.
      {"default brush", [](TZKTFillObject& f) { f.SetStyle(sfBrush); }, true, {"......", "......", "......"}},
      {"brush bitmap without picture",
       [](TZKTFillObject& f) { f.SetStyle(sfBrushBitmap); },
       false,
       {"......", "......", "......"}},
      {"bitmap, no picture: background only",
       [](TZKTFillObject& f) { f.SetStyle(sfBitmap); },
       false,
       {".gggg.", ".gggg.", ".gggg."}},
      {"bitmap, no picture, no inner fill",
       [](TZKTFillObject& f) {
         f.SetStyle(sfBitmap);
         // With the options set to foGrUseBitmap alone, the back colour is not painted either, so
         // the canvas stays white.
         f.SetOptions({foGrUseBitmap});
       },
       false,
       {"......", "......", "......"}},
      {"bitmap tiled",
       [](TZKTFillObject& f) {
         f.SetStyle(sfBitmap);
         Picture(f.Bitmap());
       },
       true,
       {".RURU.", ".RURU.", ".RURU."}},
      {"bitmap centred",
       [](TZKTFillObject& f) {
         f.SetStyle(sfBitmap);
         // Centring the 2 x 1 picture in the 4 x 3 rectangle gives left 1 + (4 - 2) / 2 = 2 and
         // top (3 - 1) / 2 = 1, hence "RU" in columns 2 and 3 of the middle row.
         f.SetTileMode(tmCenter);
         Picture(f.Bitmap());
       },
       true,
       {".gggg.", ".gRUg.", ".gggg."}},
      {"bitmap stretched",
       [](TZKTFillObject& f) {
         f.SetStyle(sfBitmap);
         // Stretching two pixels over the four columns 1 to 4 doubles each one, giving RRUU.
         f.SetTileMode(tmStretch);
         Picture(f.Bitmap());
       },
       true,
       {".RRUU.", ".RRUU.", ".RRUU."}},
      // Aligned bottom-right, then moved by the offsets (-1, -1).
      {"bitmap aligned and offset",
       [](TZKTFillObject& f) {
         f.SetStyle(sfBitmap);
         f.SetTileMode(tmNone);
         // Bottom-right places the picture at columns 3 and 4 of row 2; the offsets of -1 then
         // move it to columns 2 and 3 of row 1.
         f.SetAlignment(agBottomRight);
         f.SetOffsetX(-1);
         f.SetOffsetY(-1);
         Picture(f.Bitmap());
       },
       true,
       {".gggg.", ".gRUg.", ".gggg."}},
      {"image list picture",
       [](TZKTFillObject& f) {
         f.SetStyle(sfBitmapList);
         f.SetTileMode(tmNone);
         Picture(f.ListBitmap());
       },
       true,
       {".RUgg.", ".gggg.", ".gggg."}},
  };
  // A new fill object and canvas for each case keep one case's settings and pixels out of the
  // next.
  for (const FillCase& c : cases) {
    TZKTFillObject fill;
    c.set(fill);
    TBitmap bitmap;
    Blank(bitmap, 6, 3, clWhite);
    // The rectangle leaves columns 0 and 5 outside, and every expected picture keeps them white,
    // so the fill must not spill.
    EXPECT_EQ(fill.Fill(bitmap.Canvas(), Rect(1, 0, 5, 3), clLime), c.drawn) << c.name;
    EXPECT_TRUE(PictureIs(bitmap, kLegend, c.picture, std::string("fill_") + c.name));
  }
}

// The 2 x 2 checker is anchored at canvas (0, 0), not at the rectangle's left edge. Canvas pixel
// (1, 0) therefore takes pattern pixel (1 mod 2, 0), which is blue, so row 0 starts with U.
TEST(TZKTFillObject, BrushBitmapIsAPatternFromTheCanvasOrigin) {
  TZKTFillObject fill;
  fill.SetStyle(sfBrushBitmap);
  Blank(fill.Bitmap(), 2, 2, clRed);
  fill.Bitmap().Canvas().SetPixels(1, 0, clBlue);
  fill.Bitmap().Canvas().SetPixels(0, 1, clBlue);
  TBitmap bitmap;
  Blank(bitmap, 5, 2, clWhite);
  EXPECT_TRUE(fill.Fill(bitmap.Canvas(), Rect(1, 0, 5, 2), clLime));
  EXPECT_TRUE(PictureIs(bitmap, kLegend, {".URUR", ".RURU"}, "fill_pattern"));
}

TEST(TZKTFillObject, GradientFillIsTheGradientPainter) {
  for (bool throughBitmap : {true, false}) {
    TZKTFillObject fill;
    fill.SetStyle(sfGradient);
    fill.Gradient().SetStyle(gstHorizontal);
    fill.Gradient().SetColor(clRed);
    fill.Gradient().SetEndColor(clBlue);
    fill.Gradient().SetColorCount(4);
    // The second pass replaces the default options with foFillInner; the pixels must match the
    // direct gradient painter either way.
    if (!throughBitmap) fill.SetOptions({foFillInner});
    TBitmap filled, painted;
    Blank(filled, 9, 3, clWhite);
    Blank(painted, 9, 3, clWhite);
    EXPECT_TRUE(fill.Fill(filled.Canvas(), Rect(1, 1, 9, 3), clLime));
    // The reference image is drawn straight from the gradient's colour table over the same
    // rectangle.
    ZKTFillGradient(painted.Canvas(), Rect(1, 1, 9, 3), gstHorizontal, 0, 0, nullptr, fill.Gradient().Colors());
    EXPECT_EQ(filled.Pixels().Bits()[0], painted.Pixels().Bits()[0]);
    EXPECT_TRUE(std::equal(filled.Pixels().Bits(), filled.Pixels().Bits() + filled.Pixels().BitsSize(),
                           painted.Pixels().Bits()))
        << throughBitmap;
  }
}

TEST(TZKTFillObject, FillClippedStaysInsideItsRectangle) {
  TZKTFillObject fill;
  fill.SetStyle(sfBitmap);
  fill.SetTileMode(tmNone);
  Blank(fill.Bitmap(), 4, 1, clRed);
  TBitmap bitmap;
  Blank(bitmap, 6, 1, clWhite);
  // A picture wider than the rectangle, and the clip shifted right by 1.
  fill.SetOptions({});
  // The clip window is the rectangle moved right by the last argument, so it covers columns 2 and
  // 3. Only those columns of the 4-pixel red picture show.
  EXPECT_TRUE(fill.FillClipped(bitmap.Canvas(), Rect(1, 0, 3, 1), clLime, 1));
  EXPECT_TRUE(PictureIs(bitmap, kLegend, {"..RR.."}, "fill_clipped"));
  // The clip is gone afterwards.
  fill.Fill(bitmap.Canvas(), Rect(1, 0, 3, 1), clLime);
  // Plain Fill then draws the whole 4-pixel picture from column 1, past the rectangle's right
  // edge, so no clip from FillClipped is left on the canvas.
  EXPECT_TRUE(PictureIs(bitmap, kLegend, {".RRRR."}, "fill_unclipped"));
}

TEST(TZKTFillObject, OneChangePerSetterAndPerAssign) {
  TZKTFillObject source, target;
  int changes = 0;
  // Changes to the nested brush and gradient also reach the target's OnChange.
  target.OnChange = [&](TObject*) { ++changes; };
  target.Brush().SetColor(clRed);
  EXPECT_EQ(changes, 1);
  target.Gradient().SetColor(clLime);
  EXPECT_EQ(changes, 2);
  target.SetOffsetX(0);  // unchanged: no report
  EXPECT_EQ(changes, 2);
  source.SetStyle(sfGradient);
  source.SetTileMode(tmStretch);
  source.SetAlignment(agCenter);
  source.SetOffsetY(4);
  source.Brush().SetColor(clYellow);
  Picture(source.Bitmap());
  // Assign copies style, tile mode, alignment, offset, brush and bitmap, yet raises only one
  // change report.
  target.Assign(&source);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(target.Style(), sfGradient);
  EXPECT_EQ(target.TileMode(), tmStretch);
  EXPECT_EQ(target.Alignment(), agCenter);
  EXPECT_EQ(target.OffsetY(), 4);
  EXPECT_EQ(target.Brush().Color(), clYellow);
  EXPECT_EQ(target.Bitmap().Width(), 2);
}

}  // namespace
}  // namespace qf
