// The single-line edit and its password form: typing and moving through
// the text, selection, the clipboard (never for a password), characters
// beyond the code page, the caret and what it draws.
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/XPMan.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

// Each test starts from a shown form whose only control is a focused 200 by 21 edit. A counter
// records OnChange calls.
class EditTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(300, 120);
    edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 200, 21);
    edit->OnChange = [this](TObject*) { ++changes; };
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }
  // Reports the caret's x position from GetCaretPos, which belongs to whichever control currently
  // holds the caret.
  int CaretX() const {
    POINT p{};
    GetCaretPos(&p);
    return p.x;
  }

  std::unique_ptr<TForm> form;
  TEdit* edit = nullptr;
  int changes = 0;
};

TEST_F(EditTest, KeysEditTheTextAndMoveTheCaret) {
  ASSERT_TRUE(edit->Focused()) << "the form focuses its first control";
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* text;
    int selStart, selLength;
  };
  // The steps run in order on one edit. For example, with the caret at 4 in "elX!", Shift+Home
  // anchors the selection at 4 and selects 0 to 4. Shift+Right then moves the free end to 1, which
  // gives start 1 and length 3.
  const Step steps[] = {
      {"typing", [&] { session->Type("hello world"), Pump(); }, "hello world", 11, 0},
      {"Backspace", [&] { Keys({VK_BACK}); }, "hello worl", 10, 0},
      {"Home, then Delete",
       [&] {
         Keys({VK_HOME, VK_DELETE});
       },
       "ello worl", 0, 0},
      {"Right twice and typing inserts",
       [&] {
         Keys({VK_RIGHT, VK_RIGHT}), session->Type("X"), Pump();
       },
       "elXlo worl", 3, 0},
      {"Shift+End selects to the end", [&] { Keys({VK_END}, VK_SHIFT); }, "elXlo worl", 3, 7},
      {"typing replaces the selection", [&] { session->Type("!"), Pump(); }, "elX!", 4, 0},
      {"Shift+Home, Shift+Right shrinks from the start", [&] { Keys({VK_HOME}, VK_SHIFT), Keys({VK_RIGHT}, VK_SHIFT); },
       "elX!", 1, 3},
      {"Left collapses to the selection's start", [&] { Keys({VK_LEFT}); }, "elX!", 1, 0},
      {"Delete at the end does nothing",
       [&] {
         Keys({VK_END, VK_DELETE});
       },
       "elX!", 4, 0},
      {"Ctrl+A selects all, Backspace empties", [&] { Keys({'A'}, VK_CONTROL), Keys({VK_BACK}); }, "", 0, 0},
      {"Backspace on nothing does nothing", [&] { Keys({VK_BACK}); }, "", 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(edit->Text(), step.text);
    EXPECT_EQ(edit->SelStart(), step.selStart);
    EXPECT_EQ(edit->SelLength(), step.selLength);
  }
}

TEST_F(EditTest, OnChangeRunsForEveryChangeOfTheTextAndForNothingElse) {
  session->Type("ab");
  Pump();
  // Each typed character is its own change of the text.
  EXPECT_EQ(changes, 2);
  Keys({VK_LEFT, VK_HOME, VK_END});
  Keys({VK_HOME}, VK_SHIFT);
  EXPECT_EQ(changes, 2) << "moving and selecting change nothing";
  edit->SetText("set");
  EXPECT_EQ(changes, 3) << "the program's own change is reported too";
  EXPECT_EQ(edit->SelStart(), 0) << "new text puts the caret at the start";
  edit->SetText("set");
  EXPECT_EQ(changes, 3) << "the same text is no change";
}

// The first caret position is measured on an empty edit and serves as the left edge for the later
// checks.
TEST_F(EditTest, TheCaretFollowsTheTextAndGoesWithTheFocus) {
  const int empty = CaretX();
  session->Type("wide text");
  Pump();
  const int typed = CaretX();
  EXPECT_GT(typed, empty + 30);
  Keys({VK_HOME});
  EXPECT_EQ(CaretX(), empty);
  // A long text scrolls: the caret stays inside the edit.
  session->Type(std::string(60, 'm'));
  Pump();
  EXPECT_GT(CaretX(), empty);
  EXPECT_LT(CaretX(), edit->ClientWidth());
  Keys({VK_END});
  EXPECT_LT(CaretX(), edit->ClientWidth());
  // At the end of a long text, the view scrolls so the caret sits within the last 6 pixels of the
  // client area.
  EXPECT_GE(CaretX(), edit->ClientWidth() - 6);

  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(10, 50, 200, 21);
  other->SetText("other");
  session->Press(VK_TAB);
  Pump();
  ASSERT_TRUE(other->Focused());
  EXPECT_EQ(other->SelLength(), 5) << "focused by Tab, the edit selects all of its text";
  POINT p{};
  GetCaretPos(&p);
  EXPECT_EQ(p.x, CaretX());
  session->Click(other->Handle(), 2, 5);
  Pump();
  // A click at x 2 puts the caret before the first character and removes the selection that Tab
  // made.
  EXPECT_EQ(other->SelLength(), 0) << "a click places the caret";
  EXPECT_EQ(other->CaretPosition(), 0);
}

TEST_F(EditTest, TheMouseSelectsByDraggingAndShiftClick) {
  edit->SetText("drag across these words");
  HWND h = edit->Handle();
  session->Click(h, 2, 8);
  Pump();
  EXPECT_EQ(edit->CaretPosition(), 0);
  session->ButtonDown(h, 2, 8);
  session->MoveTo(h, 60, 8);
  session->ButtonUp(h, 60, 8);
  Pump();
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_GT(edit->SelLength(), 4);
  const int dragged = edit->SelLength();
  session->KeyDown(VK_SHIFT);
  session->Click(h, 150, 8);
  session->KeyUp(VK_SHIFT);
  Pump();
  // Shift+click keeps the anchor at 0 and moves only the other end, so the selection grows.
  EXPECT_EQ(edit->SelStart(), 0) << "Shift+click extends from where the selection began";
  EXPECT_GT(edit->SelLength(), dragged);
}

TEST_F(EditTest, TheClipboardTakesTextButNeverAPassword) {
  struct Way {
    const char* name;
    std::function<void()> copy, cut;
  };
  const Way ways[] = {
      {"Ctrl+C / Ctrl+X", [this] { Keys({'C'}, VK_CONTROL); }, [this] { Keys({'X'}, VK_CONTROL); }},
      {"Ctrl+Insert / Shift+Delete", [this] { Keys({VK_INSERT}, VK_CONTROL); },
       [this] { Keys({VK_DELETE}, VK_SHIFT); }},
      {"messages", [this] { SendMessageA(edit->Handle(), WM_COPY, 0, 0); },
       [this] { SendMessageA(edit->Handle(), WM_CUT, 0, 0); }},
      {"methods", [this] { edit->CopyToClipboard(); }, [this] { edit->CutToClipboard(); }},
  };
  // Every way is tried on a plain edit and then on a password edit. The clipboard is set to
  // "before" each time, so a refused copy or cut shows up as an unchanged clipboard.
  for (const Way& way : ways) {
    for (char mark : {'\0', '*'}) {
      SCOPED_TRACE(std::string(way.name) + (mark ? " with a password" : " plain"));
      edit->SetPasswordChar(mark);
      edit->SetText("secret");
      Clipboard().SetAsText("before");
      edit->SelectAll();
      way.copy();
      EXPECT_EQ(Clipboard().AsText(), mark ? "before" : "secret");
      Clipboard().SetAsText("before");
      edit->SelectAll();
      way.cut();
      EXPECT_EQ(Clipboard().AsText(), mark ? "before" : "secret");
      EXPECT_EQ(edit->Text(), mark ? "secret" : "") << "a refused cut leaves the text";
    }
  }
  // A flood from the clipboard is cut at 32767 UTF-16 units.
  edit->SetPasswordChar(0);
  Clipboard().SetAsText(std::string(100000, 'x'));
  edit->SetText("");
  Keys({'V'}, VK_CONTROL);
  // The pasted 100000 characters are cut to the 32767-unit limit. They are all ASCII, so bytes and
  // UTF-16 units count the same.
  EXPECT_EQ(edit->Text().size(), 32767u);
  session->Type("y");
  Pump();
  EXPECT_EQ(edit->Text().size(), 32767u) << "a full edit takes no more";
  const int before = changes;
  edit->SetText(std::string(40000, 'z'));
  EXPECT_EQ(edit->Text(), std::string(32767, 'z')) << "the program's text is cut too";
  // The cut text from SetText still counts as exactly one change.
  EXPECT_EQ(changes, before + 1);
  edit->SetPasswordChar('*');
  // Pasting into a password edit is allowed, one line of it.
  Clipboard().SetAsText("pass\nsecond line");
  edit->SetText("");
  Keys({'V'}, VK_CONTROL);
  // Only the text before the line break is pasted.
  EXPECT_EQ(edit->Text(), "pass");
}

TEST_F(EditTest, CharactersBeyondTheCodePageAreKeptAsUtf8) {
  // The last of these code points lies above 0xFFFF. In UTF-16 it therefore takes a surrogate
  // pair, and Backspace has to remove both units at once.
  const DWORD zhe = 0x0416, zhong = 0x4E2D, euro = 0x20AC, smile = 0x1F600;
  for (DWORD ch : {zhe, zhong, euro, smile}) {
    session->KeyDown('A', ch);
    session->KeyUp('A');
  }
  Pump();
  EXPECT_EQ(edit->Text(), "\xD0\x96\xE4\xB8\xAD\xE2\x82\xAC\xF0\x9F\x98\x80");
  Keys({VK_BACK});
  EXPECT_EQ(edit->Text(), "\xD0\x96\xE4\xB8\xAD\xE2\x82\xAC") << "Backspace takes the whole character";
  Keys({VK_HOME, VK_RIGHT});
  EXPECT_EQ(edit->CaretPosition(), 1);

  // A key-press filter sees a stand-in byte and can drop the character.
  edit->SetText("");
  edit->OnKeyPress = [](TObject*, char& key) {
    // Zeroing the key drops the character, so only the digits 1 and 2 get through.
    if (key < '0' || key > '9') key = 0;
  };
  session->Type("1");
  session->KeyDown('A', zhe);
  session->KeyUp('A');
  session->Type("x2");
  Pump();
  EXPECT_EQ(edit->Text(), "12") << "an ASCII key is refused as well";
}

TEST_F(EditTest, APasswordShowsOneMarkPerCharacter) {
  edit->SetPasswordChar('*');
  // The test text mixes ASCII letters with characters that take more than one byte in UTF-8.
  edit->SetText("pa\xD0\x96\xF0\x9F\x98\x80");  // four characters, one of them two UTF-16 units
  auto* plain = new TEdit(form.get());
  plain->SetParent(form.get());
  plain->SetBounds(10, 60, 200, 21);
  plain->SetText("****");
  // Both edits are unfocused, so no caret or selection affects the pixel comparison.
  form->SetActiveControl(nullptr);
  form->SetFocus();
  Pump();
  ASSERT_FALSE(edit->Focused());
  bool marked = false;
  // Every pixel must match the plain edit that shows four asterisks. That means exactly one mark
  // per character, whatever its length in bytes or UTF-16 units.
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 196; ++x) {
      const COLORREF pixel = session->Pixel(edit->Handle(), x, y);
      ASSERT_EQ(pixel, session->Pixel(plain->Handle(), x, y)) << "at " << x << "," << y;
      marked = marked || pixel != static_cast<COLORREF>(ColorToRGB(clWindow));
    }
  EXPECT_TRUE(marked) << "the marks are drawn";
  EXPECT_EQ(edit->Text(), "pa\xD0\x96\xF0\x9F\x98\x80");
}

TEST_F(EditTest, TheSelectionIsDrawnOnTheHighlightWhileFocused) {
  edit->SetText("MMMM");
  edit->SelectAll();
  Pump();
  const COLORREF highlight = ColorToRGB(clHighlight);
  // With the whole text selected and the focus held, the pixel at 3,2 lies on the highlight.
  EXPECT_EQ(session->Pixel(edit->Handle(), 3, 2), highlight);
  form->SetActiveControl(nullptr);
  form->SetFocus();
  Pump();
  EXPECT_EQ(session->Pixel(edit->Handle(), 3, 2), ColorToRGB(clWindow)) << "without the focus it is not shown";
}

TEST_F(EditTest, ThePasswordEditAndTheManifestAreReadFromAFormResource) {
  auto dialog = NewForm();
  dialog->SetName("fmPass");
  const std::string text = R"(object fmPass: TForm
  object edPass: TMaskEdit
    Left = 8
    Top = 60
    Width = 297
    Height = 21
    PasswordChar = '*'
    TabOrder = 0
    Text = 'x'
  end
  object XPManifest1: TXPManifest
  end
end
)";
  // A TMaskEdit read from the text must keep its password character, its text and its width. The
  // manifest component must also be created.
  ReadComponentFromText(dialog.get(), text, "fmPass");
  auto* pass = dynamic_cast<TMaskEdit*>(dialog->FindComponent("edPass"));
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->PasswordChar(), '*');
  EXPECT_EQ(pass->Text(), "x");
  EXPECT_EQ(pass->Width(), 297);
  EXPECT_NE(dynamic_cast<TXPManifest*>(dialog->FindComponent("XPManifest1")), nullptr);
}

}  // namespace
}  // namespace qf::controlstest
