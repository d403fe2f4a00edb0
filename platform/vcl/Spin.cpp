// TSpinEdit: the number edit with its up and down buttons drawn in its own
// window, right of the text.
#include "platform/vcl/Spin.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "platform/rtl/PropertyTable.h"

namespace qf {

namespace {

// Width of the button column at the client's right edge.
constexpr int kButtonWidth = 15;
// Timer id used with SetTimer and KillTimer on this control's window.
constexpr UINT_PTR kRepeatTimer = 1;
// A held button steps once, waits, then repeats quickly.
constexpr UINT kFirstRepeatMs = 400, kRepeatMs = 100;

}  // namespace

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  // A new spin edit is 121x22 and shows 0.
  SetBounds(0, 0, 121, 22);
  SetText("0");
}

TSpinEdit::~TSpinEdit() = default;

int TSpinEdit::Clamped(int value) const {
  // Equal limits mean no limits; with unequal ones the order does not matter, so limits 10 and 0
  // clamp to 0..10.
  if (maxValue_ == minValue_) return value;
  return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

int TSpinEdit::Value() const {
  const std::string& text = Text();
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars does not accept a leading plus sign, so it is skipped here first.
  if (begin != end && *begin == '+') ++begin;
  int value = 0;
  auto [rest, error] = std::from_chars(begin, end, value);
  // Empty text, a lone sign, trailing characters or a number out of int range all read as
  // MinValue; a valid value is returned unclamped.
  if (error != std::errc() || rest != end || begin == end) return minValue_;
  return value;
}

// While loading, the limits may not be set yet, so the value is stored as given and Loaded clamps
// it afterwards.
void TSpinEdit::SetValue(int value) { SetText(std::to_string(IsLoading() ? value : Clamped(value))); }

// The limits may come after the value in a resource.
void TSpinEdit::Loaded() {
  TCustomEdit::Loaded();
  SetValue(Value());
}

void TSpinEdit::Step(Part part) {
  // Summing in long long keeps INT_MAX + 1, or subtracting an increment of INT_MIN, from
  // overflowing; the sum is then pinned to the int range before the limits apply.
  const long long next =
      static_cast<long long>(Value()) + (part == Part::Up ? increment_ : -static_cast<long long>(increment_));
  const auto bounded =
      static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  SetValue(bounded);
  // Selecting the result lets the next typing replace the number.
  SelectAll();
}

TRect TSpinEdit::EditRect() const {
  TRect r = ClientRect();
  // Kept at least empty rather than inverted when the control is narrower than the buttons.
  r.right = std::max(r.left, r.right - kButtonWidth);
  return r;
}

TRect TSpinEdit::PartRect(Part part) const {
  const TRect client = ClientRect();
  // Up takes the upper half and Down the rest; a client area 22 high gives 0..11 and 11..22.
  const int middle = client.bottom / 2;
  const int left = std::max(client.left, client.right - kButtonWidth);
  if (part == Part::Up) return {left, 0, client.right, middle};
  return {left, middle, client.right, client.bottom};
}

TSpinEdit::Part TSpinEdit::PartAt(int x, int y) const {
  for (Part part : {Part::Up, Part::Down}) {
    const TRect r = PartRect(part);
    // The bounds are half-open, so the shared middle row belongs to Down only.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return part;
  }
  return Part::None;
}

void TSpinEdit::PaintWindow(HDC dc) {
  // Saving the DC state keeps whatever the edit's painting selected or clipped from affecting the
  // buttons.
  const int saved = SaveDC(dc);
  TCustomEdit::PaintWindow(dc);
  RestoreDC(dc, saved);
  for (Part part : {Part::Up, Part::Down}) {
    RECT r = PartRect(part);
    UINT state = part == Part::Up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
    if (!Enabled()) state |= DFCS_INACTIVE;
    if (pressed_ == part) state |= DFCS_PUSHED;
    DrawFrameControl(dc, &r, DFC_SCROLL, state);
  }
}

void TSpinEdit::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_UP || key == VK_DOWN) {
    // TWinControl's handling runs in place of TCustomEdit's, so the edit's own Up and Down moves
    // do not happen; a handler that zeroes the key stops the step.
    TWinControl::KeyDown(key, shift);
    if (key == 0) return;
    Step(key == VK_UP ? Part::Up : Part::Down);
    key = 0;
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

// Only what a number is written with may be typed.
void TSpinEdit::KeyPress(char& key) {
  TCustomEdit::KeyPress(key);
  const auto c = static_cast<unsigned char>(key);
  // Control characters such as Backspace pass on to the edit; printable ones are dropped unless
  // they are digits or signs, and all are dropped when the editor is disabled.
  if (c < 32) return;
  if (!editorEnabled_ || !(std::isdigit(c) || c == '-' || c == '+')) key = 0;
}

void TSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only a left press on an enabled control works the buttons; anything else goes to the edit.
  const Part part = button == mbLeft && Enabled() ? PartAt(x, y) : Part::None;
  if (part == Part::None) {
    TCustomEdit::MouseDown(button, shift, x, y);
    return;
  }
  if (!Focused() && CanFocus()) SetFocus();
  pressed_ = part;
  Step(part);
  // The first repeat waits the longer delay; each WM_TIMER then sets it to the short one.
  SetTimer(Handle(), kRepeatTimer, kFirstRepeatMs, nullptr);
  Invalidate();
  // TWinControl's handler is called, not the edit's, so the press does not move the caret or start
  // a selection.
  TWinControl::MouseDown(button, shift, x, y);
}

void TSpinEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  StopRepeat();
  TCustomEdit::MouseUp(button, shift, x, y);
}

void TSpinEdit::StopRepeat() {
  if (pressed_ == Part::None) return;
  pressed_ = Part::None;
  // With no window handle there is no timer to kill.
  if (HandleAllocated()) KillTimer(Handle(), kRepeatTimer);
  Invalidate();
}

// Leaving the edit puts the number typed into range.
void TSpinEdit::DoExit() {
  // The text is rewritten only when it differs from its clamped canonical form: "abc" becomes
  // MinValue, "+5" becomes "5", "007" becomes "7".
  if (editorEnabled_ && Text() != std::to_string(Clamped(Value()))) SetValue(Value());
  TCustomEdit::DoExit();
}

void TSpinEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_TIMER:
      // Other timers go on to the edit.
      if (message.WParam != kRepeatTimer) break;
      // A timer left running after the press ended is killed here.
      if (pressed_ == Part::None) {
        KillTimer(Handle(), kRepeatTimer);
        return;
      }
      SetTimer(Handle(), kRepeatTimer, kRepeatMs, nullptr);
      {
        // Only while the mouse stays on the button it pressed.
        POINT p{};
        GetCursorPos(&p);
        ::qf::ScreenToClient(Handle(), &p);
        // The timer keeps running while the mouse is off the button, so stepping resumes when it
        // comes back.
        if (PartAt(p.x, p.y) == pressed_) Step(pressed_);
      }
      return;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
    // Losing capture or focus, or a cancel, ends the repeat; the edit still handles the message.
    case WM_KILLFOCUS: StopRepeat(); break;
    default: break;
  }
  TCustomEdit::WndProc(message);
}

QF_REGISTER_CLASS(TSpinEdit, TCustomEdit) {
  t.Bool("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled).Default(true);
  t.Int("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement).Default(1);
  // Both limits default to 0, which means no limits.
  t.Int("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue).Default(0);
  t.Int("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue).Default(0);
  t.Int("Value", &TSpinEdit::Value, &TSpinEdit::SetValue).Default(0);
}

}  // namespace qf
