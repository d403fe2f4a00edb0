// The self-drawn edit as a user meets it: keys with Shift selection, limits,
// undo, the clipboard, the context menu, the mouse (also past the text) and
// what is drawn.
#include "ui/ZKTBaseEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTClass.h"
#include "ui/ZKTCustomEdit.h"

using namespace qf;

namespace zkttest {
namespace {

class ZKTEditTest : public ZKTControlsTest {
 protected:
  void SetUp() override {
    ZKTControlsTest::SetUp();
    form->SetBounds(100, 100, 400, 120);
    edit = std::make_unique<TZKTCustomEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 200, 22);
    edit->OnChange = [this](TObject*) { ++changes; };
    other = std::make_unique<TZKTCustomEdit>(form.get());
    other->SetParent(form.get());
    other->SetBounds(10, 50, 200, 22);
    form->Show();
    edit->SetFocus();
    Pump();
    // The edit mode is set to 1 after the focus is on the edit; each key case sets it again, since
    // the Insert case toggles it.
    ZKTApplication().SetEditMode(1);
  }
  void TearDown() override {
    edit.reset();
    other.reset();
    ZKTControlsTest::TearDown();
  }
  // Keys: "<Left>" style names, "+" before a name holds Shift for it, "^"
  // holds Ctrl; anything else is typed.
  void Keys(const std::string& script) {
    std::size_t i = 0;
    while (i < script.size()) {
      bool shift = false, ctrl = false;
      // A '+' or '^' counts as a modifier only when a '<' or another modifier follows it. So
      // "+^<Left>" holds Shift and Ctrl for Left, while a lone "+" or "+x" is typed as text.
      while (i < script.size() && (script[i] == '+' || script[i] == '^') && i + 1 < script.size() &&
             (script[i + 1] == '<' || script[i + 1] == '+' || script[i + 1] == '^')) {
        (script[i] == '+' ? shift : ctrl) = true;
        ++i;
      }
      UINT vk = 0;
      // A name in angle brackets is looked up in the table below. Any name missing from the table
      // leaves vk at 0.
      if (script[i] == '<') {
        const std::size_t end = script.find('>', i);
        const std::string name = script.substr(i + 1, end - i - 1);
        i = end + 1;
        static const std::pair<const char*, UINT> names[] = {
            {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Home", VK_HOME},  {"End", VK_END},
            {"Back", VK_BACK}, {"Del", VK_DELETE},  {"Ins", VK_INSERT}, {"Esc", VK_ESCAPE},
            {"A", 'A'},        {"C", 'C'},          {"V", 'V'},         {"X", 'X'}};
        for (const auto& [n, code] : names)
          if (name == n) vk = code;
        if (shift) session->KeyDown(VK_SHIFT);
        if (ctrl) session->KeyDown(VK_CONTROL);
        // Backspace and Escape are sent with Press. Every other named key gets its own KeyDown and
        // KeyUp while the modifiers are held.
        if (vk == VK_BACK || vk == VK_ESCAPE)
          session->Press(vk);
        else {
          session->KeyDown(vk);
          session->KeyUp(vk);
        }
        // The modifiers are released in the reverse order of pressing, Ctrl before Shift.
        if (ctrl) session->KeyUp(VK_CONTROL);
        if (shift) session->KeyUp(VK_SHIFT);
      } else {
        session->Type(std::string(1, script[i]));
        ++i;
      }
      // Pumping after every key or typed character makes the edit handle each one before the next
      // is sent.
      Pump();
    }
  }
  std::string Selection() { return edit->SelText(); }

  std::unique_ptr<TZKTCustomEdit> edit, other;
  int changes = 0;
};

TEST_F(ZKTEditTest, KeysEditAndSelect) {
  struct Case {
    const char* name;
    const char* start;
    const char* keys;
    const char* text;
    const char* selected;
    int cursor;
  };
  // The cursor counts from 1, so it sits before character number cursor. For example, "ab" with
  // "cd" typed at the end gives "abcd" with the cursor at 5, one past its four characters. In the
  // overwrite case, X and Y replace "a" and "b", the second Ins goes back to inserting, and Z is
  // put before "c", giving "XYZc" at 4.
  const Case cases[] = {
      {"typing at the end", "ab", "<End>cd", "abcd", "", 5},
      {"typing replaces a Shift selection", "abc", "<End>+<Left>+<Left>X", "aX", "", 3},
      {"Shift+Home selects back to the start", "abc", "<End><Left>+<Home>", "abc", "ab", 1},
      {"Ctrl+Right jumps over a word", "one two", "<Home>^<Right>", "one two", "", 5},
      {"Ctrl+Shift+Left selects a word", "one two", "<End>+^<Left>", "one two", "two", 5},
      {"Ctrl+A selects all", "abc", "^<A>", "abc", "abc", 4},
      {"Escape drops the selection", "abc", "^<A><Esc>", "abc", "", 4},
      {"Backspace at the start does nothing", "abc", "<Home><Back>", "abc", "", 1},
      {"Backspace deletes before the cursor", "abc", "<End><Back>", "ab", "", 3},
      {"Delete at the end does nothing", "abc", "<End><Del>", "abc", "", 4},
      {"Delete removes the selection", "abcd", "<Home><Right>+<Right>+<Right><Del>", "ad", "", 2},
      {"Insert switches to overwriting", "abc", "<Home><Ins>XY<Ins>Z", "XYZc", "", 4},
      {"Left at the start stays", "abc", "<Home><Left>", "abc", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetText(c.start);
    Keys(c.keys);
    EXPECT_EQ(edit->GetText(), c.text);
    EXPECT_EQ(Selection(), c.selected);
    EXPECT_EQ(edit->CursorPos(), c.cursor);
    // Each case starts again in mode 1, because the Insert case leaves the mode toggled.
    ZKTApplication().SetEditMode(1);
  }
}

TEST_F(ZKTEditTest, ReleasingShiftKeepsTheSelectionForCopying) {
  edit->SetText("path/name");
  Keys("<End>+<Left>+<Left>+<Left>+<Left>");
  EXPECT_EQ(Selection(), "name");
  Keys("^<C>");
  EXPECT_EQ(Clipboard().AsText(), "name");
  // A new Shift selection starts from the cursor, not from an old anchor.
  Keys("<Home>+<Right>");
  EXPECT_EQ(Selection(), "p");
}

TEST_F(ZKTEditTest, CharactersOfAnyScriptPassTheKeyPressHandlerWhole) {
  // Each character is sent as a key-down of 'A' that carries the character's code, so characters
  // outside any key layout can be typed.
  auto typeChars = [&](const std::u32string& chars) {
    for (char32_t c : chars) {
      session->KeyDown('A', static_cast<DWORD>(c));
      session->KeyUp('A');
    }
    Pump();
  };
  edit->SetText("");
  typeChars(U"\u0416\u4E2D\u00E9\U0001F600");
  // The expected bytes are the UTF-8 form of the four characters typed, including the emoji beyond
  // the 16-bit range.
  EXPECT_EQ(edit->GetText(), "\xD0\x96\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80");

  // A filter refuses ASCII keys and characters no byte holds alike.
  edit->SetText("");
  std::string seen;
  edit->OnKeyPress = [&](TObject*, char& key) {
    seen += key;
    // Setting the key to 0 drops it. Of "1x", the Cyrillic letter and "2", only the digits stay,
    // and the handler sees the Cyrillic letter as '?'.
    if (key < '0' || key > '9') key = 0;
  };
  typeChars(U"1x\u04162");
  EXPECT_EQ(seen, "1x?2");
  EXPECT_EQ(edit->GetText(), "12");

  // A byte a handler puts in is typed as the code page reads it; the case
  // setting applies to the typed character, not to its stand-in.
  edit->SetText("");
  edit->SetCharCase(ecUpperCase);
  edit->OnKeyPress = [](TObject*, char& key) {
    if (key == '-') key = '\x80';
  };
  typeChars(U"\u0436-");
  // The typed lower-case letter U+0436 is stored as the UTF-8 of its upper-case form U+0416. The
  // handler's byte 0x80 is stored as the code page's character, not as the raw byte.
  EXPECT_EQ(edit->GetText(), "\xD0\x96\xE2\x82\xAC");
}

TEST_F(ZKTEditTest, LimitsOfZeroAndBelowMeanNoLimit) {
  struct Case {
    int maxLength;
    const char* typed;
    const char* text;
  };
  // Both 0 and -5 let all six characters in. A limit of 3 keeps "abc" and a limit of 1 keeps "x".
  const Case cases[] = {{0, "abcdef", "abcdef"}, {-5, "abcdef", "abcdef"}, {3, "abcdef", "abc"}, {1, "xy", "x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxLength);
    edit->SetText("");
    edit->SetMaxLength(c.maxLength);
    Keys(c.typed);
    EXPECT_EQ(edit->GetText(), c.text);
  }
  // A full edit: a typed character replaces the selection when it fits then.
  edit->SetMaxLength(3);
  // SetText also keeps to the limit: "abcdef" becomes "abc" and the cursor goes back to 1.
  edit->SetText("abcdef");
  EXPECT_EQ(edit->GetText(), "abc");
  EXPECT_EQ(edit->CursorPos(), 1);
  // Shift+Left selects the "c", and "Z" fits in its place, giving "abZ". The "Q" that follows has
  // no selection to replace on a full edit, so it is refused.
  Keys("<End>+<Left>Z");
  EXPECT_EQ(edit->GetText(), "abZ");
  Keys("Q");
  EXPECT_EQ(edit->GetText(), "abZ");
}

TEST_F(ZKTEditTest, UndoTakesBackTypingButNotWhatCameBeforeSetText) {
  edit->SetText("abc");
  Keys("<End>d");
  EXPECT_TRUE(edit->CanUndo());
  edit->Perform(WM_UNDO, 0, 0);
  EXPECT_EQ(edit->GetText(), "abc");
  Keys("<End>x");
  edit->SetText("new");
  EXPECT_FALSE(edit->CanUndo());
  // Item 0 of the context menu is "&Undo", which is disabled once SetText has cleared the undo
  // history.
  EXPECT_FALSE(edit->BuildContextMenu().Items().Items(0)->Enabled);
  edit->Undo();
  EXPECT_EQ(edit->GetText(), "new");
}

TEST_F(ZKTEditTest, ChangeFiresForTextChangesOnly) {
  edit->SetText("abc");
  changes = 0;
  // These keys only move the cursor and select, so the count of changes stays at 0.
  Keys("<Home><Right>+<End>");
  EXPECT_EQ(changes, 0);
  Keys("<Del>");
  EXPECT_EQ(changes, 1);
  Keys("<Back>");  // deletes the "a"
  EXPECT_EQ(changes, 2);
  Keys("<Back>");  // nothing left before the cursor
  EXPECT_EQ(changes, 2);
}

TEST_F(ZKTEditTest, ContextMenuItemsFollowSelectionClipboardAndReadOnly) {
  struct Case {
    const char* name;
    const char* text;
    bool select, readOnly;
    // Undo, Cut, Copy, Paste, Delete, Select all
    bool enabled[6];
  };
  // Each enabled array has six entries, one for each item that is not a separator, in the order
  // given above. Paste follows the clipboard, which is set to "x" below, and read-only turns it
  // off.
  const Case cases[] = {
      {"empty", "", false, false, {false, false, false, true, false, false}},
      {"text, nothing selected", "abc", false, false, {false, false, false, true, false, true}},
      {"selection", "abc", true, false, {false, true, true, true, true, true}},
      {"read-only selection", "abc", true, true, {false, false, true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetReadOnly(c.readOnly);
    edit->SetText(c.text);
    if (c.select) edit->SelectAll();
    Clipboard().SetAsText("x");
    TMenuItem& items = edit->BuildContextMenu().Items();
    std::vector<std::string> captions;
    std::vector<bool> enabled;
    for (int i = 0; i < items.Count(); ++i) {
      captions.push_back(items.Items(i)->Caption);
      if (!items.Items(i)->IsSeparator()) enabled.push_back(items.Items(i)->Enabled);
    }
    EXPECT_EQ(captions,
              (std::vector<std::string>{"&Undo", "-", "&Cut", "&Copy", "&Paste", "&Delete", "-", "Select all"}));
    EXPECT_EQ(enabled, std::vector<bool>(c.enabled, c.enabled + 6));
  }
  // "&Delete" on a read-only edit changes nothing.
  edit->SetReadOnly(true);
  edit->SetText("abc");
  edit->SelectAll();
  // Item 5 is "&Delete", counting the separator at index 1.
  edit->BuildContextMenu().Items().Items(5)->Click();
  EXPECT_EQ(edit->GetText(), "abc");
}

TEST_F(ZKTEditTest, RightClickShowsTheMenuAndTheChosenItemActs) {
  edit->SetText("one two");
  edit->SelectAll();
  Pump();
  std::vector<std::string> shown;
  // The presenter is swapped for one that records the captions and picks item 2, "&Cut", without a
  // real menu. The old presenter is put back afterwards so later tests see it again.
  TPopupPresenter previous = SetPopupPresenter([&](TPopupMenu& menu, int, int) -> TMenuItem* {
    for (int i = 0; i < menu.Items().Count(); ++i) shown.push_back(menu.Items().Items(i)->Caption);
    return menu.Items().Items(2);  // "&Cut"
  });
  Clipboard().SetAsText("");
  session->Click(edit->Handle(), 20, 11, 3);
  Pump();
  SetPopupPresenter(previous);
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(Clipboard().AsText(), "one two");
  EXPECT_EQ(edit->GetText(), "");
  // A cut done from the menu can be undone like typing can.
  edit->Perform(WM_UNDO, 0, 0);
  EXPECT_EQ(edit->GetText(), "one two");
}

TEST_F(ZKTEditTest, DoubleClickSelectsTheWordAndEnterCanMoveOn) {
  edit->SetText("one two three");
  Pump();
  // Cursor positions 6 and 7 bound the "w" of "two". Two clicks at the same spot with no Advance
  // between them make a double click.
  const int x = (edit->CursorX(6) + edit->CursorX(7)) / 2;
  session->Click(edit->Handle(), x, 11);
  session->Click(edit->Handle(), x, 11);
  Pump();
  EXPECT_EQ(Selection(), "two");
  edit->EnterMovesToNextControl = true;
  session->Press(VK_RETURN);
  Pump();
  EXPECT_TRUE(other->Focused());
}

TEST_F(ZKTEditTest, ReadOnlyRefusesTypingPastingAndCutting) {
  edit->SetText("abc");
  edit->SetReadOnly(true);
  Clipboard().SetAsText("zz");
  Keys("<End>x^<V>^<A>^<X><Back>");
  EXPECT_EQ(edit->GetText(), "abc");
  EXPECT_FALSE(edit->Modified());
  Keys("^<C>");
  EXPECT_EQ(Clipboard().AsText(), "abc");
}

TEST_F(ZKTEditTest, PasswordCharacterHidesTheTextAndTheClipboard) {
  edit->SetPasswordChar(u'*');
  edit->SetText("abc");
  Clipboard().SetAsText("old");
  Keys("^<A>^<C>^<X>");
  EXPECT_EQ(Clipboard().AsText(), "old");
  EXPECT_EQ(edit->GetText(), "abc");
  // Three stars are as wide as the cursor moves over three characters.
  const int start = edit->CursorX(1), end = edit->CursorX(4);
  TBitmap measure;
  measure.SetSize(1, 1);
  TCanvas& canvas = measure.Canvas();
  canvas.Font().Assign(&edit->Font());
  EXPECT_EQ(end - start, canvas.TextWidth(std::string("***")));
}

TEST_F(ZKTEditTest, MouseSetsTheCursorAlsoPastTheText) {
  edit->SetText("abcdef");
  const HWND h = edit->Handle();
  const int y = 11;
  struct Case {
    const char* name;
    int x;
    int cursor;
  };
  // The "c" lies between cursor positions 3 and 4. A click 2 pixels either side of its middle
  // lands on the nearer boundary.
  const int middleOfC = (edit->CursorX(3) + edit->CursorX(4)) / 2;
  const Case cases[] = {
      {"left of the text", 0, 1},
      {"just right of the middle of c", middleOfC + 2, 4},
      {"just left of the middle of c", middleOfC - 2, 3},
      {"far past the text", 190, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session->Click(h, c.x, y);
    Pump();
    EXPECT_EQ(edit->CursorPos(), c.cursor);
    EXPECT_EQ(edit->SelLength(), 0);
  }
  // Dragging from inside the text to past its end selects the rest.
  session->ButtonDown(h, edit->CursorX(3) + 1, y);
  session->MoveTo(h, 195, y);
  session->ButtonUp(h, 195, y);
  Pump();
  EXPECT_EQ(Selection(), "cdef");
}

// An emoji is two UTF-16 units: typed, selected, deleted and hit by the
// mouse, it stays one character.
TEST_F(ZKTEditTest, AnEmojiIsEditedAndHitWhole) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  edit->SetText("");
  session->KeyDown('A', 'a');
  session->KeyUp('A');
  // The second key carries code 0x1F600, one character above the 16-bit range.
  session->KeyDown('A', 0x1F600);
  session->KeyUp('A');
  Pump();
  EXPECT_EQ(edit->GetText(), "a" + emoji);
  Keys("+<Left>");
  EXPECT_EQ(Selection(), emoji);
  Keys("<End><Back>");
  EXPECT_EQ(edit->GetText(), "a");

  edit->SetText("a" + emoji + "b");
  // Cursor positions count UTF-16 units. Here the emoji covers positions 2 to 4, with "b" starting
  // at 4. A hit on either half must give 2 or 4, never 3, which would split the pair.
  const int left = edit->CursorX(2), right = edit->CursorX(4);
  ASSERT_GT(right - left, 3) << "the emoji has a width";
  struct Case {
    const char* name;
    int x;
    int cursor;
  } cases[] = {{"on its right half", right, 4}, {"on its left half", left + 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(edit->PositionAt(c.x), c.cursor);
    // Advancing the clock keeps the two clicks at different spots from being read as one double
    // click.
    session->Advance(1000);  // not a double click
    session->Click(edit->Handle(), c.x, 11);
    Pump();
    EXPECT_EQ(edit->CursorPos(), c.cursor);
  }
}

// The text starts as far from the frame as in the platform's own edit.
TEST_F(ZKTEditTest, TextKeepsThePlatformEditsMarginFromTheFrame) {
  TEdit plain(form.get());
  plain.SetParent(form.get());
  plain.SetBounds(220, 10, 150, 22);
  plain.Font().Assign(&edit->Font());
  plain.SetText("Hello");
  edit->SetText("Hello");
  other->SetFocus();
  Pump();
  // The first column with ink in the client area's middle row.
  auto firstInk = [&](TWinControl& control) {
    RECT client{};
    GetClientRect(control.Handle(), &client);
    // The ground colour is sampled in the top row, in the middle of the client area, where no text
    // is drawn.
    const COLORREF ground = Pixel(control, client.right / 2, 1);
    for (int x = 0; x < client.right; ++x)
      if (Pixel(control, x, client.bottom / 2) != ground) return x;
    return -1;
  };
  // Moving the focus to the other edit before painting keeps the cursor out of the column scan.
  EXPECT_GE(firstInk(*edit), kEditTextMargin);
  EXPECT_EQ(firstInk(*edit), firstInk(plain));
}

TEST_F(ZKTEditTest, DraggingTheSelectionMovesTheText) {
  edit->SetText("abc def");
  const HWND h = edit->Handle();
  // The selection starts at position 1 and covers "abc". Dragging it past the end of the text
  // gives " defabc".
  edit->SetSelStart(1);
  edit->SetSelLength(3);
  Pump();
  session->ButtonDown(h, edit->CursorX(2) + 1, 11);
  session->MoveTo(h, 190, 11);
  session->ButtonUp(h, 190, 11);
  Pump();
  EXPECT_EQ(edit->GetText(), " defabc");
  // Dropping inside the selection only puts the cursor there.
  edit->SetSelStart(2);
  edit->SetSelLength(3);
  session->ButtonDown(h, edit->CursorX(3) + 1, 11);
  session->ButtonUp(h, edit->CursorX(3) + 1, 11);
  Pump();
  EXPECT_EQ(edit->GetText(), " defabc");
  EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(ZKTEditTest, LongTextScrollsToKeepTheCursorInside) {
  // With 120 characters the text is wider than the 200-pixel edit, so End has to scroll it.
  edit->SetText(std::string(120, 'w'));
  Keys("<End>");
  EXPECT_GT(edit->ScrollOffset(), 0);
  const int x = edit->CursorX(edit->CursorPos());
  EXPECT_GE(x, edit->TextRect().left - 1);
  EXPECT_LE(x, edit->TextRect().right);
  Keys("<Home>");
  EXPECT_EQ(edit->ScrollOffset(), 0);
}

TEST_F(ZKTEditTest, AHugePasteLandsWholeWithTheCursorBehindIt) {
  std::string huge;
  // There are 20000 pieces of 6 characters each, making 120000 characters, so the cursor behind
  // them is at 120001.
  for (int i = 0; i < 20000; ++i) huge += "папка/";
  Clipboard().SetAsText(huge);
  Keys("^<V>");
  EXPECT_EQ(edit->GetText(), huge);
  EXPECT_EQ(edit->CursorPos(), 120001);
  const int x = edit->CursorX(edit->CursorPos());
  EXPECT_GE(x, edit->TextRect().left - 1);
  EXPECT_LE(x, edit->TextRect().right);
  // A click near the left edge lands somewhere in the scrolled view, which lies before the end of
  // the text.
  session->Click(edit->Handle(), 5, 11);
  Pump();
  EXPECT_LT(edit->CursorPos(), 120001);
}

TEST_F(ZKTEditTest, SelectionIsDrawnInTheHighlightColoursOnlyWhileShown) {
  edit->SetHighlightBack(clRed);
  edit->SetText("WWWW");
  edit->SelectAll();
  Pump();
  const int x = (edit->CursorX(1) + edit->CursorX(5)) / 2, y = 4;
  // The sample point is the middle of the selected "WWWW", 4 pixels down, where the red highlight
  // shows only while the selection is drawn.
  auto isRed = [&] { return Pixel(*edit, x, y) == RGB(255, 0, 0); };
  EXPECT_TRUE(isRed());
  other->SetFocus();
  Pump();
  EXPECT_FALSE(isRed());  // hidden while unfocused
  edit->SetHideSelection(false);
  Pump();
  EXPECT_TRUE(isRed());
}

}  // namespace
}  // namespace zkttest
