// Keyboard focus, the active window, enabled state and mouse capture.
//
// Order, as on the original: the focus variable changes first, then the old
// window gets WM_KILLFOCUS and the new one WM_SETFOCUS (unless a handler
// moved the focus again meanwhile). A window that is not in the active
// top-level window activates that window first.
#include "platform/user/UserState.h"

namespace qf {

using namespace user;

namespace {

// Walks from hwnd's window up through its parents and reports whether `root` is met, so a window
// counts as inside its own subtree. A handle that no longer resolves is inside nothing.
bool InSubtree(HWND hwnd, const Wnd* root) {
  for (Wnd* w = Find(hwnd); w; w = w->parent)
    if (w == root) return true;
  return false;
}

// Every window from `w` up to and including its top-level window must be enabled and not
// minimized. A window with no parent, or a chain that ends before reaching a top-level window, can
// never take the focus.
bool Focusable(Wnd* w) {
  for (; w && w->parent; w = w->parent) {
    if (!w->Enabled() || (w->style & WS_MINIMIZE)) return false;
    if (w->IsTopLevel()) return true;
  }
  return false;
}

}  // namespace

namespace user {

// s.active changes before any message is sent. After each round of messages the code checks that
// no handler activated something else, and it stops there if one did. Find is repeated after each
// send because a handler may destroy the window. The return value is always the previously active
// window, even when the switch was cut short.
HWND ActivateWindow(HWND top, WORD how) {
  State& s = S();
  HWND old = s.active;
  if (old == top) return old;
  s.active = top;
  if (old && Find(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    if (Find(old)) SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top));
  }
  if (s.active != top) return old;  // a handler activated something else
  if (top && Find(top)) {
    SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
    if (Find(top)) SendMessageA(top, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
  }
  if (s.active != top) return old;
  // The focus belongs to the active window.
  if (top && Find(top)) {
    Wnd* f = Find(s.focus);
    if (!f || !InSubtree(s.focus, Find(top))) SetFocus(top);
  } else if (s.focus) {
    SetFocus(nullptr);
  }
  return old;
}

// Order matters here: the capture goes first, then the focus, then the activation. A child passes
// the focus to its parent, while a top-level window leaves no focus. Each step re-checks the
// handle because its messages may destroy the window.
void WindowGoingAway(Wnd* w) {
  State& s = S();
  HWND hwnd = w->handle;
  if (s.capture && InSubtree(s.capture, w)) ReleaseCapture();
  if (!(w = Find(hwnd))) return;
  if (s.focus && InSubtree(s.focus, w)) {
    Wnd* parent = w->parent;
    SetFocus(parent && !w->IsTopLevel() && parent->parent ? parent->handle : nullptr);
    if (!(w = Find(hwnd))) return;
  }
  if (s.active == hwnd) ActivateAfterHide(hwnd);
  if (!Find(hwnd)) return;
  if (s.focus && InSubtree(s.focus, Find(hwnd))) s.focus = nullptr;  // refused to move: forget it silently
}

// The owner is preferred when it is visible and enabled. Otherwise the first such top-level window
// in the desktop's child order is chosen. With neither, `next` stays null and nothing is left
// active.
void ActivateAfterHide(HWND hidden) {
  State& s = S();
  Wnd* w = Find(hidden);
  HWND next = nullptr;
  if (w && w->owner) {
    Wnd* o = Find(w->owner);
    if (o && o->Visible() && o->Enabled()) next = o->handle;
  }
  if (!next)
    for (Wnd* t : s.desktop->children)
      if (t->handle != hidden && t->Visible() && t->Enabled()) {
        next = t->handle;
        break;
      }
  ActivateWindow(next, WA_ACTIVE);
}

}  // namespace user

// A null handle clears the focus and sends WM_KILLFOCUS with wParam 0. Windows under the message
// root are refused. The return value is the previous focus, or null on refusal.
HWND SetFocus(HWND hwnd) {
  State& s = S();
  if (!hwnd) {
    HWND old = s.focus;
    s.focus = nullptr;
    if (old && Find(old)) SendMessageA(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Wnd* w = Need(hwnd);
  if (!w || w->parent == s.messageRoot.get()) return nullptr;
  if (s.focus == hwnd) return hwnd;
  if (!Focusable(w)) return nullptr;
  HWND top = TopOf(w)->handle;
  // Activating the top-level window may itself move the focus, which is why `old` is read only
  // after this and compared again below.
  if (top != s.active) {
    ActivateWindow(top, WA_ACTIVE);
    if (!Find(hwnd) || s.active != top) return nullptr;
  }
  HWND old = s.focus;
  if (old == hwnd) return old;
  s.focus = hwnd;
  if (old && Find(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // WM_SETFOCUS goes out only if the WM_KILLFOCUS handler left the focus on hwnd.
  if (s.focus == hwnd && Find(hwnd)) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  State& s = S();
  // Stale handles are dropped lazily, on read.
  if (s.focus && !Find(s.focus)) s.focus = nullptr;
  return s.focus;
}

HWND SetActiveWindow(HWND hwnd) {
  State& s = S();
  if (!hwnd) return ActivateWindow(nullptr, WA_INACTIVE);
  Wnd* w = Need(hwnd);
  // A null handle deactivates. Otherwise the window's top-level window is activated, never the
  // child itself.
  if (!w || w->parent == s.messageRoot.get() || w == s.desktop.get()) return nullptr;
  return ActivateWindow(TopOf(w)->handle, WA_ACTIVE);
}

HWND GetActiveWindow() {
  State& s = S();
  if (s.active && !Find(s.active)) s.active = nullptr;
  return s.active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!Need(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  // Returns TRUE for any live handle, whether or not the activation held. A visible native
  // top-level window is also shown and raised through the backend.
  if (Wnd* w = Find(hwnd); w && TopOf(w)->native && TopOf(w)->Visible()) B().ShowTopLevel(TopOf(w)->handle, true, true);
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Returns TRUE when the window was disabled before the call. When disabling, WM_CANCELMODE is sent
// while the window is still enabled. The focus and capture are dropped before WM_ENABLE(FALSE).
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Wnd* w = Need(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = !w->Enabled();
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    if (w->native) B().SetEnabled(hwnd, true);
    SendMessageA(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
    if (!(w = Find(hwnd))) return FALSE;
    w->style |= WS_DISABLED;
    if (w->native) B().SetEnabled(hwnd, false);
    if (GetFocus() == hwnd) SetFocus(nullptr);  // a disabled window cannot have the focus
    if (GetCapture() == hwnd) ReleaseCapture();
    if (Find(hwnd)) SendMessageA(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

HWND SetCapture(HWND hwnd) {
  State& s = S();
  HWND old = s.capture;
  Wnd* w = hwnd ? Need(hwnd) : nullptr;
  if (hwnd && !w) return nullptr;
  s.capture = hwnd;
  // Only a native top-level window gets the backend's mouse grab.
  if (Wnd* top = w ? TopOf(w) : nullptr; top && top->native) B().SetMouseGrab(top->handle);
  if (old && old != hwnd && Find(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  // WM_CAPTURECHANGED tells the old holder the new one in lParam. A destroyed old holder is
  // reported as null.
  return old && Find(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
  State& s = S();
  HWND old = s.capture;
  // Cleared before the message, so the handler already sees no capture.
  s.capture = nullptr;
  if (old) B().SetMouseGrab(nullptr);
  if (old && Find(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  State& s = S();
  // Stale handles are dropped lazily, on read.
  if (s.capture && !Find(s.capture)) s.capture = nullptr;
  return s.capture;
}

}  // namespace qf
