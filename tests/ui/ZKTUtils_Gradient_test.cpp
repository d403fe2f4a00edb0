#include <gtest/gtest.h>

#include "tests/ui/PixelPicture.h"
#include "ui/ZKTUtils.h"

namespace qf {
namespace {

using testing_ui::Blank;
using testing_ui::Legend;
using testing_ui::PictureIs;
using testing_ui::PictureOf;

const TColor kColours[] = {clRed, clLime, clBlue, clYellow, clFuchsia};
const Legend kLegend{{clWhite, '.'}, {clRed, '0'}, {clLime, '1'}, {clBlue, '2'}, {clYellow, '3'}, {clFuchsia, '4'}};

std::vector<TColor> FirstColours(int n) { return std::vector<TColor>(kColours, kColours + n); }

struct GradientCase {
  const char* name;
  TZKTGradientStyle style;
  int colours;
  std::vector<std::string> picture;
};

// Bands and shapes by MulDiv (rounded half away from zero) of the step and
// the size. Shapes with the clear pen leave out their right and bottom pixel.
TEST(ZKTFillGradient, StepsOfEachStyle) {
  const GradientCase cases[] = {
      {"horizontal_1", gstHorizontal, 1, {"00000", "00000"}},
      // 5 x 1 / 2 = 2.5 rounds to 3.
      {"horizontal_2", gstHorizontal, 2, {"00011", "00011"}},
      // More colours than pixels: steps 0, 2 and 4 cover no column (0..0, 1..1, 2..2).
      {"horizontal_5_on_2", gstHorizontal, 5, {"13", "13"}},
      // Rows 0, 1..2, 3 (4 x 2 / 3 = 2.67 rounds to 3).
      {"vertical_3", gstVertical, 3, {"0000", "1111", "1111", "2222"}},
      {"vertical_5_on_2", gstVertical, 5, {"11", "33"}},
      // The corner cell grown by MulDiv(k + 1, 4, 2): the last colour fills the far side.
      {"top_left_2", gstTopLeft, 2, {"0011", "0011", "1111", "1111"}},
      {"top_right_2", gstTopRight, 2, {"1100", "1100", "1111", "1111"}},
      {"bottom_left_2", gstBottomLeft, 2, {"1111", "1111", "0011", "0011"}},
      {"bottom_right_2", gstBottomRight, 2, {"1111", "1111", "1100", "1100"}},
      // Five colours on 4 pixels: steps 1 and 2 both reach 2 pixels (MulDiv 1.6 and 2.4), step 1 is painted later and
      // wins.
      {"top_left_5_on_4", gstTopLeft, 5, {"0134", "1134", "3334", "4444"}},
      // Squares about the centre (3, 3): half-sizes 3, 2, 1; pixels cx - d .. cx + d.
      {"square_3", gstSquare, 3, {"222222", "211111", "210001", "210001", "210001", "211111"}},
      // The diagonal step 0 runs from (4, 0) to (0, 5): pixel centres with 5x + 4y < 15.5.
      {"top_left_diagonal_2", gstTopLeftDiagonal, 2, {"0000", "0001", "0011", "0111"}},
      {"top_right_diagonal_2", gstTopRightDiagonal, 2, {"0000", "1000", "1100", "1110"}},
  };
  for (const GradientCase& c : cases) {
    const int width = static_cast<int>(c.picture[0].size()), height = static_cast<int>(c.picture.size());
    TBitmap bitmap;
    Blank(bitmap, width + 2, height + 2, clWhite);
    ZKTFillGradient(bitmap.Canvas(), Rect(1, 1, width + 1, height + 1), c.style, 0, 0, nullptr,
                    FirstColours(c.colours));
    // Nothing outside the rectangle.
    std::vector<std::string> framed{std::string(width + 2, '.')};
    for (const std::string& row : c.picture) framed.push_back("." + row + ".");
    framed.push_back(std::string(width + 2, '.'));
    EXPECT_TRUE(PictureIs(bitmap, kLegend, framed, std::string("gradient_") + c.name));
  }
}

TEST(ZKTFillGradient, EveryStyleWithOneColourFillsTheRectangle) {
  for (int s = gstHorizontal; s <= gstTopRightDiagonal; ++s) {
    if (s == gstElliptic) continue;  // an ellipse leaves the corners
    TBitmap bitmap;
    Blank(bitmap, 7, 5, clWhite);
    ZKTFillGradient(bitmap.Canvas(), Rect(0, 0, 7, 5), static_cast<TZKTGradientStyle>(s), 0, 0, nullptr, {clRed});
    EXPECT_TRUE(
        PictureIs(bitmap, kLegend, std::vector<std::string>(5, "0000000"), "gradient_one_colour_" + std::to_string(s)));
  }
}

TEST(ZKTFillGradient, OffScreenGivesTheSamePicture) {
  for (int s = gstHorizontal; s <= gstTopRightDiagonal; ++s) {
    TBitmap direct, offScreen;
    Blank(direct, 12, 9, clWhite);
    Blank(offScreen, 12, 9, clWhite);
    const auto style = static_cast<TZKTGradientStyle>(s);
    ZKTFillGradient(direct.Canvas(), Rect(2, 1, 11, 8), style, 0, 0, nullptr, FirstColours(5));
    ZKTFillGradient(offScreen.Canvas(), Rect(2, 1, 11, 8), style, 0, kZKTGradientOffScreen, nullptr, FirstColours(5));
    EXPECT_EQ(PictureOf(direct, kLegend), PictureOf(offScreen, kLegend)) << s;
  }
}

TEST(ZKTFillGradient, ClipToTheShiftedRectangleThenRemoveTheClip) {
  TBitmap bitmap;
  Blank(bitmap, 6, 1, clWhite);
  // x shift 2 in the low half, y shift 0.
  ZKTFillGradient(bitmap.Canvas(), Rect(0, 0, 4, 1), gstHorizontal, 2, kZKTGradientClip, nullptr, {clRed});
  EXPECT_TRUE(PictureIs(bitmap, kLegend, {"..00.."}, "gradient_clip"));
  // A negative shift: -1 as a 16-bit half.
  ZKTFillGradient(bitmap.Canvas(), Rect(1, 0, 5, 1), gstHorizontal, 0xFFFF, kZKTGradientClip, nullptr, {clBlue});
  EXPECT_TRUE(PictureIs(bitmap, kLegend, {".222.."}, "gradient_clip_negative"));
  bitmap.Canvas().SetPixels(5, 0, clRed);
  EXPECT_EQ(bitmap.Canvas().Pixels(5, 0), clRed);
}

TEST(ZKTFillGradient, ARectangleTooLargeForABitmapIsPaintedInPlace) {
  TBitmap bitmap;
  Blank(bitmap, 4, 2, clWhite);
  ZKTFillGradient(bitmap.Canvas(), Rect(-100000, -100000, 100000, 100000), gstHorizontal, 0, kZKTGradientOffScreen,
                  nullptr, {clRed});
  EXPECT_TRUE(PictureIs(bitmap, kLegend, {"0000", "0000"}, "gradient_huge"));
}

TEST(ZKTFillGradient, NothingForNoColoursOrAnEmptyRectangle) {
  TBitmap bitmap;
  Blank(bitmap, 3, 1, clWhite);
  ZKTFillGradient(bitmap.Canvas(), Rect(0, 0, 3, 1), gstVertical, 0, 0, nullptr, {});
  ZKTFillGradient(bitmap.Canvas(), Rect(2, 0, 2, 1), gstVertical, 0, 0, nullptr, {clRed});
  ZKTFillGradient(bitmap.Canvas(), Rect(3, 1, 0, 0), gstSquare, 0, 0, nullptr, {clRed});
  EXPECT_TRUE(PictureIs(bitmap, kLegend, {"..."}, "gradient_nothing"));
}

}  // namespace
}  // namespace qf
