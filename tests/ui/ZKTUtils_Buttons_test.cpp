/*
 * Tests the user-button helpers: which button styles count as flat, where ZKTDrawUserButtonFrame
 * leaves the content rectangle for every style and state, and what it paints for chosen styles,
 * states, hover and option values. Each test blanks a bitmap, draws into its canvas and compares
 * the pixels with a character picture through a colour legend, or compares single pixels. The
 * frame tests share kLegend, which is defined between them.
 */
#include <gtest/gtest.h>

#include "tests/ui/PixelPicture.h"
#include "ui/ZKTUtils.h"

namespace qf {
namespace {

using testing_ui::Blank;
using testing_ui::Legend;
using testing_ui::PictureIs;

// Walks every style value from ubsWin31 to ubsWin40Ext and expects exactly the six listed styles
// to report flat; the streamed s names the failing style value.
TEST(ZKTIsFlatUserStyle, TheSixFlatStyles) {
  for (int s = ubsWin31; s <= ubsWin40Ext; ++s) {
    const auto style = static_cast<TZKTUserButtonStyle>(s);
    const bool flat = style == ubsTarvelFlat || style == ubsFlat || style == ubsFlatUnColored ||
                      style == ubsNavigator || style == ubsExplorer || style == ubsExplorerColored;
    EXPECT_EQ(ZKTIsFlatUserStyle(style), flat) << s;
  }
}

// For every style and states 0 to 8, the rectangle (2, 1, 20, 16) must come back inset by three on
// each side, (5, 4, 17, 13), and shifted one pixel right and down when pressed.
TEST(ZKTDrawUserButtonFrame, ContentRectangleThreeInAndMovedWhenPressed) {
  for (int s = ubsWin31; s <= ubsWin40Ext; ++s)
    for (int state = 0; state < 9; ++state) {
      TBitmap bitmap;
      Blank(bitmap, 20, 16, clWhite);
      TRect r = Rect(2, 1, 20, 16);
      EXPECT_TRUE(
          ZKTDrawUserButtonFrame(bitmap.Canvas(), false, r, clBtnFace, 0, state, static_cast<TZKTUserButtonStyle>(s)));
      // Only states 3, 4, 6 and 7 count as pressed; states 5 and 8 leave the content where it is.
      const bool down = state == 3 || state == 4 || state == 6 || state == 7;
      const int d = down ? 1 : 0;
      EXPECT_TRUE(r == Rect(5 + d, 4 + d, 17 + d, 13 + d)) << s << " " << state;
    }
}

// Yellow face; the classic edge colours.
const Legend kLegend{{clYellow, '.'},
                     {clWhite, 'H'},
                     {ColorToRGB(clBtnShadow), 'S'},
                     {ColorToRGB(cl3DDkShadow), 'D'},
                     {clBlack, 'B'},
                     {RGB(49, 105, 198), 'o'},
                     {RGB(198, 211, 239), 'h'},
                     {clRed, 'r'},
                     {ColorToRGB(cl3DLight), 'L'}};

// Red marks pixels the frame left alone, so the all-red ubsOfficeTransp picture means nothing was
// painted; options 0x0C and 0x20 are raw values that select the sunken and default looks named by
// their cases.
TEST(ZKTDrawUserButtonFrame, FacesByStyleAndState) {
  struct Case {
    const char* name;
    TZKTUserButtonStyle style;
    int state;
    bool over;
    unsigned options;
    std::vector<std::string> picture;
  } cases[] = {
      {"win40_up", ubsWin40, 0, false, 0, {"HHHHHD", "H...SD", "H...SD", "HSSSSD", "DDDDDD"}},
      // Pressed (state 4, no dither): a black frame with a mid-grey one inside.
      {"win40_down", ubsWin40, 4, false, 0, {"BBBBBB", "BSSSSB", "BS..SB", "BSSSSB", "BBBBBB"}},
      {"win40_3d_down_sunken", ubsWin40, 4, false, 0x0C, {"SSSSSH", "SDDDLH", "SD..LH", "SLLLLH", "HHHHHH"}},
      // Default button: a window-frame rectangle, then the raised frame inside it.
      {"win40_default", ubsWin40, 0, false, 0x20, {"BBBBBB", "BHHHDB", "BHSSDB", "BDDDDB", "BBBBBB"}},
      {"office_over", ubsOffice, 0, true, 0, {"oooooo", "ohhhho", "ohhhho", "ohhhho", "oooooo"}},
      {"office_transparent", ubsOfficeTransp, 0, false, 0, {"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr"}},
      {"flat", ubsFlat, 0, false, 0, {"......", "......", "......", "......", "......"}},
      {"flat_over", ubsFlat, 0, true, 0, {"HHHHHS", "H....S", "H....S", "H....S", "SSSSSS"}},
      {"flat_down", ubsFlat, 4, false, 0, {"SSSSSH", "S....H", "S....H", "S....H", "HHHHHH"}},
  };
  for (const Case& c : cases) {
    TBitmap bitmap;
    Blank(bitmap, 6, 5, clRed);
    TRect r = Rect(0, 0, 6, 5);
    // The return value is not checked here; only the pixels matter.
    ZKTDrawUserButtonFrame(bitmap.Canvas(), c.over, r, clYellow, c.options, c.state, c.style);
    EXPECT_TRUE(PictureIs(bitmap, kLegend, c.picture, std::string("button_") + c.name));
  }
}

// State 3 on a flat style fills the inside with a checkerboard of face and white; the test pins
// only the alternation, not which pixel takes which colour.
TEST(ZKTDrawUserButtonFrame, PressedStateThreeIsDithered) {
  TBitmap bitmap;
  Blank(bitmap, 8, 8, clRed);
  TRect r = Rect(0, 0, 8, 8);
  ZKTDrawUserButtonFrame(bitmap.Canvas(), false, r, clYellow, 0, 3, ubsFlat);
  // Inside the sunken edge, yellow and white alternate.
  EXPECT_NE(bitmap.Canvas().Pixels(3, 3), bitmap.Canvas().Pixels(4, 3));
  EXPECT_EQ(bitmap.Canvas().Pixels(3, 3), bitmap.Canvas().Pixels(4, 4));
  for (TColor c : {bitmap.Canvas().Pixels(3, 3), bitmap.Canvas().Pixels(4, 3)})
    EXPECT_TRUE(c == clYellow || c == clWhite);
}

}  // namespace
}  // namespace qf
