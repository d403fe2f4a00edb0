/*
 * Tests the speed button in two parts. The first part needs no window: it checks the theme class
 * and transparency tables per style, how switching style changes transparency, the csOpaque
 * control style and the glyph's auto-disabled look, how the drop-down combo part widens the
 * button, and how resource text that names the style property "Style" is read. The paint fixture
 * places the button at (20, 20) on a shown red form with a blue square glyph, so finding pure blue
 * pixels locates the glyph. Mouse input goes through the session in form coordinates, and each
 * step pumps the queue before pixels are read.
 */
#include "ui/ZKTSpeedButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/FormResource.h"
#include "tests/ui/BlueSquareGlyph.h"
#include "tests/ui/ZKTControlsFixture.h"

using namespace qf;

namespace {

// Each style maps to the theme class used to draw it and to whether it paints see-through.
TEST(ZKTButtonStyles, ThemeClassAndTransparency) {
  struct Case {
    TZKTUserButtonStyle style;
    std::string themeClass;
    bool transparent;
  } cases[] = {
      {ubsCombo, "COMBOBOX", false},         {ubsWin40, "BUTTON", false},        {ubsIntegrated, "BUTTON", true},
      {ubsExplorerColored, "TOOLBAR", true}, {ubsOfficeTransp, "TOOLBAR", true}, {ubsFlat, "TOOLBAR", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZKTButtonStyleThemeClass(c.style), c.themeClass) << c.style;
    EXPECT_EQ(ZKTButtonStyleTransparent(c.style), c.transparent) << c.style;
  }
}

}  // namespace

namespace zkttest {
namespace {

TEST(ZKTSpeedButton, StylesSwitchTransparencyAndTheGlyphsFlatLook) {
  TZKTSpeedButton button(nullptr);
  // Reads the csOpaque flag, which must follow transparency: set while opaque and cleared while
  // see-through.
  auto opaque = [&] { return button.ControlStyle().Contains(csOpaque); };
  EXPECT_TRUE(opaque());
  button.SetButtonStyle(ubsIntegrated);
  EXPECT_TRUE(button.Transparent());
  EXPECT_FALSE(opaque());
  button.SetButtonStyle(ubsOfficeTransp);  // from one see-through style to another
  EXPECT_TRUE(button.Transparent());
  button.SetButtonStyle(ubsWin40);  // leaving them makes it opaque again
  EXPECT_FALSE(button.Transparent());
  EXPECT_TRUE(opaque());
  // Transparency set by hand survives the switch to ubsWin31, a style that sets neither way.
  button.SetTransparent(true);  // a style that implies nothing keeps what it was given
  button.SetButtonStyle(ubsWin31);
  EXPECT_TRUE(button.Transparent());
  button.SetButtonStyle(ubsFlat);
  // Flat styles turn on the glyph's auto-disabled look and ubsExplorer turns it off again.
  EXPECT_TRUE(button.GlyphObject().AutoDisabled());
  button.SetButtonStyle(ubsExplorer);
  EXPECT_FALSE(button.GlyphObject().AutoDisabled());
}

TEST(ZKTSpeedButton, TheComboPartWidensTheButton) {
  TZKTSpeedButton button(nullptr);
  button.SetBounds(0, 0, 40, 20);
  button.SetDropDownCombo(true);
  // The combo part adds 12 pixels by default, so 40 becomes 52; a 20-pixel part makes it 60.
  EXPECT_EQ(button.Width(), 52);
  button.SetDropDownComboWidth(20);
  EXPECT_EQ(button.Width(), 60);
  EXPECT_EQ(button.ComboRect(), Rect(39, 0, 60, 20));  // one wider: ubsWin40's border is 2
  // Turning the combo off gives back the 40-pixel width and an empty ComboRect.
  button.SetDropDownCombo(false);
  EXPECT_EQ(button.Width(), 40);
  EXPECT_EQ(button.ComboRect(), Rect(0, 0, 0, 0));
  // The part width is clamped to 0..0x7FFF: -5 becomes 0 and INT_MAX becomes 0x7FFF.
  button.SetDropDownComboWidth(-5);  // no negative part
  EXPECT_EQ(button.DropDownComboWidth(), 0);
  button.SetDropDownComboWidth(2147483647);
  EXPECT_EQ(button.DropDownComboWidth(), 0x7FFF);
}

TEST(ZKTSpeedButton, OldFormsNameTheStyleStyle) {
  Application().Initialize();
  struct Case {
    const char* text;
    TZKTUserButtonStyle style;
    bool ctlXP;
  } cases[] = {
      {"Style = ubsFlat", ubsFlat, false},
      {"Style = ubsWinXPCombo", ubsCombo, true},
      {"ButtonStyle = ubsWinXPTool", ubsExplorer, true},
      {"ButtonStyle = ubsIntegrated", ubsIntegrated, false},
      {"Style = ubsNoSuchStyle", ubsWin40, false},
  };
  for (const Case& c : cases) {
    std::string text = std::string("object B: TZKTSpeedButton\n  ") + c.text + "\nend\n";
    // The created component is owned by the unique_ptr, and the dynamic_cast checks that the text
    // built a TZKTSpeedButton.
    std::unique_ptr<TComponent> read(CreateComponentFromText(text, "test", nullptr));
    auto* button = dynamic_cast<TZKTSpeedButton*>(read.get());
    ASSERT_NE(button, nullptr) << c.text;
    EXPECT_EQ(button->ButtonStyle(), c.style) << c.text;
    EXPECT_EQ(button->CtlXP(), c.ctlXP) << c.text;
  }
}

class ZKTSpeedButtonPaintTest : public ZKTControlsTest {
 protected:
  void SetUp() override {
    ZKTControlsTest::SetUp();
    form->SetColor(clRed);
    button = std::make_unique<TZKTSpeedButton>(form.get());
    button->SetParent(form.get());
    button->SetBounds(20, 20, 40, 22);
    // Mouse-over tracking is on so that the hover cases below can change the painted frame and
    // glyph.
    button->AllowMouseOver = true;
    TBitmap glyph;
    MakeBlueSquareGlyph(glyph);
    button->SetGlyph(&glyph);
    form->Show();
    Pump();
  }
  void TearDown() override {
    button.reset();
    ZKTControlsTest::TearDown();
  }
  // Turns button coordinates into form coordinates by adding the button's (20, 20) position.
  COLORREF At(int x, int y) { return Pixel(*form, 20 + x, 20 + y); }
  // The top-left corner of the blue square, in button coordinates.
  TPoint GlyphCorner() {
    // Scans row by row from the top, so the first pure blue pixel is the top-left corner; (-1, -1)
    // means no such pixel, as when the glyph is drawn greyed.
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 40; ++x)
        if (At(x, y) == static_cast<COLORREF>(clBlue)) return {x, y};
    return {-1, -1};
  }
  std::unique_ptr<TZKTSpeedButton> button;
};

TEST_F(ZKTSpeedButtonPaintTest, PressedContentMovesOnePixelRightAndDown) {
  const TPoint up = GlyphCorner();
  ASSERT_NE(up.x, -1);
  // Form point (40, 31) is button point (20, 11), inside the 40 x 22 button.
  session->ButtonDown(form->Handle(), 40, 31);
  Pump();
  ASSERT_EQ(button->State(), kZKTStatePushed);
  EXPECT_EQ(GlyphCorner(), (TPoint{up.x + 1, up.y + 1}));
  session->ButtonUp(form->Handle(), 40, 31);
  Pump();
  EXPECT_EQ(GlyphCorner(), up);
}

TEST_F(ZKTSpeedButtonPaintTest, FramesByStyleAndState) {
  const COLORREF face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight);
  struct Case {
    TZKTUserButtonStyle style;
    bool hover;
    COLORREF corner;  // the top-left pixel
  } cases[] = {
      {ubsWin40, false, light},  // raised
      {ubsFlat, false, face},    // no frame until the mouse comes
      {ubsFlat, true, light},
      {ubsIntegrated, false, 0},  // the black outline of an edit's button
  };
  for (const Case& c : cases) {
    button->SetButtonStyle(c.style);
    // Hovering uses the button's middle; (250, 150) is outside the button, so hover is off.
    session->MoveTo(form->Handle(), c.hover ? 40 : 250, c.hover ? 31 : 150);
    Pump();
    EXPECT_EQ(At(0, 0), c.corner) << c.style << " hover " << c.hover;
  }
}

TEST_F(ZKTSpeedButtonPaintTest, AFlatStyleGreysTheGlyphUntilHovered) {
  button->SetButtonStyle(ubsFlat);
  Pump();
  // The flat style draws the glyph grey, so no pure blue pixel is found until the mouse is over
  // the button.
  EXPECT_EQ(GlyphCorner().x, -1);
  session->MoveTo(form->Handle(), 40, 31);
  Pump();
  EXPECT_NE(GlyphCorner().x, -1);
}

}  // namespace
}  // namespace zkttest
