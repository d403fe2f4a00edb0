// The drop-down list: its items and choice, the keys and the mouse that
// open, move through and close its pop-up list, and what it draws.
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

// Each test starts from a shown 300 by 200 form that holds one drop-down-list combo box. The box
// has seven items, A4 is chosen, and a counter records OnChange calls.
class ComboBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(300, 200);
    combo = new TComboBox(form.get());
    combo->SetParent(form.get());
    combo->SetBounds(10, 10, 120, 21);
    combo->SetStyle(csDropDownList);
    // The items take indexes 0 to 6 in this order: A3, A4, Letter, A5, B4, B5, ISO-B4. Every
    // expected index in the tests refers to this order.
    for (const char* size : {"A3", "A4", "Letter", "A5", "B4", "B5", "ISO-B4"}) combo->Items().Add(size);
    combo->SetItemIndex(1);
    // The handler is attached only after the index is set, so the setup itself leaves changes at
    // 0.
    combo->OnChange = [this](TObject*) { ++changes; };
    form->Show();
    // Handles the creation, showing and first-focus messages, so each test starts from a settled
    // form with the combo box focused.
    Pump();
  }
  void TearDown() override {
    // The form, together with every control it owns, is destroyed while the headless session still
    // exists. The base class drops the session afterwards.
    form.reset();
    ControlsTest::TearDown();
  }
  // The open list's window: the top-level window that is neither the form nor hidden.
  HWND ListWindow() const {
    struct Found {
      HWND form, list;
    } found{form->Handle(), nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
          auto* f = reinterpret_cast<Found*>(data);
          if (hwnd != f->form && IsWindowVisible(hwnd) && (GetWindowLongA(hwnd, GWL_STYLE) & WS_POPUP)) f->list = hwnd;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.list;
  }

  std::unique_ptr<TForm> form;
  TComboBox* combo = nullptr;
  int changes = 0;
};

TEST_F(ComboBoxTest, TheChoiceFollowsTheItemsTheIndexAndTheText) {
  struct Case {
    const char* name;
    std::function<void()> act;
    int index;
    const char* text;
  };
  // The cases run in order on the same box, and each one starts from the state the previous one
  // left. In the last case the items are A3, A4, Letter, A5, B4, B5. Choosing 3 (A5) and then
  // deleting item 0 keeps the index at 3, which now holds B4.
  const Case cases[] = {
      {"an index", [&] { combo->SetItemIndex(2); }, 2, "Letter"},
      {"an index out of range", [&] { combo->SetItemIndex(7); }, -1, ""},
      {"a text that is an item", [&] { combo->SetText("B5"); }, 5, "B5"},
      {"a text that is none", [&] { combo->SetText("Legal"); }, -1, ""},
      {"texts compare exactly", [&] { combo->SetText("letter"); }, -1, ""},
      {"the chosen item removed", [&] { combo->SetItemIndex(6), combo->Items().Delete(6); }, -1, ""},
      {"an item removed before the chosen one keeps the index",
       [&] { combo->SetItemIndex(3), combo->Items().Delete(0); }, 3, "B4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(combo->ItemIndex(), c.index);
    EXPECT_EQ(combo->Text(), c.text);
  }
  // Each change in these cases is made by the program, so none of them may call OnChange.
  EXPECT_EQ(changes, 0) << "OnChange is for the user's choices";
}

TEST_F(ComboBoxTest, ClosedTheArrowsChooseAtOnce) {
  ASSERT_TRUE(combo->Focused());
  struct Step {
    UINT key;
    int index;
    int changes;
  };
  // Each step gives a key, the expected index and the expected running total of changes. A change
  // is counted only when the index actually moves. Up at 0 stays at 0 with the count at 3, and
  // Down at 6 stays at 6 with the count at 4.
  const Step steps[] = {{VK_DOWN, 2, 1}, {VK_UP, 1, 2},   {VK_UP, 0, 3},  {VK_UP, 0, 3},
                        {VK_END, 6, 4},  {VK_DOWN, 6, 4}, {VK_HOME, 0, 5}};
  for (const Step& step : steps) {
    Keys({step.key});
    EXPECT_EQ(combo->ItemIndex(), step.index);
    EXPECT_EQ(changes, step.changes);
  }
  EXPECT_TRUE(combo->Focused()) << "the arrows stay with the combo box";
  EXPECT_EQ(ListWindow(), nullptr);
}

TEST_F(ComboBoxTest, TheKeysOpenMoveThroughAndCloseTheList) {
  struct Step {
    const char* name;
    std::function<void()> act;
    bool open;
    int index;
  };
  // These steps share one box, and each starts from the state the previous one left. After Escape
  // the list reopens on the chosen item 1. Two Downs then reach 3, and Enter chooses 3. In the
  // last step Up moves the list to 2, but F4 closes the list without choosing, so the index stays
  // 3.
  const Step steps[] = {
      {"F4 opens", [&] { Keys({VK_F4}); }, true, 1},
      {"Down moves in the list only",
       [&] {
         Keys({VK_DOWN, VK_DOWN});
       },
       true, 1},
      {"Escape closes without choosing", [&] { Keys({VK_ESCAPE}); }, false, 1},
      {"Alt+Down opens", [&] { session->KeyDown(VK_MENU), Keys({VK_DOWN}), session->KeyUp(VK_MENU), Pump(); }, true, 1},
      {"Enter chooses what the list shows",
       [&] {
         Keys({VK_DOWN, VK_DOWN, VK_RETURN});
       },
       false, 3},
      {"F4 opens and F4 closes",
       [&] {
         Keys({VK_F4, VK_UP, VK_F4});
       },
       false, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(combo->DroppedDown(), step.open);
    EXPECT_EQ(ListWindow() != nullptr, step.open);
    EXPECT_EQ(combo->ItemIndex(), step.index);
    EXPECT_TRUE(combo->Focused()) << "the list never takes the focus";
    EXPECT_EQ(GetActiveWindow(), form->Handle()) << "nor the activation";
  }
  // Only the Enter step changed the choice.
  EXPECT_EQ(changes, 1);
}

TEST_F(ComboBoxTest, EnterAndEscapeReachTheFormOnlyWhileTheListIsClosed) {
  int formKeys = 0;
  const TWndMethod formProc = form->WindowProc;
  // The wrapper counts the Enter and Escape dialog keys that reach the form, then passes every
  // message on to the form's own handler.
  form->WindowProc = [&formKeys, formProc](TMessage& m) {
    if (m.Msg == CM_DIALOGKEY && (m.WParam == VK_RETURN || m.WParam == VK_ESCAPE)) ++formKeys;
    formProc(m);
  };
  // With the list open, Escape only closes the list and does not reach the form.
  Keys({VK_F4, VK_ESCAPE});
  EXPECT_EQ(formKeys, 0);
  Keys({VK_ESCAPE});
  EXPECT_EQ(formKeys, 1) << "closed, Escape is the form's (a Cancel button's)";
  // The wrapper refers to the local formKeys. Putting the old handler back means no message after
  // this test reaches the wrapper once formKeys is gone.
  form->WindowProc = formProc;
}

TEST_F(ComboBoxTest, TheMouseOpensTheListAndChoosesFromIt) {
  HWND box = combo->Handle();
  // This point lies inside the 120-pixel-wide box, near its right end.
  session->Click(box, 110, 8);
  Pump();
  HWND list = ListWindow();
  ASSERT_NE(list, nullptr);
  RECT boxRect{}, listRect{};
  GetWindowRect(box, &boxRect);
  GetWindowRect(list, &listRect);
  EXPECT_EQ(listRect.top, boxRect.bottom) << "the list opens below the box";
  EXPECT_EQ(listRect.left, boxRect.left);
  EXPECT_EQ(listRect.right - listRect.left, boxRect.right - boxRect.left);
  // All seven items fit. The 2 extra pixels are the border.
  EXPECT_EQ(listRect.bottom - listRect.top, 7 * combo->ItemHeight() + 2) << "seven items fit, with the border";
  EXPECT_EQ(GetCapture(), list) << "the list holds the mouse while it is open";

  // A click on the fifth item chooses it.
  const int y = 4 * combo->ItemHeight() + combo->ItemHeight() / 2;
  // Moving first puts the list's current row on that item before the button is pressed.
  session->MoveTo(list, 20, y);
  session->Click(list, 20, y);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 4);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GetCapture(), nullptr);

  // A click elsewhere closes it and chooses nothing.
  session->Click(box, 110, 8);
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  // The box covers x 10 to 130 and y 10 to 31 of the form, so this point lies outside it.
  session->Click(form->Handle(), 250, 150);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 4);
  // So does a click on the box itself.
  session->Click(box, 110, 8);
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  // A second click on the box closes the list without choosing anything, so changes stays at 1.
  session->Click(box, 110, 8);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(changes, 1);
}

TEST_F(ComboBoxTest, LosingTheFocusOrTheBoxClosesTheList) {
  auto* other = new TComboBox(form.get());
  other->SetParent(form.get());
  other->SetBounds(10, 100, 120, 21);
  Keys({VK_F4});
  ASSERT_TRUE(combo->DroppedDown());
  // Moving the focus to another control must close the list and release the mouse capture.
  other->SetFocus();
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(GetCapture(), nullptr);
  combo->SetFocus();
  Keys({VK_F4});
  ASSERT_TRUE(combo->DroppedDown());
  // The box is destroyed while its list is open. Setting the pointer to nullptr keeps a dangling
  // pointer out of the fixture.
  delete combo;
  combo = nullptr;
  Pump();
  EXPECT_EQ(ListWindow(), nullptr) << "the list goes with its box";
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, TheFieldShowsTheChoiceHighlightedWhileFocused) {
  // The colours are compared as RGB, because system colour constants are not pixel values.
  const COLORREF highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow), face = ColorToRGB(clBtnFace);
  HWND box = combo->Handle();
  const int right = combo->ClientWidth();
  EXPECT_EQ(session->Pixel(box, 3, 3), highlight);
  // Near the right edge, the field is drawn in the button face colour instead.
  EXPECT_EQ(session->Pixel(box, right - 3, 3), face) << "the button";
  form->SetActiveControl(nullptr);
  form->SetFocus();
  Pump();
  EXPECT_EQ(session->Pixel(box, 3, 3), window);
  // The open list shows the item under the mouse on the highlight.
  combo->SetFocus();
  // Down from the chosen item 1 puts the open list on row 2.
  Keys({VK_F4, VK_DOWN});
  HWND list = ListWindow();
  ASSERT_NE(list, nullptr);
  const int h = combo->ItemHeight();
  // Row 2 shows the highlight because it is the list's current row. Row 1, the chosen item, shows
  // the window colour.
  EXPECT_EQ(session->Pixel(list, 1, 2 * h + 1), highlight);
  EXPECT_EQ(session->Pixel(list, 1, 1 * h + 1), window);
}

TEST_F(ComboBoxTest, TheListScrollsWhenItHoldsMoreThanItShows) {
  // With only three rows shown, the list is three item heights tall plus the 2-pixel border.
  combo->SetDropDownCount(3);
  Keys({VK_F4});
  HWND list = ListWindow();
  ASSERT_NE(list, nullptr);
  RECT r{};
  GetWindowRect(list, &r);
  EXPECT_EQ(r.bottom - r.top, 3 * combo->ItemHeight() + 2);
  // Four Downs from 1 reach 5, past the three rows shown, so the list has to scroll. Enter then
  // chooses 5.
  Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(combo->ItemIndex(), 5);

  // However many rows are asked for, the list stays on the screen.
  for (int i = 0; i < 5000; ++i) combo->Items().Add("more");
  // A million rows would be far taller than any screen, so the list's height has to be limited.
  combo->SetDropDownCount(1000000);
  Keys({VK_F4});
  list = ListWindow();
  ASSERT_NE(list, nullptr);
  GetWindowRect(list, &r);
  EXPECT_LE(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  Keys({VK_END, VK_RETURN});
  EXPECT_EQ(combo->ItemIndex(), 5006);
}

TEST_F(ComboBoxTest, ThePaperSizeListIsReadFromAFormResource) {
  auto page = NewForm();
  page->SetName("fmCombo");
  // cbByText sets Text before its Items, so the reader has to match the text once the items exist.
  const std::string text = R"(object fmCombo: TForm
  object cbPaperSize: TComboBox
    Left = 140
    Top = 32
    Width = 97
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    ItemIndex = 1
    TabOrder = 0
    Text = 'A4'
    Items.Strings = (
      'A3'
      'A4'
      'Letter')
  end
  object cbByText: TComboBox
    Style = csDropDownList
    Text = 'Letter'
    Items.Strings = (
      'A3'
      'A4'
      'Letter')
  end
end
)";
  // The root object in the text is named fmCombo, which is the name the form was given and the
  // name passed to the reader.
  ReadComponentFromText(page.get(), text, "fmCombo");
  // dynamic_cast yields nullptr when the component is missing or is not a TComboBox. The ASSERT
  // then stops the test before the pointer is used.
  auto* paper = dynamic_cast<TComboBox*>(page->FindComponent("cbPaperSize"));
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->Style(), csDropDownList);
  EXPECT_EQ(paper->Items().Count(), 3);
  EXPECT_EQ(paper->ItemIndex(), 1);
  EXPECT_EQ(paper->Text(), "A4");
  auto* byText = dynamic_cast<TComboBox*>(page->FindComponent("cbByText"));
  ASSERT_NE(byText, nullptr);
  EXPECT_EQ(byText->ItemIndex(), 2) << "a text given before its items still finds its item";
}

}  // namespace
}  // namespace qf::controlstest
