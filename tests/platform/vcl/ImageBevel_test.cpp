// The image and the bevel: where the picture lands, clicks, the lines a
// bevel draws, and both read from a form resource.
#include <memory>
#include <string>

#include "platform/rtl/FormResource.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

TEST_F(ControlsTest, AnImagePlacesItsPictureAndTakesClicks) {
  struct Case {
    const char* name;
    bool stretch, center;
    TPoint red, white;  // inside the picture, outside it (form coordinates)
  };
  // A 10 x 10 red picture in a 40 x 40 image at (20, 20) on a white form.
  const Case cases[] = {
      {"top left", false, false, {22, 22}, {50, 50}},
      {"centred", false, true, {40, 40}, {22, 22}},
      {"stretched", true, false, {57, 57}, {62, 62}},
  };
  // The red square covers (20,20)-(30,30) at top left, (35,35)-(45,45) centred in the 40 x 40
  // image, and (20,20)-(60,60) stretched. (62,62) is just outside the image.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = NewForm(100, 100);
    form->SetColor(clWhite);
    TImage image(nullptr);
    image.SetParent(form.get());
    image.SetBounds(20, 20, 40, 40);
    image.SetStretch(c.stretch);
    image.SetCenter(c.center);
    TBitmap& bitmap = image.Picture().Bitmap();
    bitmap.SetSize(10, 10);
    bitmap.Canvas().Brush().SetColor(clRed);
    bitmap.Canvas().FillRect(Rect(0, 0, 10, 10));
    image.PictureChanged();
    int clicks = 0;
    image.OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    Pump();
    EXPECT_EQ(session->Pixel(form->Handle(), c.red.x, c.red.y), static_cast<COLORREF>(clRed));
    EXPECT_EQ(session->Pixel(form->Handle(), c.white.x, c.white.y), static_cast<COLORREF>(clWhite));
    // (58,58) lies inside the image in every case, even where the picture does not cover it, so
    // the image takes the click wherever its picture sits.
    session->Click(form->Handle(), 58, 58);
    Pump();
    EXPECT_EQ(clicks, 1);
  }
}

TEST_F(ControlsTest, ABevelDrawsItsLineOrFrame) {
  // Expected bevel colours come from the system colours, not fixed values.
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  struct Case {
    const char* name;
    TBevelShape shape;
    TBevelStyle style;
    TPoint first, second;  // two pixels of the bevel (form coordinates)
    COLORREF firstColor, secondColor;
  };
  // The bevel covers (10, 10)-(90, 50).
  const Case cases[] = {
      {"lowered top line", bsTopLine, bsLowered, {50, 10}, {50, 11}, shadow, light},
      {"raised top line", bsTopLine, bsRaised, {50, 10}, {50, 11}, light, shadow},
      {"lowered bottom line", bsBottomLine, bsLowered, {50, 48}, {50, 49}, shadow, light},
      {"lowered left line", bsLeftLine, bsLowered, {10, 30}, {11, 30}, shadow, light},
      {"lowered box", bsBox, bsLowered, {50, 10}, {50, 49}, shadow, light},
      {"raised box", bsBox, bsRaised, {50, 10}, {50, 49}, light, shadow},
  };
  // Bounds (10,10) with size 80 x 40 cover (10,10)-(90,50): the top line is rows 10 and 11, the
  // bottom line rows 48 and 49, the left line columns 10 and 11, and a box spans rows 10 to 49.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = NewForm(100, 60);
    form->SetColor(clWhite);
    TBevel bevel(nullptr);
    bevel.SetParent(form.get());
    bevel.SetBounds(10, 10, 80, 40);
    bevel.SetShape(c.shape);
    bevel.SetStyle(c.style);
    form->Show();
    Pump();
    EXPECT_EQ(session->Pixel(form->Handle(), c.first.x, c.first.y), c.firstColor);
    EXPECT_EQ(session->Pixel(form->Handle(), c.second.x, c.second.y), c.secondColor);
    // The centre (50,30) is never painted by any shape.
    EXPECT_EQ(session->Pixel(form->Handle(), 50, 30), static_cast<COLORREF>(clWhite)) << "a bevel is see-through";
  }
}

// Every pixel of each shape on a small bevel: S shadow, L highlight, '.' the
// form showing through. A raised bevel is the lowered one with the two
// colours exchanged; corners go to the colour painted last.
TEST_F(ControlsTest, ABevelsShapesArePixelExact) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // A 6 x 5 bevel is small enough to check every pixel against the pictures below.
  constexpr int kWidth = 6, kHeight = 5;
  struct Case {
    const char* name;
    TBevelShape shape;
    const char* lowered[kHeight];
  };
  const Case cases[] = {
      {"box", bsBox, {"SSSSSL", "S....L", "S....L", "S....L", "LLLLLL"}},
      {"frame", bsFrame, {"SSSSS.", "SLLLLL", "SL..SL", "SLSSSL", ".LLLLL"}},
      {"top line", bsTopLine, {"SSSSSS", "LLLLLL", "......", "......", "......"}},
      {"bottom line", bsBottomLine, {"......", "......", "......", "SSSSSS", "LLLLLL"}},
      {"left line", bsLeftLine, {"SL....", "SL....", "SL....", "SL....", "SL...."}},
      {"right line", bsRightLine, {"....SL", "....SL", "....SL", "....SL", "....SL"}},
      {"spacer", bsSpacer, {"......", "......", "......", "......", "......"}},
  };
  for (const Case& c : cases)
    for (TBevelStyle style : {bsLowered, bsRaised}) {
      SCOPED_TRACE(std::string(c.name) + (style == bsRaised ? " raised" : " lowered"));
      auto form = NewForm(30, 30);
      // Green differs from both bevel colours, so a see-through pixel is told apart from a painted
      // one.
      form->SetColor(clGreen);  // neither bevel colour
      TBevel bevel(nullptr);
      bevel.SetParent(form.get());
      bevel.SetBounds(10, 10, kWidth, kHeight);
      bevel.SetShape(c.shape);
      bevel.SetStyle(style);
      form->Show();
      Pump();
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const char mark = c.lowered[y][x];
          COLORREF want = static_cast<COLORREF>(clGreen);
          // 'S' means shadow when lowered and light when raised, and 'L' the reverse. This is how
          // each case's single lowered picture serves both styles.
          if (mark != '.') want = (mark == 'S') == (style == bsLowered) ? shadow : light;
          EXPECT_EQ(session->Pixel(form->Handle(), 10 + x, 10 + y), want) << "at " << x << "," << y;
        }
    }
}

TEST_F(ControlsTest, AnImageAndABevelAreReadFromAFormResource) {
  auto form = NewForm();
  form->SetName("fmParts");
  // Reading into an existing form named fmParts creates the bevel and image as its children.
  const std::string text = R"(object fmParts: TForm
  object bvlLine: TBevel
    Left = 8
    Top = 60
    Width = 180
    Height = 2
    Shape = bsTopLine
    Style = bsRaised
  end
  object imgLogo: TImage
    Left = 8
    Top = 8
    Width = 48
    Height = 48
    Center = True
    Stretch = True
  end
end
)";
  ReadComponentFromText(form.get(), text, "fmParts");
  auto* bevel = dynamic_cast<TBevel*>(form->FindComponent("bvlLine"));
  auto* image = dynamic_cast<TImage*>(form->FindComponent("imgLogo"));
  ASSERT_NE(bevel, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(bevel->Shape(), bsTopLine);
  EXPECT_EQ(bevel->Style(), bsRaised);
  EXPECT_TRUE(image->Center());
  EXPECT_TRUE(image->Stretch());
  // Left 8, Top 8, Width 48, Height 48 give the rect (8,8)-(56,56).
  EXPECT_EQ(image->BoundsRect(), Rect(8, 8, 56, 56));
}

}  // namespace
}  // namespace qf::controlstest
