// The spin edit: its value within the limits, the keys and buttons that
// step it, a held button that repeats, and typing turned off.
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Spin.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

class SpinEditTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(300, 120);
    spin = new TSpinEdit(form.get());
    spin->SetParent(form.get());
    spin->SetBounds(10, 10, 81, 22);
    spin->SetMinValue(1);
    spin->SetMaxValue(100);
    spin->SetValue(100);
    spin->OnChange = [this](TObject*) { ++changes; };
    form->Show();
    Pump();
    // Setting the value and showing the form may fire OnChange; zeroing here leaves only each
    // test's own actions in the count.
    changes = 0;
  }
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }
  // Client points of the two buttons.
  POINT Up() const { return {spin->ClientWidth() - 7, 3}; }
  // Both buttons sit 7 pixels in from the right edge: up 3 pixels from the top, down 3 pixels from
  // the bottom.
  POINT Down() const { return {spin->ClientWidth() - 7, spin->ClientHeight() - 3}; }

  std::unique_ptr<TForm> form;
  TSpinEdit* spin = nullptr;
  int changes = 0;
};

TEST_F(SpinEditTest, TheValueStaysWithinTheLimits) {
  struct Case {
    const char* name;
    std::function<void()> act;
    int value;
    const char* text;
  };
  // The cases run in order on one control, each starting from the previous case's state. Text that
  // does not parse gives Value the minimum 1, while Text keeps what was set. In the last case
  // SetMaxValue(1) makes both limits 1, so 5000 is kept as it is.
  const Case cases[] = {
      {"above the maximum", [&] { spin->SetValue(250); }, 100, "100"},
      {"below the minimum", [&] { spin->SetValue(-4); }, 1, "1"},
      {"inside", [&] { spin->SetValue(42); }, 42, "42"},
      {"text that is no number counts as the minimum", [&] { spin->SetText("4x"); }, 1, "4x"},
      {"an empty text too", [&] { spin->SetText(""); }, 1, ""},
      {"a number too large for an integer", [&] { spin->SetText("99999999999999"); }, 1, "99999999999999"},
      {"equal limits mean none", [&] { spin->SetMaxValue(1), spin->SetValue(5000); }, 5000, "5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(spin->Value(), c.value);
    EXPECT_EQ(spin->Text(), c.text);
  }
}

TEST_F(SpinEditTest, KeysAndButtonsStepTheValueAndStopAtTheLimits) {
  // The spin edit is the form's only control here, so it holds focus after Show.
  ASSERT_TRUE(spin->Focused());
  struct Step {
    const char* name;
    std::function<void()> act;
    int value;
  };
  // Starting at the maximum 100, Up leaves the value unchanged. Down and the down button take it
  // to 98, the up button brings it back to 99, and a click on the text changes nothing. That makes
  // three changes.
  const Step steps[] = {
      {"Up at the maximum", [&] { session->Press(VK_UP); }, 100},
      {"Down", [&] { session->Press(VK_DOWN); }, 99},
      {"the down button", [&] { session->Click(spin->Handle(), Down().x, Down().y); }, 98},
      {"the up button", [&] { session->Click(spin->Handle(), Up().x, Up().y); }, 99},
      {"a click on the text steps nothing", [&] { session->Click(spin->Handle(), 5, 5); }, 99},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    Pump();
    EXPECT_EQ(spin->Value(), step.value);
  }
  EXPECT_EQ(changes, 3) << "each step that changed the value was reported once";
  spin->SetValue(2);
  // Three Down presses from 2: the first reaches 1, and the other two stop at the minimum.
  for (int i = 0; i < 3; ++i) session->Press(VK_DOWN);
  Pump();
  EXPECT_EQ(spin->Value(), 1);
  EXPECT_TRUE(spin->Focused()) << "Up and Down are the spin edit's, not the form's";
}

TEST_F(SpinEditTest, AHeldButtonRepeatsUntilReleasedOrLeft) {
  spin->SetValue(50);
  const POINT up = Up();
  // The button is held down while Advance moves the session's clock, so the test sets the repeat
  // timing.
  session->ButtonDown(spin->Handle(), up.x, up.y);
  Pump();
  EXPECT_EQ(spin->Value(), 51) << "the press steps at once";
  // 399 then 1 puts the first repeat at 400 ms. The next 300 ms give three steps at 100 ms each,
  // from 52 to 55.
  session->Advance(399);
  EXPECT_EQ(spin->Value(), 51) << "then waits";
  session->Advance(1);
  EXPECT_EQ(spin->Value(), 52);
  session->Advance(300);
  EXPECT_EQ(spin->Value(), 55) << "then repeats every 100 ms";
  session->MoveTo(spin->Handle(), 5, 5);
  Pump();
  session->Advance(300);
  EXPECT_EQ(spin->Value(), 55) << "not while the mouse is off the button";
  // Released away from the button; no step follows even over 1000 ms.
  session->ButtonUp(spin->Handle(), 5, 5);
  Pump();
  session->Advance(1000);
  EXPECT_EQ(spin->Value(), 55);
}

TEST_F(SpinEditTest, WithTheEditorDisabledOnlyTheButtonsAndKeysChangeTheNumber) {
  spin->SetEditorEnabled(false);
  ASSERT_TRUE(spin->Focused());
  // The clipboard holds a number, so a paste could change the text. Yet End, typing, Backspace,
  // Home, Delete, Ctrl+V and Ctrl+X all leave 100.
  Clipboard().SetAsText("7");
  session->Press(VK_END);
  session->Type("5");
  session->Press(VK_BACK);
  session->Press(VK_HOME);
  session->Press(VK_DELETE);
  session->KeyDown(VK_CONTROL);
  session->Press('V');
  session->Press('X');
  session->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(spin->Text(), "100");
  session->Press(VK_DOWN);
  Pump();
  EXPECT_EQ(spin->Text(), "99");

  // With it enabled, only what a number is written with can be typed.
  spin->SetEditorEnabled(true);
  // Cleared first so the typed characters make up the whole text. The letter is dropped, while the
  // digits and the minus sign pass.
  spin->SetText("");
  session->Type("4a-2");
  Pump();
  EXPECT_EQ(spin->Text(), "4-2");
}

TEST_F(SpinEditTest, LeavingTheEditPutsATypedNumberIntoRange) {
  // A second spin edit gives Tab somewhere to move focus, so spin is left.
  auto* other = new TSpinEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(10, 50, 81, 22);
  spin->SetText("");
  // 500 is above the maximum 100, and leaving the edit turns it into 100.
  session->Type("500");
  session->Press(VK_TAB);
  Pump();
  ASSERT_TRUE(other->Focused());
  EXPECT_EQ(spin->Text(), "100");
}

TEST_F(SpinEditTest, TheButtonsAreDrawnRightOfTheText) {
  spin->SetValue(7);
  // No active control plus the form's own focus leave the spin edit unfocused while its pixels are
  // read.
  form->SetActiveControl(nullptr);
  form->SetFocus();
  Pump();
  const COLORREF face = ColorToRGB(clBtnFace), window = ColorToRGB(clWindow), text = ColorToRGB(clBtnText);
  // 3 pixels from the right edge is on the button face; 20 pixels in is the text area, drawn in
  // the window colour.
  EXPECT_EQ(session->Pixel(spin->Handle(), spin->ClientWidth() - 3, Up().y), face);
  EXPECT_EQ(session->Pixel(spin->Handle(), spin->ClientWidth() - 20, Up().y), window);
  bool upArrow = false, downArrow = false;
  // Scans the rightmost 15 columns for text-coloured pixels. One in the upper half counts as the
  // up arrow, one in the lower half as the down arrow.
  for (int x = spin->ClientWidth() - 15; x < spin->ClientWidth(); ++x)
    for (int y = 0; y < spin->ClientHeight(); ++y) {
      if (session->Pixel(spin->Handle(), x, y) != text) continue;
      (y < spin->ClientHeight() / 2 ? upArrow : downArrow) = true;
    }
  EXPECT_TRUE(upArrow);
  EXPECT_TRUE(downArrow);
}

TEST_F(SpinEditTest, TheImageQualityEditIsReadFromAFormResource) {
  auto page = NewForm();
  page->SetName("fmSpin");
  const std::string text = R"(object fmSpin: TForm
  object seImagesQuality: TSpinEdit
    Left = 140
    Top = 64
    Width = 49
    Height = 22
    EditorEnabled = False
    MaxValue = 100
    MinValue = 1
    TabOrder = 0
    Value = 100
  end
end
)";
  // Read into page, a second form made just for this test.
  ReadComponentFromText(page.get(), text, "fmSpin");
  auto* quality = dynamic_cast<TSpinEdit*>(page->FindComponent("seImagesQuality"));
  ASSERT_NE(quality, nullptr);
  EXPECT_EQ(quality->Value(), 100);
  EXPECT_EQ(quality->MinValue(), 1);
  EXPECT_EQ(quality->MaxValue(), 100);
  EXPECT_FALSE(quality->EditorEnabled());
}

}  // namespace
}  // namespace qf::controlstest
