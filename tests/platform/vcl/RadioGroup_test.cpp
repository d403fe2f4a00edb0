// The radio group (buttons made from its items) and the shape that serves
// as a colour swatch.
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

// Reads a form resource with a two-item radio group and a red swatch shape. It counts the group's
// OnClick calls and shows the form before each test.
class RadioGroupTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(320, 220);
    form->SetName("fmGroup");
    const std::string text = R"(object fmGroup: TForm
  object rgEncoding: TRadioGroup
    Left = 8
    Top = 8
    Width = 200
    Height = 90
    Caption = 'Encoding Type'
    ItemIndex = 1
    Items.Strings = (
      'Positional Accuracy'
      'Ease Of Editing')
    TabOrder = 0
  end
  object shpColor: TShape
    Left = 8
    Top = 110
    Width = 40
    Height = 20
    Brush.Color = clRed
  end
end
)";
    ReadComponentFromText(form.get(), text, "fmGroup");
    group = dynamic_cast<TRadioGroup*>(form->FindComponent("rgEncoding"));
    ASSERT_NE(group, nullptr);
    // Hooked after the resource is read, so the ItemIndex set by the resource is not counted as a
    // click.
    group->OnClick = [this](TObject*) { ++clicks; };
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }

  std::unique_ptr<TForm> form;
  TRadioGroup* group = nullptr;
  int clicks = 0;
};

TEST_F(RadioGroupTest, ItsButtonsFollowItsItemsAndItsIndex) {
  ASSERT_EQ(group->Items().Count(), 2);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_FALSE(group->Buttons(0)->Checked());
  EXPECT_TRUE(group->Buttons(1)->Checked());
  EXPECT_EQ(group->Buttons(0)->Caption(), "Positional Accuracy");
  EXPECT_LT(group->Buttons(0)->Top(), group->Buttons(1)->Top()) << "one column, top to bottom";
  EXPECT_EQ(group->Buttons(0)->Owner(), nullptr) << "the buttons are the group's own, not the form's";

  // 5,5 is in the first button's own client coordinates.
  session->Click(group->Buttons(0)->Handle(), 5, 5);
  Pump();
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
  group->SetItemIndex(1);
  EXPECT_TRUE(group->Buttons(1)->Checked());
  EXPECT_FALSE(group->Buttons(0)->Checked());
  EXPECT_EQ(clicks, 1) << "the program's choice is no click";
  group->SetItemIndex(9);
  EXPECT_EQ(group->ItemIndex(), 1) << "beyond the last item is the last item";

  // The new item gets a third button. Pump runs before its caption and position are compared.
  group->Items().Add("Third");
  group->SetColumns(2);
  Pump();
  ASSERT_EQ(group->Items().Count(), 3);
  EXPECT_EQ(group->Buttons(2)->Caption(), "Third");
  EXPECT_GT(group->Buttons(2)->Left(), group->Buttons(0)->Left()) << "the third goes to the second column";
  // Clearing the items removes every button and leaves the index at -1.
  group->Items().Clear();
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_EQ(group->ControlCount(), 0);
}

TEST_F(RadioGroupTest, TheSwatchShowsItsBrushColour) {
  auto* swatch = dynamic_cast<TShape*>(form->FindComponent("shpColor"));
  ASSERT_NE(swatch, nullptr);
  // Form point 20,120 is inside the shape at 8..48 by 110..130. 8,110 is its top-left pixel, on
  // the outline.
  EXPECT_EQ(session->Pixel(form->Handle(), 20, 120), static_cast<COLORREF>(clRed));
  swatch->Brush().SetColor(clBlue);
  // The brush change is on screen once the messages are pumped.
  Pump();
  EXPECT_EQ(session->Pixel(form->Handle(), 20, 120), static_cast<COLORREF>(clBlue));
  EXPECT_EQ(session->Pixel(form->Handle(), 8, 110), static_cast<COLORREF>(clBlack)) << "outlined with the pen";
}

}  // namespace
}  // namespace qf::controlstest
