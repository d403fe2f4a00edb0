#pragma once
// The text of the library's single-line edit without its window: the text,
// a 1-based cursor, the selection, the Shift or mouse anchor and the undo
// stack. Every change goes through ReplaceSelection, which records exactly
// what it did, so Undo brings back the text as it was. Text is held in
// UTF-16 so that positions count characters of any script; a position
// never falls between the two units of a character outside the BMP (an
// emoji), so no edit splits one. MaxLength counts UTF-16 units.
#include <memory>
#include <string>

#include "ui/ZKTDynLIFOBuffer.h"

// One text change: enough to take it back.
struct TZKTUndoRecord {
  std::u16string Inserted, Deleted;
  int SelStart = 1, SelLength = 0;  // the selection before the change
  int InsertedLength = 0;
  int Cursor = 1;  // the cursor before the change
  int Start = 1;   // where the change really began
};

class TZKTEditText {
 public:
  TZKTEditText();
  ~TZKTEditText();
  TZKTEditText(const TZKTEditText&) = delete;
  TZKTEditText& operator=(const TZKTEditText&) = delete;

  const std::u16string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  // Stores the text (cut to MaxLength, before a character that would not
  // fit whole), puts the cursor at 1 and forgets the undo history, which
  // belongs to the old text. False when nothing changed.
  bool SetText(const std::u16string& s);
  // Whether `position` lies between the two units of a surrogate pair.
  static bool SplitsPair(const std::u16string& text, int position);

  // 0 or below: unlimited.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v) { maxLength_ = v < 0 ? 0 : v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  // Insert mode on: typing inserts; off: it overwrites the character under
  // the cursor (a CR LF pair counting as one).
  bool InsertMode() const { return insertMode_; }
  void SetInsertMode(bool v) { insertMode_ = v; }
  bool Modified() const { return modified_; }
  void SetModified(bool v) { modified_ = v; }

  int Cursor() const { return cursor_; }
  void SetCursor(int v);
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  // Selects `length` units from `start`, both ends brought into the text and
  // out of a surrogate pair (the start back, the end on).
  void Select(int start, int length);
  std::u16string SelText() const;

  // Replaces the selection by `s`; false when the text did not change (read
  // only, or nothing deleted and nothing fitting to insert).
  bool ReplaceSelection(const std::u16string& s);
  // Where the last change that ReplaceSelection made began.
  int LastChangeStart() const { return lastChangeStart_; }
  bool CanUndo() const { return canUndo_; }
  void Undo();
  void ClearUndo();
  const TZKTDynLIFOBuffer& UndoStack() const { return *undo_; }
  const TZKTDynLIFOBuffer& RedoStack() const { return *redo_; }

  // Cursor movement; with `extend` the selection runs from the anchor to the
  // new cursor, otherwise it is dropped.
  void MoveLeft(bool word, bool extend);
  void MoveRight(bool word, bool extend);
  void MoveHome(bool extend);
  void MoveEnd(bool extend);
  // The cursor at `position` as a mouse press or drag puts it.
  void MoveTo(int position, bool extend);
  // Releasing Shift forgets the anchor; the selection stays for the keys
  // that follow (copy after Shift+arrows).
  void DropAnchor() { anchor_ = 0; }
  void SelectAll();
  void SelectWord();
  void ClearSelection();
  bool Backspace();
  bool DeleteForward();

  // Characters that end a word: only the space at first.
  bool IsDelimiter(char16_t c) const { return c < 256 && delimiters_[c]; }
  void SetDelimiter(char16_t c, bool v) {
    if (c < 256) delimiters_[c] = v;
  }

 private:
  void Extend(int newCursor, bool extend);
  // `position` brought into the text and, when it splits a pair, moved
  // before it (or behind it with `forward`).
  int Whole(int position, bool forward) const;
  int StepLeft(int position) const;
  int StepRight(int position) const;

  std::u16string text_;
  int maxLength_ = 0;
  bool readOnly_ = false, insertMode_ = true, modified_ = false;
  int cursor_ = 1, selStart_ = 1, selLength_ = 0, anchor_ = 0, lastChangeStart_ = 1;
  std::unique_ptr<TZKTDynLIFOBuffer> undo_, redo_;
  bool canUndo_ = false, undoing_ = false;
  bool delimiters_[256] = {};
};
