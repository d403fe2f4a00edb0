// Push buttons, check boxes, radio buttons and the group box: every way a
// button is clicked, the modal result it sets, the toggles and the radio
// groups, and what they draw.
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

// Each test starts with a shown 320 by 200 form holding an edit, a default OK button and a cancel
// button; both buttons append their caption to clicks when clicked.
class ButtonsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(320, 200);
    edit = Make<TEdit>(10, 10, 100, 21);
    ok = Make<TButton>(10, 50, 75, 25);
    ok->SetCaption("&OK");
    ok->SetDefault(true);
    // ModalResult is what a click on this button gives the form, as the tests below check.
    ok->ModalResult = mrOk;
    cancel = Make<TButton>(100, 50, 75, 25);
    cancel->SetCaption("&Cancel");
    // Marks the button that Escape clicks.
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    // The captions keep their &, so the recorded text is "&OK" or "&Cancel".
    for (TButton* b : {ok, cancel}) b->OnClick = [this, b](TObject*) { clicks.push_back(b->Caption()); };
    form->Show();
    // Pumps so that showing and the first paints are done before a test acts.
    Pump();
  }
  void TearDown() override {
    // Destroys the form, and with it the controls made with it as owner, before the base teardown
    // runs.
    form.reset();
    ControlsTest::TearDown();
  }
  // Creates a control with the form as owner, parented to the given control or else to the form,
  // and places it; the returned pointer is not deleted here.
  template <class T>
  T* Make(int x, int y, int w, int h, TWinControl* parent = nullptr) {
    auto* c = new T(form.get());
    c->SetParent(parent != nullptr ? parent : form.get());
    c->SetBounds(x, y, w, h);
    return c;
  }

  std::unique_ptr<TForm> form;
  TEdit* edit = nullptr;
  TButton *ok = nullptr, *cancel = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(ButtonsTest, EveryWayOfClickingAButton) {
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* clicked;  // caption, "" for none
  };
  const Case cases[] = {
      {"a mouse click", [&] { session->Click(cancel->Handle(), 10, 10); }, "&Cancel"},
      {"pressed inside, released outside",
       [&] {
         session->ButtonDown(cancel->Handle(), 10, 10);
         session->MoveTo(cancel->Handle(), 200, 10);
         // Released at x 200, beyond the button's 75-pixel width, so no click is made.
         session->ButtonUp(cancel->Handle(), 200, 10);
       },
       ""},
      {"Space on the focused button", [&] { cancel->SetFocus(), session->Press(VK_SPACE); }, "&Cancel"},
      {"Enter on the focused button, not the default one", [&] { cancel->SetFocus(), session->Press(VK_RETURN); },
       "&Cancel"},
      {"Enter in an edit clicks the default button", [&] { edit->SetFocus(), session->Press(VK_RETURN); }, "&OK"},
      {"Escape clicks the cancel button", [&] { edit->SetFocus(), session->Press(VK_ESCAPE); }, "&Cancel"},
      {"the accelerator",
       [&] {
         edit->SetFocus();
         session->KeyDown(VK_MENU);
         // C typed with Alt held, with 'c' as its character, triggers the &Cancel accelerator.
         session->KeyDown('C', 'c');
         session->KeyUp('C');
         session->KeyUp(VK_MENU);
       },
       "&Cancel"},
      {"a disabled default button is not clicked",
       [&] { ok->SetEnabled(false), edit->SetFocus(), session->Press(VK_RETURN); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts clean: no clicks, no modal result, and OK enabled again because one case
    // disables it.
    clicks.clear();
    form->SetModalResult(mrNone);
    ok->SetEnabled(true);
    c.act();
    Pump();
    // A single action must never click twice.
    ASSERT_LE(clicks.size(), 1u);
    EXPECT_EQ(clicks.empty() ? "" : clicks[0], c.clicked);
    // "&OK" expects mrOk, no click expects mrNone, and any other click expects mrCancel.
    const TModalResult expected = std::string(c.clicked) == "&OK"  ? mrOk
                                  : std::string(c.clicked).empty() ? mrNone
                                                                   : mrCancel;
    EXPECT_EQ(form->ModalResult(), expected) << "a click sets the form's modal result";
  }
}

TEST_F(ButtonsTest, AButtonShowsItsStateInItsFace) {
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME), face = GetSysColor(COLOR_BTNFACE);
  edit->SetFocus();
  Pump();
  // Column 0 at row 10 lies on the button's outer frame.
  EXPECT_EQ(session->Pixel(ok->Handle(), 0, 10), frame) << "the default button has a dark frame";
  EXPECT_NE(session->Pixel(cancel->Handle(), 0, 10), frame);
  EXPECT_EQ(session->Pixel(cancel->Handle(), 5, 20), face);
  // Pressing also focuses cancel, so it gets the dark frame without being the default.
  session->ButtonDown(cancel->Handle(), 10, 10);
  Pump();
  EXPECT_EQ(session->Pixel(cancel->Handle(), 0, 10), frame) << "the focused button too";
  // Pixel 1,1, just inside the frame, is the shadow colour only while the button is sunken.
  EXPECT_EQ(session->Pixel(cancel->Handle(), 1, 1), GetSysColor(COLOR_BTNSHADOW)) << "pressed, it is sunken";
  session->ButtonUp(cancel->Handle(), 10, 10);
  Pump();
  EXPECT_NE(session->Pixel(cancel->Handle(), 1, 1), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(ButtonsTest, ACheckBoxTogglesAndReportsEveryChange) {
  auto* box = Make<TCheckBox>(10, 100, 150, 17);
  box->SetCaption("Open &After Create");
  int reported = 0;
  box->OnClick = [&](TObject*) { ++reported; };
  struct Step {
    const char* name;
    std::function<void()> act;
    bool checked;
    int reported;
  };
  // Steps run in order, each starting from the state the previous one left, so the reported counts
  // are cumulative; the program changing the state reports too, but only on a real change.
  const Step steps[] = {
      {"a click", [&] { session->Click(box->Handle(), 5, 8); }, true, 1},
      {"Space", [&] { session->Press(VK_SPACE); }, false, 2},
      {"the accelerator",
       [&] { session->KeyDown(VK_MENU), session->KeyDown('A', 'a'), session->KeyUp('A'), session->KeyUp(VK_MENU); },
       true, 3},
      {"the program", [&] { box->SetChecked(false); }, false, 4},
      {"the program, no change", [&] { box->SetChecked(false); }, false, 4},
      {"released off the box",
       [&] { session->ButtonDown(box->Handle(), 5, 8), session->ButtonUp(box->Handle(), 300, 8); }, false, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    Pump();
    EXPECT_EQ(box->Checked(), step.checked);
    EXPECT_EQ(reported, step.reported);
  }
}

TEST_F(ButtonsTest, RadioButtonsChooseOneAmongTheirSiblings) {
  auto* group = Make<TGroupBox>(10, 90, 200, 100);
  group->SetCaption("Page Range");
  auto* all = Make<TRadioButton>(8, 20, 100, 17, group);
  auto* pages = Make<TRadioButton>(8, 40, 100, 17, group);
  auto* outside = Make<TRadioButton>(220, 100, 90, 17);
  outside->SetChecked(true);
  // Checking all leaves outside checked, since it has another parent.
  all->SetChecked(true);
  EXPECT_TRUE(outside->Checked()) << "another parent is another group";
  EXPECT_TRUE(all->TabStop());
  EXPECT_FALSE(pages->TabStop()) << "only the checked button of a group is a tab stop";
  session->Click(pages->Handle(), 5, 8);
  Pump();
  EXPECT_TRUE(pages->Checked());
  EXPECT_FALSE(all->Checked());
  EXPECT_TRUE(outside->Checked());
  // Up moves from pages to the previous button of the group, all, focusing it and checking it.
  session->Press(VK_UP);
  Pump();
  EXPECT_TRUE(all->Focused()) << "the arrows move among the group";
  EXPECT_TRUE(all->Checked()) << "and choose";
  EXPECT_FALSE(pages->Checked());
  session->Click(all->Handle(), 5, 8);
  Pump();
  EXPECT_TRUE(all->Checked()) << "clicking the checked button keeps it checked";
}

TEST_F(ButtonsTest, AGroupBoxHoldsItsControlsBelowItsCaption) {
  auto* group = Make<TGroupBox>(10, 90, 200, 100);
  group->SetCaption("Items To Render");
  // The list box fills the group's client area, which the bounds below check.
  auto* inside = Make<TListBox>(0, 0, 10, 10, group);
  inside->SetAlign(alClient);
  Pump();
  // The group is 200 by 100, so a client within 2 to 198 and below 98 shows the frame margins, and
  // a top past 10 shows the caption's room.
  const TRect r = inside->BoundsRect();
  EXPECT_GT(r.top, 10) << "below the caption";
  EXPECT_GE(r.left, 2);
  EXPECT_LE(r.right, 198);
  EXPECT_LE(r.bottom, 98);
  // The etched line: shadow over highlight along the frame's left side.
  EXPECT_EQ(session->Pixel(group->Handle(), 0, 60), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(session->Pixel(group->Handle(), 1, 60), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(ButtonsTest, ButtonsAndBoxesAreReadFromAFormResource) {
  auto dialog = NewForm();
  dialog->SetName("fmDlg");
  // Text in the form resource format: nested objects become children of the enclosing object, and
  // ModalResult 1 and 2 are read as mrOk and mrCancel.
  const std::string text = R"(object fmDlg: TForm
  object btnOK: TButton
    Left = 8
    Top = 8
    Caption = '&OK'
    Default = True
    ModalResult = 1
  end
  object btnCancel: TButton
    Left = 90
    Top = 8
    Cancel = True
    Caption = '&Cancel'
    ModalResult = 2
  end
  object gbRange: TGroupBox
    Left = 8
    Top = 40
    Caption = 'Page Range'
    object rbAll: TRadioButton
      Caption = 'All Pages'
      Checked = True
    end
  end
  object chkOpen: TCheckBox
    Left = 8
    Top = 150
    Caption = 'Open After Create'
    Checked = True
  end
end
)";
  // Reads the text into dialog, whose name matches the root object fmDlg.
  ReadComponentFromText(dialog.get(), text, "fmDlg");
  auto* okButton = dynamic_cast<TButton*>(dialog->FindComponent("btnOK"));
  auto* cancelButton = dynamic_cast<TButton*>(dialog->FindComponent("btnCancel"));
  auto* all = dynamic_cast<TRadioButton*>(dialog->FindComponent("rbAll"));
  auto* open = dynamic_cast<TCheckBox*>(dialog->FindComponent("chkOpen"));
  // Stops if any component is missing or has another class.
  ASSERT_TRUE(okButton && cancelButton && all && open);
  EXPECT_TRUE(okButton->Default());
  EXPECT_EQ(okButton->ModalResult, mrOk);
  EXPECT_TRUE(cancelButton->Cancel);
  EXPECT_EQ(cancelButton->ModalResult, mrCancel);
  EXPECT_TRUE(all->Checked());
  // Nesting in the text made the radio button a child of the group box.
  EXPECT_EQ(all->Parent(), dialog->FindComponent("gbRange"));
  EXPECT_TRUE(open->Checked());
}

}  // namespace
}  // namespace qf::controlstest
