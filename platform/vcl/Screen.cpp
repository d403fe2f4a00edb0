/*
 * Defines the single screen object reached through Screen(). It answers the screen size from
 * system metrics, loads the cursor when it changes, and keeps the list of registered forms and the
 * active one, which forms update themselves.
 */
#include "platform/vcl/Screen.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Forms.h"

namespace qf {

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

void TScreen::SetCursor(int cursor) {
  // Setting the same value again loads nothing; 0 (crDefault) shows the arrow.
  if (cursor == cursor_) return;
  cursor_ = cursor;
  qf::SetCursor(LoadCursorOf(cursor == 0 ? crArrow : cursor));
}

TCustomForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount()) RaiseListIndexError(index);
  return forms_[static_cast<std::size_t>(index)];
}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

// Removes every entry of the form, and clears the active form if it was this one.
void TScreen::RemoveForm(TCustomForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (activeForm_ == form) activeForm_ = nullptr;
}

}  // namespace qf
