#include <gtest/gtest.h>

#include "tests/ui/PixelPicture.h"
#include "ui/ZKTUtils.h"

namespace qf {
namespace {

using testing_ui::Blank;
using testing_ui::Legend;
using testing_ui::PictureIs;

// Edge colours of the classic scheme: highlight, 3D light, shadow, dark shadow.
const Legend kLegend{{clYellow, '.'},
                     {ColorToRGB(clBtnHighlight), 'H'},
                     {ColorToRGB(cl3DLight), 'L'},
                     {ColorToRGB(clBtnShadow), 'S'},
                     {ColorToRGB(cl3DDkShadow), 'D'}};

struct BorderCase {
  TZKTBorderStyle style;
  TRect inside;
  std::vector<std::string> picture;
};

// Each edge layer paints its top and left sides, then its bottom and right
// sides, so the top-right and bottom-left corners take the second colour.
TEST(ZKTDrawBorder, EachStyleIsItsSequenceOfEdges) {
  const BorderCase cases[] = {
      {lsNone, {0, 0, 6, 5}, {"......", "......", "......", "......", "......"}},
      // Soft sunken outer is dark shadow; the raised outer bottom-right is dark shadow too.
      {lsSingle, {1, 1, 6, 5}, {"DDDDDD", "D....D", "D....D", "D....D", "DDDDDD"}},
      {lsLowered, {2, 2, 4, 3}, {"DDDDDH", "DSSSLH", "DS..LH", "DLLLLH", "HHHHHH"}},
      {lsRaised, {2, 2, 4, 3}, {"HHHHHD", "HLLLSD", "HL..SD", "HSSSSD", "DDDDDD"}},
      {lsRaisedspb, {1, 1, 4, 3}, {"HHHHHD", "H...SD", "H...SD", "HSSSSD", "DDDDDD"}},
      {lsLoweredspb, {2, 2, 5, 4}, {"SSSSSH", "SDDDDH", "SD...H", "SD...H", "HHHHHH"}},
      // The edges of lsRaisedspb, and the inside one pixel in from the top and left.
      {lsRaisedExt, {2, 2, 4, 3}, {"HHHHHD", "H...SD", "H...SD", "HSSSSD", "DDDDDD"}},
      {lsLoweredExt, {2, 2, 4, 3}, {"SSSSSH", "SDDDDH", "SD...H", "SD...H", "HHHHHH"}},
      {lsFrameInset, {2, 2, 4, 3}, {"SSSSSH", "SHHHSH", "SH..SH", "SSSSSH", "HHHHHH"}},
      {lsFrameOffset, {2, 2, 4, 3}, {"HHHHHS", "HSSSHS", "HS..HS", "HHHHHS", "SSSSSS"}},
      // The outer edge on the right and bottom only, then the inner edge all
      // round, one pixel in from the top and left: two pixels a side.
      {lsWindowBorder, {2, 2, 4, 3}, {".....D", ".HHHSD", ".H..SD", ".SSSSD", "DDDDDD"}},
      {lsSingleRaised, {1, 1, 5, 4}, {"HHHHHS", "H....S", "H....S", "H....S", "SSSSSS"}},
      {lsSingleLowered, {1, 1, 5, 4}, {"SSSSSH", "S....H", "S....H", "S....H", "HHHHHH"}},
      {lsDoubleRaised, {2, 2, 4, 3}, {"HHHHHS", "HHHHSS", "HH..SS", "HSSSSS", "SSSSSS"}},
      {lsDoubleLowered, {2, 2, 4, 3}, {"SSSSSH", "SSSSHH", "SS..HH", "SHHHHH", "HHHHHH"}},
      // A style the library does not have draws nothing.
      {static_cast<TZKTBorderStyle>(lsDoubleLowered + 1),
       {0, 0, 6, 5},
       {"......", "......", "......", "......", "......"}},
  };
  for (const BorderCase& c : cases) {
    TBitmap bitmap;
    Blank(bitmap, 6, 5, clYellow);
    TRect r = Rect(0, 0, 6, 5);
    EXPECT_TRUE(ZKTDrawBorder(bitmap.Canvas(), r, c.style, 0)) << c.style;
    EXPECT_TRUE(PictureIs(bitmap, kLegend, c.picture, "border_" + std::to_string(c.style)));
    EXPECT_EQ(r.left, c.inside.left) << c.style;
    EXPECT_EQ(r.top, c.inside.top) << c.style;
    EXPECT_EQ(r.right, c.inside.right) << c.style;
    EXPECT_EQ(r.bottom, c.inside.bottom) << c.style;
  }
}

TEST(ZKTDrawBorder, ExtraFlagsReachTheEdges) {
  // BF_MIDDLE fills the inside with the button face.
  TBitmap bitmap;
  Blank(bitmap, 4, 3, clYellow);
  TRect r = Rect(0, 0, 4, 3);
  ZKTDrawBorder(bitmap.Canvas(), r, lsSingleLowered, 0x0800);
  Legend legend = kLegend;
  legend[ColorToRGB(clBtnFace)] = 'F';  // the same colour as the 3D light in the classic scheme
  EXPECT_TRUE(PictureIs(bitmap, legend, {"SSSH", "SFFH", "HHHH"}, "border_middle"));
}

}  // namespace
}  // namespace qf
