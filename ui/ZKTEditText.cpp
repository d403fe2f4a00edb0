/*
 * Holds a single-line edit's text, 1-based cursor, selection, anchor and undo history. Moves and
 * selections (SetCursor, Select, Extend and the Move methods) only adjust cursor_, selStart_,
 * selLength_ and anchor_. Every edit except SetText, Backspace and DeleteForward included, ends in
 * ReplaceSelection, which records what it changes before changing it. Undo pops a record and
 * replays it backwards through ReplaceSelection with undoing_ set, so the inverse lands on the
 * redo stack. Whole, StepLeft and StepRight keep positions within 1..Length()+1 and out of
 * surrogate pairs, and the steps treat CR LF as one character.
 */
#include "ui/ZKTEditText.h"

#include <algorithm>

TZKTEditText::TZKTEditText()
    : undo_(std::make_unique<TZKTDynLIFOBuffer>()), redo_(std::make_unique<TZKTDynLIFOBuffer>()) {
  // The buffers store void pointers, so each is given this deleter for the undo records it holds.
  auto freeRecord = [](qf::TObject*, void* item) { delete static_cast<TZKTUndoRecord*>(item); };
  undo_->OnItemFree = freeRecord;
  redo_->OnItemFree = freeRecord;
  delimiters_[u' '] = true;
}

TZKTEditText::~TZKTEditText() = default;

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// Position p lies between units p-1 and p, so it splits a pair when text[p-2] is a high and
// text[p-1] a low surrogate; for 'a',H,L position 3 splits, while 2 and 4 do not.
bool TZKTEditText::SplitsPair(const std::u16string& text, int position) {
  return position > 1 && position <= static_cast<int>(text.size()) && IsHighSurrogate(text[position - 2]) &&
         IsLowSurrogate(text[position - 1]);
}

int TZKTEditText::Whole(int position, bool forward) const {
  position = std::clamp(position, 1, Length() + 1);
  if (SplitsPair(text_, position)) position += forward ? 1 : -1;
  return position;
}

bool TZKTEditText::SetText(const std::u16string& s) {
  if (s == text_) return false;
  std::size_t kept = s.size();
  if (maxLength_ > 0 && static_cast<int>(kept) > maxLength_) {
    kept = static_cast<std::size_t>(maxLength_);
    // Position kept+1 is the cut point, and when it falls inside a pair the whole pair is dropped:
    // MaxLength 2 with 'a',H,L keeps only 'a'.
    if (SplitsPair(s, static_cast<int>(kept) + 1)) --kept;
  }
  text_ = s.substr(0, kept);
  cursor_ = 1;
  selStart_ = 1;
  selLength_ = 0;
  anchor_ = 0;
  ClearUndo();
  return true;
}

void TZKTEditText::ClearUndo() {
  undo_->Clear();
  redo_->Clear();
  canUndo_ = false;
}

void TZKTEditText::SetCursor(int v) {
  cursor_ = Whole(v, false);
  selStart_ = cursor_;
  selLength_ = 0;
  anchor_ = 0;
}

void TZKTEditText::Select(int start, int length) {
  selStart_ = Whole(start, false);
  // The end is counted from the clamped, not the pair-adjusted, start and summed in long long so a
  // huge length cannot overflow; with 'a',H,L,'b', Select(3, 1) moves the start back to 2 and
  // gives length 2, the whole pair.
  const long long end = static_cast<long long>(std::clamp(start, 1, Length() + 1)) + std::max(length, 0);
  selLength_ = Whole(static_cast<int>(std::min<long long>(end, Length() + 1)), true) - selStart_;
  cursor_ = selStart_ + selLength_;
  anchor_ = 0;
}

std::u16string TZKTEditText::SelText() const { return text_.substr(selStart_ - 1, selLength_); }

bool TZKTEditText::ReplaceSelection(const std::u16string& s) {
  if (readOnly_) return false;
  const int size = Length();
  int start = std::clamp(selStart_, 1, size + 1);
  int length = std::clamp(selLength_, 0, size + 1 - start);
  // Line breaks stay whole.
  if (length > 0) {
    const int end = start - 1 + length;  // index of the first character after
    // A selection ending between CR and LF takes the LF too: in "ab\r\ncd", start 2 and length 2
    // give end 3, where text_[2] is CR and text_[3] is LF, so length becomes 3.
    if (end < size && text_[end - 1] == u'\r' && text_[end] == u'\n') ++length;
    // Likewise a selection starting between CR and LF moves back to take the CR.
    if (start > 1 && start <= size && text_[start - 1] == u'\n' && text_[start - 2] == u'\r') {
      --start;
      ++length;
    }
  } else if (!insertMode_ && start <= size) {
    // In overwrite mode an empty selection takes the character under the cursor; at the end of the
    // text it only inserts.
    length = StepRight(start) - start;
  }
  const std::u16string deleted = text_.substr(start - 1, length);
  const int remaining = size - length;
  // When the new text would pass MaxLength nothing is inserted, but the selection is still
  // deleted.
  const bool fits = maxLength_ == 0 || remaining + static_cast<int>(s.size()) <= maxLength_;
  const std::u16string inserted = fits ? s : std::u16string();
  // The record describes what really happened, so nothing is recorded (and
  // nothing marked modified) when nothing changed.
  if (deleted.empty() && inserted.empty()) return false;

  auto record = std::make_unique<TZKTUndoRecord>();
  record->Inserted = inserted;
  record->Deleted = deleted;
  record->SelStart = start;
  record->SelLength = length;
  record->InsertedLength = static_cast<int>(inserted.size());
  record->Cursor = cursor_;
  record->Start = start;
  // While Undo runs the inverse goes to redo and undo is left alone; any other change clears redo.
  // A buffer owns the record only when Add succeeds, otherwise the unique_ptr frees it.
  if (undoing_) {
    if (redo_->Add(record.get())) record.release();
  } else {
    if (undo_->Add(record.get())) record.release();
    canUndo_ = !undo_->IsEmpty();
    redo_->Clear();
  }

  text_.replace(start - 1, length, inserted);
  lastChangeStart_ = start;
  cursor_ = std::min(start + static_cast<int>(inserted.size()), Length() + 1);
  selLength_ = 0;
  selStart_ = cursor_;
  anchor_ = 0;
  modified_ = true;
  return true;
}

void TZKTEditText::Undo() {
  if (!canUndo_ || undo_->IsEmpty()) return;
  std::unique_ptr<TZKTUndoRecord> record(static_cast<TZKTUndoRecord*>(undo_->Remove()));
  undoing_ = true;
  const bool insertMode = insertMode_;
  // With InsertedLength 0 the selection made next is empty, and overwrite mode would then take one
  // more character.
  insertMode_ = true;
  Select(record->Start, record->InsertedLength);
  ReplaceSelection(record->Deleted);
  insertMode_ = insertMode;
  undoing_ = false;
  canUndo_ = !undo_->IsEmpty();
  // The text brought back is selected again.
  Select(record->SelStart, static_cast<int>(record->Deleted.size()));
  cursor_ = std::clamp(record->Cursor, 1, Length() + 1);
  if (selLength_ == 0) selStart_ = cursor_;
}

// One character: a CR LF pair and a surrogate pair count as one.
int TZKTEditText::StepLeft(int position) const {
  if (position > 2 && text_[position - 2] == u'\n' && text_[position - 3] == u'\r') return position - 2;
  // Otherwise it steps back one unit, and landing inside a pair moves one more: from 4 in 'a',H,L
  // the result is 2.
  return Whole(position - 1, false);
}

int TZKTEditText::StepRight(int position) const {
  const int size = Length();
  if (position < size && text_[position - 1] == u'\r' && text_[position] == u'\n') return position + 2;
  return Whole(position + 1, true);
}

void TZKTEditText::Extend(int newCursor, bool extend) {
  newCursor = Whole(newCursor, newCursor > cursor_);
  if (!extend) {
    SetCursor(newCursor);
    return;
  }
  if (anchor_ == 0) {
    // The first extended move fixes the anchor at the selection end the cursor is not on. With
    // selection 3..6 and the cursor at 6, as Select leaves it, the anchor is 3; with no selection
    // the anchor is the cursor.
    anchor_ = selLength_ > 0 && cursor_ == selStart_ ? selStart_ + selLength_ : selLength_ > 0 ? selStart_ : cursor_;
  }
  cursor_ = newCursor;
  selStart_ = std::min(anchor_, cursor_);
  selLength_ = std::abs(anchor_ - cursor_);
}

void TZKTEditText::MoveLeft(bool word, bool extend) {
  int p = cursor_;
  // A word step skips the delimiters before the cursor, then the word, landing on its first unit;
  // Extend then moves the result out of a pair.
  if (!word) {
    p = StepLeft(p);
  } else {
    while (p > 1 && IsDelimiter(text_[p - 2])) --p;
    while (p > 1 && !IsDelimiter(text_[p - 2])) --p;
  }
  Extend(p, extend);
}

void TZKTEditText::MoveRight(bool word, bool extend) {
  int p = cursor_;
  const int size = Length();
  // A word step skips the rest of the current word, then the delimiters after it.
  if (!word) {
    p = StepRight(p);
  } else {
    while (p <= size && !IsDelimiter(text_[p - 1])) ++p;
    while (p <= size && IsDelimiter(text_[p - 1])) ++p;
  }
  Extend(p, extend);
}

void TZKTEditText::MoveHome(bool extend) { Extend(1, extend); }
void TZKTEditText::MoveEnd(bool extend) { Extend(Length() + 1, extend); }
void TZKTEditText::MoveTo(int position, bool extend) { Extend(position, extend); }

void TZKTEditText::SelectAll() { Select(1, Length()); }

void TZKTEditText::SelectWord() {
  int first = std::clamp(cursor_, 1, Length() + 1);
  while (first > 1 && !IsDelimiter(text_[first - 2])) --first;
  int last = std::clamp(cursor_, 1, Length() + 1);
  while (last <= Length() && !IsDelimiter(text_[last - 1])) ++last;
  Select(first, last - first);
}

void TZKTEditText::ClearSelection() { SetCursor(cursor_); }

bool TZKTEditText::Backspace() {
  if (readOnly_ || text_.empty()) return false;
  if (selLength_ == 0) {
    if (cursor_ <= 1) return false;
    const int from = StepLeft(cursor_);
    Select(from, cursor_ - from);
  }
  const bool insertMode = insertMode_;
  // The user's mode is restored afterwards, and the forced insert mode keeps an empty selection
  // from taking the next character.
  insertMode_ = true;
  const bool changed = ReplaceSelection(std::u16string());
  insertMode_ = insertMode;
  return changed;
}

bool TZKTEditText::DeleteForward() {
  if (readOnly_) return false;
  if (selLength_ == 0) {
    if (cursor_ > Length()) return false;
    Select(cursor_, StepRight(cursor_) - cursor_);
  }
  const bool insertMode = insertMode_;
  insertMode_ = true;
  const bool changed = ReplaceSelection(std::u16string());
  insertMode_ = insertMode;
  return changed;
}
