// The list box: choosing with the keys and the mouse, scrolling, and the
// items from a form resource.
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

class ListBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(300, 200);
    list = new TListBox(form.get());
    list->SetParent(form.get());
    // Twenty items, indices 0 to 19.
    for (int i = 0; i < 20; ++i) list->Items().Add("Line " + std::to_string(i));
    // clicks counts OnClick. The tests use it to tell user choices from the program's.
    list->OnClick = [this](TObject*) { ++clicks; };
    form->Show();
    Pump();
    // Set after showing: five item heights plus 4 pixels. With 20 lines, the last page's top index
    // is 20-5=15.
    list->SetBounds(10, 10, 120, 4 + 5 * list->ItemHeight());  // five lines show
    Pump();
  }
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }

  std::unique_ptr<TForm> form;
  TListBox* list = nullptr;
  int clicks = 0;
};

TEST_F(ListBoxTest, KeysChooseAndScrollTheChosenLineIntoView) {
  ASSERT_TRUE(list->Focused());
  struct Step {
    UINT key;
    int index, top, clicks;
  };
  const Step steps[] = {
      {VK_DOWN, 0, 0, 1},   {VK_DOWN, 1, 0, 2},    {VK_NEXT, 5, 1, 3}, {VK_END, 19, 15, 4},
      {VK_DOWN, 19, 15, 4}, {VK_PRIOR, 15, 15, 5}, {VK_UP, 14, 14, 6}, {VK_HOME, 0, 0, 7},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    session->Press(step.key);
    Pump();
    EXPECT_EQ(list->ItemIndex(), step.index);
    EXPECT_EQ(list->TopIndex(), step.top);
    EXPECT_EQ(clicks, step.clicks);
  }
  EXPECT_TRUE(list->Focused()) << "the arrows stay with the list";
}

TEST_F(ListBoxTest, TheMouseChoosesAndTheWheelScrolls) {
  const int h = list->ItemHeight();
  // y = 2h+1 falls in row 2 while the top index is 0.
  session->Click(list->Handle(), 20, 2 * h + 1);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  session->Click(list->Handle(), 20, 2 * h + 1);
  Pump();
  EXPECT_EQ(clicks, 1) << "choosing the chosen line again is no change";
  // One wheel notch down moves the top index from 0 to 3.
  session->Wheel(list->Handle(), 20, 20, -1);
  Pump();
  EXPECT_EQ(list->TopIndex(), 3);
  EXPECT_EQ(list->ItemIndex(), 2) << "scrolling does not choose";
  EXPECT_EQ(list->ItemAtPos({20, 1}, true), 3);
  EXPECT_EQ(session->Pixel(list->Handle(), 60, 1), GetSysColor(COLOR_WINDOW));
  list->SetTopIndex(0);
  Pump();
  EXPECT_EQ(session->Pixel(list->Handle(), 60, 2 * h + h / 2), GetSysColor(COLOR_HIGHLIGHT));
  // 1000 is clamped to the last page, 20-5=15.
  list->SetTopIndex(1000);
  EXPECT_EQ(list->TopIndex(), 15) << "the last page is the end";
}

TEST_F(ListBoxTest, TheProgramsChoicesAreNoClicksAndOutOfRangeIsNone) {
  // Choosing 7 scrolls it in as the last visible line, so the top becomes 7-4=3.
  list->SetItemIndex(7);
  EXPECT_EQ(list->ItemIndex(), 7);
  EXPECT_EQ(list->TopIndex(), 3);
  // Index 20 is past the end and clears the choice.
  list->SetItemIndex(20);
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetItemIndex(19);
  // Deleting the chosen line leaves nothing chosen.
  list->Items().Delete(19);
  EXPECT_EQ(list->ItemIndex(), -1);
  // None of the program's changes count as a click.
  EXPECT_EQ(clicks, 0);
}

TEST_F(ListBoxTest, TheSetupPagesListIsReadFromAFormResource) {
  auto dialog = NewForm();
  dialog->SetName("fmList");
  const std::string text = R"(object fmList: TForm
  object lbPages: TListBox
    Left = 8
    Top = 8
    Width = 121
    Height = 200
    ItemHeight = 13
    ItemIndex = 1
    Items.Strings = (
      'Preferences'
      'Content'
      'Background')
    TabOrder = 0
  end
end
)";
  ReadComponentFromText(dialog.get(), text, "fmList");
  auto* pages = dynamic_cast<TListBox*>(dialog->FindComponent("lbPages"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->Items().Count(), 3);
  EXPECT_EQ(pages->ItemIndex(), 1);
}

}  // namespace
}  // namespace qf::controlstest
