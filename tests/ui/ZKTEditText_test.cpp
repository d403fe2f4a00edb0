/*
 * Checks the edit's text model with no window. It covers how SetText cuts to MaxLength and returns
 * the cursor to the start, how edits are refused or shortened by the limit and by read-only state,
 * how Undo restores text and selection, how Shift and Ctrl moves grow a selection from an anchor,
 * and how surrogate pairs and CR LF pairs act as one character. Positions are 1-based UTF-16
 * units: in "hello world" the cursor runs from 1 to 12. Cursor is the moving end of the selection,
 * so it equals SelStart or SelStart + SelLength.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/ZKTEditText.h"

namespace {

// Sends each unit through ReplaceSelection on its own, as separate keystrokes would; the undo test
// below needs three Undo calls for three typed characters.
void Type(TZKTEditText& e, const std::u16string& keys) {
  for (char16_t c : keys) e.ReplaceSelection(std::u16string(1, c));
}

struct Expect {
  std::u16string text;
  // Cursor is checked apart from the selection because it can sit at either end: Shift+Left over
  // the emoji gives SelStart 2, SelLength 2 and cursor 2, with the cursor at the start.
  int selStart, selLength, cursor;
};

// Compares all four values, so a cursor left at the wrong end fails even when text and selection
// match.
void Check(const TZKTEditText& e, const Expect& x) {
  EXPECT_EQ(e.Text(), x.text);
  EXPECT_EQ(e.SelStart(), x.selStart);
  EXPECT_EQ(e.SelLength(), x.selLength);
  EXPECT_EQ(e.Cursor(), x.cursor);
}

}  // namespace

TEST(ZKTEditText, SetTextCutsToTheLimitAndStartsAtOne) {
  struct Case {
    const char* name;
    int maxLength;
    std::u16string text;
    std::u16string kept;
  };
  // 300 units, past the 255 limit of the first case.
  const std::u16string long300(300, u'x');
  const Case cases[] = {
      {"a limit of 255", 255, long300, std::u16string(255, u'x')},
      {"no limit", 0, long300, long300},
      {"a limit below zero is none", -4, long300, long300},
      {"characters, not bytes", 3, u"Папка", u"Пап"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh edit. Typing "ab" first leaves the cursor at 3, so the check shows
    // that SetText moves it back to 1 with no selection.
    TZKTEditText e;
    // A limit of 0 or below means none, so those cases keep all 300 units.
    e.SetMaxLength(c.maxLength);
    Type(e, u"ab");
    e.SetText(c.text);
    Check(e, {c.kept, 1, 0, 1});
  }
}

TEST(ZKTEditText, EditsRecordWhatReallyChanged) {
  struct Case {
    const char* name;
    std::function<void(TZKTEditText&)> act;
    Expect after;
    bool modified;
    std::u16string afterUndo;
  };
  // SetText also clears the undo history, so each case's Undo can only return to the text set
  // here.
  auto start = [](TZKTEditText& e, const std::u16string& text, int max) {
    e.SetText(text);
    e.SetMaxLength(max);
  };
  const Case cases[] = {
      {"typing over a selection in a full edit when the text then fits",
       [&](TZKTEditText& e) {
         // The edit is full at 5 units. Selecting "bc" (from 2, length 2) and typing X gives 4
         // units, which fits, so the edit goes through with the cursor at 3.
         start(e, u"abcde", 5);
         e.Select(2, 2);
         Type(e, u"X");
       },
       {u"aXde", 3, 0, 3},
       true,
       u"abcde"},
      {"a selection replaced by text too long for the limit is only deleted",
       [&](TZKTEditText& e) {
         // Replacing "b" by "XY" would make 4 units against a limit of 3, so only "b" is deleted.
         // That still counts as a modification, and Undo reverses it.
         start(e, u"abc", 3);
         e.Select(2, 1);
         e.ReplaceSelection(u"XY");
       },
       {u"ac", 2, 0, 2},
       true,
       u"abc"},
      {"typing into a full edit without a selection changes nothing",
       [&](TZKTEditText& e) {
         start(e, u"abc", 3);
         // Position 4 is the end of "abc". With no selection and no room, nothing changes,
         // Modified stays false and Undo has nothing to take back.
         e.SetCursor(4);
         Type(e, u"X");
       },
       {u"abc", 4, 0, 4},
       false,
       u"abc"},
      {"overwrite takes a CR LF pair as one character",
       [&](TZKTEditText& e) {
         // The units are a, CR, LF, b, and position 2 is in front of the CR. Overwrite replaces
         // the whole CR LF pair, leaving 3 units.
         start(e, u"a\r\nb", 0);
         e.SetCursor(2);
         e.SetInsertMode(false);
         Type(e, u"X");
       },
       {u"aXb", 3, 0, 3},
       true,
       u"a\r\nb"},
      {"backspace at the start does nothing",
       [&](TZKTEditText& e) {
         start(e, u"abc", 0);
         // The cursor is at 1 after SetText, so there is nothing in front of it to delete.
         e.Backspace();
       },
       {u"abc", 1, 0, 1},
       false,
       u"abc"},
      {"backspace takes a line break whole",
       [&](TZKTEditText& e) {
         start(e, u"a\r\nb", 0);
         // Position 4 is just after the LF. Backspace removes both CR and LF and leaves the cursor
         // at 2, between a and b.
         e.SetCursor(4);
         e.Backspace();
       },
       {u"ab", 2, 0, 2},
       true,
       u"a\r\nb"},
      {"a read-only edit refuses edits",
       [&](TZKTEditText& e) {
         start(e, u"abc", 0);
         e.SetReadOnly(true);
         // SelectAll still works when read-only and gives units 1 to 3 with the cursor at 4, but
         // typing and DeleteForward leave the text alone.
         e.SelectAll();
         Type(e, u"X");
         e.DeleteForward();
       },
       {u"abc", 1, 3, 4},
       false,
       u"abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZKTEditText e;
    c.act(e);
    Check(e, c.after);
    EXPECT_EQ(e.Modified(), c.modified);
    // Read-only is turned off before Undo in every case; only the last case had set it.
    e.SetReadOnly(false);
    e.Undo();
    EXPECT_EQ(e.Text(), c.afterUndo);
  }
}

TEST(ZKTEditText, UndoTakesBackTypingAndSelectsWhatItRestores) {
  TZKTEditText e;
  e.SetText(u"hello world");
  // Selects "world", units 7 to 11.
  e.Select(7, 5);
  Type(e, u"abc");
  EXPECT_EQ(e.Text(), u"hello abc");
  // The first typed character replaced the selection and the other two were inserts, one undo step
  // each, so three calls go back past all of them.
  for (int i = 0; i < 3; ++i) e.Undo();
  Check(e, {u"hello world", 7, 5, 12});
  EXPECT_FALSE(e.CanUndo());
  e.Undo();  // an empty stack does nothing
  EXPECT_EQ(e.Text(), u"hello world");
  // Each undone step moves to the redo stack, so three Undo calls leave three entries there.
  EXPECT_EQ(e.RedoStack().Count(), 3);
}

TEST(ZKTEditText, SetTextForgetsTheUndoHistory) {
  TZKTEditText e;
  Type(e, u"/old/path");
  // After SetText, Undo leaves the set text in place rather than returning to the typed path.
  e.SetText(u"/chosen/file.pdf");
  EXPECT_FALSE(e.CanUndo());
  e.Undo();
  EXPECT_EQ(e.Text(), u"/chosen/file.pdf");
}

TEST(ZKTEditText, ShiftAndCtrlMovesSelectFromTheAnchor) {
  struct Case {
    const char* name;
    std::function<void(TZKTEditText&)> keys;
    Expect after;
  };
  const Case cases[] = {
      {"shift+right three times",
       [](TZKTEditText& e) {
         // The anchor stays at 1 and each step moves the cursor one unit, so three steps select
         // units 1 to 3 with the cursor at 4.
         for (int i = 0; i < 3; ++i) e.MoveRight(false, true);
       },
       {u"hello world", 1, 3, 4}},
      {"back over the anchor",
       [](TZKTEditText& e) {
         // The anchor is at 3. Right takes the cursor to 4, then two lefts take it to 2, past the
         // anchor, so only unit 2 stays selected, with the cursor at its start.
         e.SetCursor(3);
         e.MoveRight(false, true);
         e.MoveLeft(false, true);
         e.MoveLeft(false, true);
       },
       {u"hello world", 2, 1, 2}},
      {"releasing shift keeps the selection",
       [](TZKTEditText& e) {
         e.MoveEnd(true);
         // DropAnchor leaves the selection 1 to 11 and the cursor at 12, as set by MoveEnd.
         e.DropAnchor();
       },
       {u"hello world", 1, 11, 12}},
      {"ctrl+shift+right takes a word and its delimiter",
       [](TZKTEditText& e) { e.MoveRight(true, true); },
       {u"hello world", 1, 6, 7}},
      {"ctrl+left from the end",
       [](TZKTEditText& e) { e.MoveEnd(false), e.MoveLeft(true, false); },
       {u"hello world", 7, 0, 7}},
      {"a move without shift drops the selection",
       [](TZKTEditText& e) {
         e.SelectAll();
         // After SelectAll the cursor is at 12. MoveLeft without Shift clears the selection and
         // moves one unit to 11, not to the selection's start.
         e.MoveLeft(false, false);
       },
       {u"hello world", 11, 0, 11}},
      {"a mouse drag past the text stops at its end",
       [](TZKTEditText& e) { e.MoveTo(99, true); },
       {u"hello world", 1, 11, 12}},
      {"a double click takes the word",
       [](TZKTEditText& e) {
         // Position 9 is inside "world" (units 7 to 11), and SelectWord selects all of it with the
         // cursor after it at 12.
         e.SetCursor(9);
         e.SelectWord();
       },
       {u"hello world", 7, 5, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZKTEditText e;
    e.SetText(u"hello world");
    c.keys(e);
    Check(e, c.after);
  }
}

TEST(ZKTEditText, TextBeyondOneCodePageArrivesUnchanged) {
  TZKTEditText e;
  // Cyrillic is typed unit by unit, then Chinese and Cyrillic are inserted in one call, as a paste
  // would do.
  Type(e, u"/home/Папка/");
  e.ReplaceSelection(u"文件夹/отчёт.pdf");  // pasted
  EXPECT_EQ(e.Text(), u"/home/Папка/文件夹/отчёт.pdf");
  // Shift+Left from the end selects the last unit, "f".
  e.MoveLeft(false, true);
  EXPECT_EQ(e.SelText(), u"f");
}

// "a", an emoji (two UTF-16 units, positions 2 and 3) and "b": every edit
// moves over the emoji whole, so none leaves half of it behind.
TEST(ZKTEditText, CharactersOutsideTheBmpAreNeverSplit) {
  const std::u16string text = u"a\U0001F600b", emoji = u"\U0001F600";
  struct Case {
    const char* name;
    std::function<void(TZKTEditText&)> act;
    Expect after;
  };
  const Case cases[] = {
      {"Backspace behind it deletes it whole",
       [](TZKTEditText& e) {
         e.SetCursor(4);
         // Cursor 4 is right after the emoji, so Backspace removes both of its units and leaves
         // the cursor at 2.
         e.Backspace();
       },
       {u"ab", 2, 0, 2}},
      {"Delete in front of it deletes it whole",
       [](TZKTEditText& e) {
         e.SetCursor(2);
         e.DeleteForward();
       },
       {u"ab", 2, 0, 2}},
      {"Left steps over it",
       [](TZKTEditText& e) { e.MoveEnd(false), e.MoveLeft(false, false), e.MoveLeft(false, false); },
       {text, 2, 0, 2}},
      {"Right steps over it",
       [](TZKTEditText& e) {
         // Right from 2 goes straight to 4, in front of b, skipping 3.
         e.SetCursor(2);
         e.MoveRight(false, false);
       },
       {text, 4, 0, 4}},
      {"Shift+Left selects it whole",
       [](TZKTEditText& e) {
         e.SetCursor(4);
         // With the anchor at 4, one step left lands at 2, giving SelStart 2, SelLength 2 and the
         // cursor at the start.
         e.MoveLeft(false, true);
       },
       {text, 2, 2, 2}},
      {"typing over it in overwrite mode replaces it whole",
       [](TZKTEditText& e) {
         e.SetCursor(2);
         e.SetInsertMode(false);
         // Overwrite at 2 replaces both units of the emoji with one X.
         e.ReplaceSelection(u"X");
       },
       {u"aXb", 3, 0, 3}},
      {"a cursor put inside it goes in front of it", [](TZKTEditText& e) { e.SetCursor(3); }, {text, 2, 0, 2}},
      {"a selection ending inside it takes it whole", [](TZKTEditText& e) { e.Select(1, 2); }, {text, 1, 3, 4}},
      {"a selection starting inside it takes it whole", [](TZKTEditText& e) { e.Select(3, 2); }, {text, 2, 3, 5}},
      {"a drag from the left into it goes over it", [](TZKTEditText& e) { e.MoveTo(3, true); }, {text, 1, 3, 4}},
      {"a drag from the right into it stops in front of it",
       [](TZKTEditText& e) {
         e.MoveEnd(false);
         // Dragging from the end (5) to 3 stops at 2, so units 2 to 4 are selected with the cursor
         // at 2 and the anchor at 5.
         e.MoveTo(3, true);
       },
       {text, 2, 3, 2}},
      {"a limit that would cut it leaves it out",
       [&](TZKTEditText& e) {
         e.SetText(u"");
         e.SetMaxLength(2);
         // A limit of 2 would end the text between the emoji's two units, so only "a" is kept;
         // with a limit of 3 the pair fits. Either way the cursor returns to 1.
         e.SetText(text);
       },
       {u"a", 1, 0, 1}},
      {"a limit it fits keeps it",
       [&](TZKTEditText& e) {
         e.SetText(u"");
         e.SetMaxLength(3);
         e.SetText(text);
       },
       {u"a" + emoji, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZKTEditText e;
    e.SetText(text);
    c.act(e);
    Check(e, c.after);
  }
  // Undo brings a deleted emoji back whole, and selects it.
  TZKTEditText e;
  e.SetText(text);
  e.SetCursor(4);
  e.Backspace();
  e.Undo();
  // Undo restores both units and selects them, from 2 with length 2, with the cursor after them at
  // 4.
  Check(e, {text, 2, 2, 4});
}
