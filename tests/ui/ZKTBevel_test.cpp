/*
 * Checks the bevel's geometry and painting. A table of settings per mode compares FrameWidth and
 * the four insets of ClientRect on a 40 x 30 rectangle, and also checks that Paint returns that
 * same client rectangle. Pixel tests paint into small blank bitmaps and compare them through
 * PictureIs with a legend of colours to letters. The remaining tests cover setters that refuse
 * widths out of range without firing OnChange, Assign copying every setting with a single
 * notification, and the summary text each mode gives.
 */
#include "ui/ZKTBevel.h"

#include <gtest/gtest.h>

#include "tests/ui/PixelPicture.h"

namespace qf {
namespace {

using testing_ui::Blank;
using testing_ui::Legend;
using testing_ui::PictureIs;

// How far the client rectangle lies inside the outer rectangle on each side.
struct Sides {
  int left, top, right, bottom;
};

// Subtracts the client edges from the outer ones: left and top from the client's start, right and
// bottom back from the outer edge. A frame of 7 all round on the default 40 x 30 gives a client of
// (7, 7, 33, 23) and so {7, 7, 7, 7}.
Sides Inset(const TZKTBevel& bevel, const TRect& r = Rect(0, 0, 40, 30)) {
  const TRect c = bevel.ClientRect(r);
  return {c.left - r.left, c.top - r.top, r.right - c.right, r.bottom - c.bottom};
}

// Each case starts from a fresh bevel, applies its setters through set, then expects a frame width
// and per-side insets.
TEST(TZKTBevel, FrameWidthAndClientRectangleByMode) {
  struct Case {
    const char* name;
    std::function<void(TZKTBevel&)> set;
    int width;
    Sides inset;
  } cases[] = {
      {"default", [](TZKTBevel&) {}, 0, {0, 0, 0, 0}},
      {"widths without styles",
       [](TZKTBevel& b) {
         // The range test shows the default widths are already 1 while the default frame is 0.
         // Setting widths alone, with no style chosen, still leaves the frame at 0.
         b.SetWidthInner(0);
         b.SetWidthOuter(0);
       },
       0,
       {0, 0, 0, 0}},
      {"raised 2, border 3, frame lowered 1",
       [](TZKTBevel& b) {
         b.SetStyleOuter(bvRaised);
         b.SetWidthOuter(2);
         b.SetBorderWidth(3);
         b.SetStyleInner(bvFrameLowered);
         b.SetWidthInner(1);
       },
       7,
       {7, 7, 7, 7}},
      {"border and inner border",
       [](TZKTBevel& b) {
         // The border and the inner border add up: 2 + 3 gives 5 on every side.
         b.SetBorderWidth(2);
         b.SetBorderInnerWidth(3);
       },
       5,
       {5, 5, 5, 5}},
      // The shadow lies right and below: those sides move in by the shadow depth too.
      {"shadow",
       [](TZKTBevel& b) {
         // FrameWidth reports only the all-round part, 3. The right and bottom insets are 3 more
         // than the left and top, which equals the outer width set here.
         b.SetStyleOuter(bvShadow);
         b.SetWidthOuter(3);
         b.SetWidthInner(1);
         b.SetBorderWidth(2);
       },
       3,
       {3, 3, 6, 6}},
      {"standard lowered with border",
       [](TZKTBevel& b) {
         // Against the next case, lsLowered with a border of 1 gives 3, while the default single
         // lowered line gives 1.
         b.SetMode(bmStandard);
         b.SetStandardStyle(lsLowered);
         b.SetBorderWidth(1);
       },
       3,
       {3, 3, 3, 3}},
      {"standard default (single lowered)", [](TZKTBevel& b) { b.SetMode(bmStandard); }, 1, {1, 1, 1, 1}},
      {"edge on the bottom only",
       [](TZKTBevel& b) {
         // An edge takes 2 and only on the chosen sides, so only the bottom inset moves in.
         b.SetMode(bmEdge);
         b.SetBorderSides({fsBottom});
       },
       2,
       {0, 0, 0, 2}},
      {"edge on left and top with border",
       [](TZKTBevel& b) {
         // The border width applies all round, while the edge adds 2 only on left and top: 2 + 1 =
         // 3 there and 1 on the right and bottom.
         b.SetMode(bmEdge);
         b.SetBorderSides({fsLeft, fsTop});
         b.SetBorderWidth(1);
       },
       3,
       {3, 3, 1, 1}},
      {"edge without sides",
       [](TZKTBevel& b) {
         // With no sides chosen the edge takes nothing, so both the frame and the insets are 0.
         b.SetMode(bmEdge);
         b.SetBorderSides({});
       },
       0,
       {0, 0, 0, 0}},
      {"windows", [](TZKTBevel& b) { b.SetMode(bmWindows); }, 2, {2, 2, 2, 2}},
      {"flat windows",
       [](TZKTBevel& b) {
         // A flat Windows frame takes no room, against 2 for the plain Windows mode.
         b.SetMode(bmWindows);
         b.SetFlatWindowsFrame(true);
       },
       0,
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TZKTBevel bevel;
    c.set(bevel);
    EXPECT_EQ(bevel.FrameWidth(), c.width) << c.name;
    const Sides s = Inset(bevel);
    EXPECT_EQ(s.left, c.inset.left) << c.name;
    EXPECT_EQ(s.top, c.inset.top) << c.name;
    EXPECT_EQ(s.right, c.inset.right) << c.name;
    EXPECT_EQ(s.bottom, c.inset.bottom) << c.name;
    // Painting gives the same client rectangle.
    TBitmap bitmap;
    Blank(bitmap, 40, 30, clWhite);
    // Paint returns the client rectangle it leaves inside the frame. It must equal ClientRect, or
    // layout and painting would disagree about where content goes.
    const TRect painted = bevel.Paint(bitmap.Canvas(), Rect(0, 0, 40, 30));
    const TRect client = bevel.ClientRect(Rect(0, 0, 40, 30));
    EXPECT_TRUE(painted == client) << c.name;
  }
}

// With the default settings the frame is 0, so painting must not touch a single pixel.
TEST(TZKTBevel, ADefaultBevelPaintsNothing) {
  TZKTBevel bevel;
  TBitmap bitmap;
  Blank(bitmap, 3, 2, clWhite);
  bevel.Paint(bitmap.Canvas(), Rect(0, 0, 3, 2));
  EXPECT_TRUE(PictureIs(bitmap, {{clWhite, '.'}}, {"...", "..."}, "bevel_default"));
}

// On 8 x 7 the picture expected is: the raised outer line (L on top and left, S on right and
// bottom), then a black border ring of 1, then the lowered inner line (S top and left, L bottom
// and right). That leaves a 2 x 1 client at (3, 3).
TEST(TZKTBevel, CustomFrameOuterBevelBorderInnerBevel) {
  TZKTBevel bevel;
  bevel.SetStyleOuter(bvRaised);
  bevel.SetStyleInner(bvLowered);
  bevel.SetBorderWidth(1);
  bevel.SetBorderColor(clBlack);
  bevel.SetLightColor(clRed);
  bevel.SetShadowColor(clBlue);
  const Legend legend{{clWhite, '.'}, {clRed, 'L'}, {clBlue, 'S'}, {clBlack, 'B'}};
  // With kZKTBevelNoBorderFill the border band keeps the white background, while the bevel lines
  // and the client rectangle stay the same.
  for (unsigned flags : {0u, kZKTBevelNoBorderFill}) {
    TBitmap bitmap;
    Blank(bitmap, 8, 7, clWhite);
    const TRect client = bevel.Paint(bitmap.Canvas(), Rect(0, 0, 8, 7), flags);
    const char b = flags ? '.' : 'B';
    const std::string border(6, b);
    EXPECT_TRUE(PictureIs(bitmap, legend,
                          {"LLLLLLLS", "L" + border + "S", std::string("L") + b + "SSSL" + b + "S",
                           std::string("L") + b + "S..L" + b + "S", std::string("L") + b + "LLLL" + b + "S",
                           "L" + border + "S", "SSSSSSSS"},
                          flags ? "bevel_custom_no_border" : "bevel_custom"));
    EXPECT_TRUE(client == Rect(3, 3, 5, 4));
  }
}

TEST(TZKTBevel, EdgeModeFillsTheBorderBandWithTheCanvasBrush) {
  TZKTBevel bevel;
  bevel.SetMode(bmEdge);
  bevel.SetEdgeStyle(etSunkenOuter);
  bevel.SetBorderSides({fsLeft, fsTop});
  bevel.SetBorderWidth(1);
  TBitmap bitmap;
  Blank(bitmap, 6, 5, clWhite);
  // Edge mode fills its border band with whatever brush the canvas carries, so the brush colour is
  // set before Paint.
  bitmap.Canvas().Brush().SetColor(clLime);
  const TRect client = bevel.Paint(bitmap.Canvas(), Rect(0, 0, 6, 5));
  // A sunken outer edge (shadow) on the left and top; the client area moves in by 2 on those
  // sides and by the border width all round, and the band up to it takes the brush.
  const Legend legend{{clWhite, '.'}, {clLime, 'g'}, {ColorToRGB(clBtnShadow), 'S'}};
  EXPECT_TRUE(PictureIs(bitmap, legend, {"SSSSSS", "Sggggg", "Sggggg", "Sgg..g", "Sggggg"}, "bevel_edge"));
  EXPECT_TRUE(client == Rect(3, 3, 5, 4));
}

// The expected ranges: an inner width of 50 is taken while 51 throws, and -1, 256 and -5 are
// refused for the other widths.
TEST(TZKTBevel, WidthsOutsideTheirRangeAreRefused) {
  TZKTBevel bevel;
  int changes = 0;
  bevel.OnChange = [&](TObject*) { ++changes; };
  const std::pair<void (TZKTBevel::*)(int), int> cases[] = {
      {&TZKTBevel::SetWidthInner, 51},
      {&TZKTBevel::SetWidthOuter, -1},
      {&TZKTBevel::SetBorderWidth, 256},
      {&TZKTBevel::SetBorderInnerWidth, -5},
  };
  // Each refused setter throws ERangeError and leaves its value and the change count as they were.
  for (auto [setter, value] : cases) EXPECT_THROW((bevel.*setter)(value), ERangeError) << value;
  EXPECT_EQ(bevel.WidthInner(), 1);
  EXPECT_EQ(bevel.WidthOuter(), 1);
  EXPECT_EQ(bevel.BorderWidth(), 0);
  EXPECT_EQ(changes, 0);
  bevel.SetWidthInner(50);
  EXPECT_EQ(bevel.WidthInner(), 50);
  EXPECT_EQ(changes, 1);
}

// One Assign fires OnChange exactly once, however many settings differ.
TEST(TZKTBevel, AssignCopiesEverythingAndReportsOnce) {
  TZKTBevel source, target;
  source.SetMode(bmStandard);
  source.SetStandardStyle(lsRaised);
  source.SetBorderWidth(4);
  source.SetBorderSides({fsTop});
  source.SetEdgeStyle(etBump);
  source.SetLightColor(clRed);
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  target.Assign(&source);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(target.Mode(), bmStandard);
  EXPECT_EQ(target.StandardStyle(), lsRaised);
  EXPECT_EQ(target.BorderSides(), TZKTFrameSides({fsTop}));
  EXPECT_EQ(target.EdgeStyle(), etBump);
  EXPECT_EQ(target.LightColor(), clRed);
  // 6 is the border of 4 plus 2 for lsRaised in standard mode, matching lsLowered's 2 in the mode
  // table.
  EXPECT_EQ(target.FrameWidth(), 6);
}

// GetSummary names only the mode, in braces.
TEST(TZKTBevel, SummaryNamesTheMode) {
  const std::pair<TZKTBevelMode, const char*> cases[] = {{bmCustom, "{Custom style}"},
                                                         {bmStandard, "{Standard style}"},
                                                         {bmEdge, "{Edged style}"},
                                                         {bmWindows, "{Windows style}"}};
  for (auto [mode, text] : cases) {
    TZKTBevel bevel;
    bevel.SetMode(mode);
    EXPECT_EQ(bevel.GetSummary(), text);
  }
}

}  // namespace
}  // namespace qf
