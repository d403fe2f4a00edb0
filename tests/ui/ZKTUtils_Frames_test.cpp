/*
 * Tests the frame helpers: ZKTDrawBevel over styles and widths and its refusals,
 * ZKTDrawShadowFrame with and without corners, ZKTDrawArrow enabled, disabled and out of its size
 * range, and ZKTBorderWidth for each border style. Bevels are drawn with blue and red, which
 * kBevelLegend shows as 'S' and 'L', so each band reveals which colour it took. Each drawing test
 * blanks a fresh bitmap, draws, compares it with a character picture and checks how far the passed
 * rectangle was shrunk.
 */
#include <gtest/gtest.h>

#include "tests/ui/PixelPicture.h"
#include "ui/ZKTUtils.h"

namespace qf {
namespace {

using testing_ui::Blank;
using testing_ui::Legend;
using testing_ui::PictureIs;

// Light red, shadow blue, so that every band shows which colour it took.
const Legend kBevelLegend{{clWhite, '.'}, {clRed, 'L'}, {clBlue, 'S'}, {clBlack, 'B'}};

// One bevel case: the name labels failures and the saved picture, and inside is the rectangle
// expected once the call has shrunk r.
struct BevelCase {
  const char* name;
  TZKTBevelStyle style;
  int width;
  TRect inside;
  std::vector<std::string> picture;
};

TEST(ZKTDrawBevel, PaintsEachStyleAndShrinksTheRectangle) {
  const BevelCase cases[] = {
      // One pixel: the right and bottom line comes last and owns both far corners.
      {"lowered_1",
       bvLowered,
       1,
       {1, 1, 7, 6},
       {"SSSSSSSL", "S......L", "S......L", "S......L", "S......L", "S......L", "LLLLLLLL"}},
      {"raised_1",
       bvRaised,
       1,
       {1, 1, 7, 6},
       {"LLLLLLLS", "L......S", "L......S", "L......S", "L......S", "L......S", "SSSSSSSS"}},
      {"normal_1",
       bvNormal,
       1,
       {1, 1, 7, 6},
       {"BBBBBBBB", "B......B", "B......B", "B......B", "B......B", "B......B", "BBBBBBBB"}},
      // Wider bands meet on a mitre through the pixel centres; those pixels go to the top-left band.
      {"raised_2",
       bvRaised,
       2,
       {2, 2, 6, 5},
       {"LLLLLLLL", "LLLLLLLS", "LL....SS", "LL....SS", "LL....SS", "LLSSSSSS", "LSSSSSSS"}},
      {"lowered_3",
       bvLowered,
       3,
       {3, 3, 5, 4},
       {"SSSSSSSS", "SSSSSSSL", "SSSSSSLL", "SSS..LLL", "SSSLLLLL", "SSLLLLLL", "SLLLLLLL"}},
      // Frame styles: Width frames of the far colour one pixel in, then of the near colour, and one pixel more inside.
      {"frame_lowered_1",
       bvFrameLowered,
       1,
       {2, 2, 6, 5},
       {"SSSSSSS.", "SLLLLLSL", "SL....SL", "SL....SL", "SL....SL", "SSSSSSSL", ".LLLLLLL"}},
      {"frame_raised_2",
       bvFrameRaised,
       2,
       {3, 3, 5, 4},
       {"LLLLLLL.", "LSSSSLLS", "LSSSSLSS", "LSS..LLS", "LLLLLLLS", "LLSLLLLS", ".SSSSSSS"}},
  };
  // Plain bevels shrink r by the width on each side, so raised width 2 turns (0, 0, 8, 7) into (2,
  // 2, 6, 5); frame styles shrink by width + 1, so width 2 gives (3, 3, 5, 4).
  for (const BevelCase& c : cases) {
    TBitmap bitmap;
    Blank(bitmap, 8, 7, clWhite);
    TRect r = Rect(0, 0, 8, 7);
    // A true return is expected whenever something was drawn.
    EXPECT_TRUE(ZKTDrawBevel(bitmap.Canvas(), r, c.style, c.width, clBlue, clRed)) << c.name;
    EXPECT_TRUE(PictureIs(bitmap, kBevelLegend, c.picture, std::string("bevel_") + c.name));
    EXPECT_EQ(r.left, c.inside.left) << c.name;
    EXPECT_EQ(r.top, c.inside.top) << c.name;
    EXPECT_EQ(r.right, c.inside.right) << c.name;
    EXPECT_EQ(r.bottom, c.inside.bottom) << c.name;
  }
}

// No bevel, a shadow bevel, width 0 and width -1 must each return false, leave r.right at 4 and
// keep the bitmap white.
TEST(ZKTDrawBevel, NothingForNoBevelAShadowOrWidthZero) {
  const std::pair<TZKTBevelStyle, int> cases[] = {{bvNone, 2}, {bvShadow, 2}, {bvRaised, 0}, {bvFrameLowered, -1}};
  for (auto [style, width] : cases) {
    TBitmap bitmap;
    Blank(bitmap, 4, 4, clWhite);
    TRect r = Rect(0, 0, 4, 4);
    EXPECT_FALSE(ZKTDrawBevel(bitmap.Canvas(), r, style, width, clBlue, clRed));
    EXPECT_EQ(r.right, 4);
    EXPECT_TRUE(PictureIs(bitmap, kBevelLegend, {"....", "....", "....", "...."}, "bevel_none"));
  }
}

// The 6 x 5 rectangle gives two columns and two rows to the blue shadow and one pixel a side to
// the black frame, leaving (1, 1, 3, 2); the squares beside the shadow take yellow, or stay white
// when noCorners is set.
TEST(ZKTDrawShadowFrame, ShadowRightAndBelowCornersInTheBackColourThenTheFrame) {
  const Legend legend{{clWhite, '.'}, {clBlack, 'F'}, {clBlue, 'S'}, {clYellow, 'K'}};
  struct Case {
    bool noCorners;
    std::vector<std::string> picture;
  } cases[] = {
      {false, {"FFFFKK", "F..FKK", "FFFFSS", "KKSSSS", "KKSSSS"}},
      {true, {"FFFF..", "F..F..", "FFFFSS", "..SSSS", "..SSSS"}},
  };
  for (const Case& c : cases) {
    TBitmap bitmap;
    Blank(bitmap, 6, 5, clWhite);
    TRect r = Rect(0, 0, 6, 5);
    EXPECT_TRUE(ZKTDrawShadowFrame(bitmap.Canvas(), r, clBlack, c.noCorners, 1, 2, clYellow, clBlue));
    EXPECT_TRUE(PictureIs(bitmap, legend, c.picture, c.noCorners ? "shadow_frame_no_corners" : "shadow_frame"));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 2);
  }
}

// Arrows are drawn at (1, 1); size 3 gives rows of 5, 3 and 1 pixels, while sizes 1 and 16 draw
// nothing at all.
TEST(ZKTDrawArrow, TrianglesDownAndUpAndTheDisabledPair) {
  const Legend legend{{clWhite, 'H'}, {clBlack, 'A'}, {ColorToRGB(clBtnFace), '.'}, {ColorToRGB(clGrayText), 'G'}};
  struct Case {
    const char* name;
    bool enabled, down;
    int size;
    std::vector<std::string> picture;
  } cases[] = {
      {"down_3", true, true, 3, {".......", ".AAAAA.", "..AAA..", "...A...", "......."}},
      {"up_3", true, false, 3, {".......", "..A....", ".AAA...", "AAAAA..", "......."}},
      // Disabled: the highlight copy one pixel right and down shows from under the grey one.
      {"disabled_down_2", false, true, 2, {".......", ".GGG...", "..GHH..", "...H...", "......."}},
      {"too_small", true, true, 1, {".......", ".......", ".......", ".......", "......."}},
      {"too_large", true, true, 16, {".......", ".......", ".......", ".......", "......."}},
  };
  // The face colour is the background, so '.' marks every pixel the arrow left untouched.
  for (const Case& c : cases) {
    TBitmap bitmap;
    Blank(bitmap, 7, 5, clBtnFace);
    ZKTDrawArrow(bitmap.Canvas(), 1, 1, c.enabled, c.down, clBlack, c.size);
    EXPECT_TRUE(PictureIs(bitmap, legend, c.picture, std::string("arrow_") + c.name));
  }
}

// lsNone is 0, the three single styles are 1, and each of the eleven other styles is 2.
TEST(ZKTBorderWidth, OneForTheSingleStylesTwoForTheRest) {
  EXPECT_EQ(ZKTBorderWidth(lsNone), 0);
  for (TZKTBorderStyle s : {lsSingle, lsSingleRaised, lsSingleLowered}) EXPECT_EQ(ZKTBorderWidth(s), 1) << s;
  for (TZKTBorderStyle s : {lsLowered, lsRaised, lsRaisedspb, lsLoweredspb, lsRaisedExt, lsLoweredExt, lsFrameInset,
                            lsFrameOffset, lsWindowBorder, lsDoubleRaised, lsDoubleLowered})
    EXPECT_EQ(ZKTBorderWidth(s), 2) << s;
}

}  // namespace
}  // namespace qf
