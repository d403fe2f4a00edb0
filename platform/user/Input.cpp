// Input from the backend becomes messages when the queue reaches it: mouse
// messages go to the capture window or the window under the cursor (a
// disabled window there takes nothing, and nothing below it does either),
// keys go to the focus window. Key state changes as the input is taken.
#include <cstdlib>

#include "platform/user/UserState.h"

namespace qf {

using namespace user;

namespace {

constexpr std::uintptr_t kFirstCursor = 32512, kLastCursor = 32651;

void SetKey(BYTE* table, UINT vk, bool down) {
  if (vk > 0xFF) return;
  if (down && !(table[vk] & 0x80)) table[vk] ^= 0x01;  // toggled on each press
  table[vk] = static_cast<BYTE>((table[vk] & 0x01) | (down ? 0x80 : 0));
}

void SetKeyBoth(UINT vk, bool down) {
  State& s = S();
  SetKey(s.keyState, vk, down);
  SetKey(s.asyncKeyState, vk, down);
  // The sided keys move the generic one too.
  UINT generic = 0;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) generic = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) generic = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) generic = VK_MENU;
  if (generic) {
    SetKey(s.keyState, generic, down);
    SetKey(s.asyncKeyState, generic, down);
  }
}

bool Down(UINT vk) { return (S().keyState[vk] & 0x80) != 0; }

// The modifiers as the event says they are held, over what the presses and
// releases seen so far say: a release another program took (the window
// manager's Alt+Tab, or its Alt+F4) must not leave a key held for good.
void TakeModifiers(const InputEvent& e) {
  if (!e.modifiers) return;
  static constexpr struct {
    unsigned bit;
    UINT generic, left, right;
  } kModifiers[] = {{kModShift, VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                    {kModControl, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                    {kModAlt, VK_MENU, VK_LMENU, VK_RMENU}};
  for (const auto& m : kModifiers) {
    const bool held = (*e.modifiers & m.bit) != 0;
    if (held == Down(m.generic)) continue;
    if (held) {
      SetKeyBoth(m.generic, true);
    } else {
      SetKeyBoth(m.left, false);
      SetKeyBoth(m.right, false);
      SetKeyBoth(m.generic, false);
    }
  }
}

// Keys released while the focus is in another program are never seen here:
// all keys count as up when the program loses the focus. The mouse buttons
// stay, since a capture still brings their release.
void ReleaseKeys() {
  State& s = S();
  for (UINT vk = 0; vk <= 0xFF; ++vk) {
    if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) continue;
    s.keyState[vk] &= 0x01;
    s.asyncKeyState[vk] &= 0x01;
  }
}

WPARAM MouseKeys() {
  WPARAM k = 0;
  if (Down(VK_LBUTTON)) k |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) k |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) k |= MK_MBUTTON;
  if (Down(VK_SHIFT)) k |= MK_SHIFT;
  if (Down(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

UINT ButtonVk(int button) { return button == 1 ? VK_LBUTTON : button == 3 ? VK_RBUTTON : VK_MBUTTON; }

UINT ClientButtonMessage(int button, bool down, bool dbl) {
  UINT base = button == 1 ? WM_LBUTTONDOWN : button == 3 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  return down ? (dbl ? base + 2 : base) : base + 1;
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The window that takes the mouse at a screen point, below `w`; `blocked`
// when a disabled window is there.
Wnd* Target(Wnd* w, POINT screen, int* hit, bool* blocked) {
  POINT o = ScreenOrigin(w);
  RECT client{o.x + w->client.left, o.y + w->client.top, o.x + w->client.right, o.y + w->client.bottom};
  if (Contains(client, screen)) {
    std::vector<HWND> children;
    for (Wnd* c : w->children) children.push_back(c->handle);
    for (HWND ch : children) {
      Wnd* c = Find(ch);
      if (!c || !c->Visible()) continue;
      POINT co = ScreenOrigin(c);
      if (!Contains({co.x, co.y, co.x + c->Width(), co.y + c->Height()}, screen)) continue;
      if (!c->Enabled()) {
        *blocked = true;
        return nullptr;
      }
      if (Wnd* found = Target(c, screen, hit, blocked)) return found;
      if (*blocked) return nullptr;
    }
  }
  HWND hwnd = w->handle;
  auto h = static_cast<int>(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
  if (!Find(hwnd) || h == HTTRANSPARENT) return nullptr;
  *hit = h;
  return Find(hwnd);
}

void Ready(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD ch = 0) {
  State& s = S();
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(Now());
  m.pt = s.cursorPos;
  m.lPrivate = ch;
  // Moves in a row collapse into the last one, as on the original.
  if (message == WM_MOUSEMOVE && !s.readyInput.empty() && s.readyInput.back().message == WM_MOUSEMOVE &&
      s.readyInput.back().hwnd == hwnd) {
    s.readyInput.back() = m;
    return;
  }
  s.readyInput.push_back(m);
}

bool IsDoubleClick(HWND hwnd, int button, POINT screen) {
  State& s = S();
  Wnd* w = Find(hwnd);
  if (!w || !(w->cls->wc.style & CS_DBLCLKS)) return false;
  if (s.lastWasDouble || s.lastDownWindow != hwnd || s.lastDownButton != button) return false;
  if (Now() - s.lastDownTime > s.doubleClickTime) return false;
  return std::abs(screen.x - s.lastDownPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
         std::abs(screen.y - s.lastDownPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

void RouteMouse(const InputEvent& e) {
  State& s = S();
  Wnd* top = Find(e.window);
  if (!top || !top->IsTopLevel()) return;
  POINT screen{top->rect.left + e.pt.x, top->rect.top + e.pt.y};
  s.cursorPos = screen;
  TakeModifiers(e);
  bool isDown = e.kind == InputKind::ButtonDown, isUp = e.kind == InputKind::ButtonUp;
  if (isDown || isUp) SetKeyBoth(ButtonVk(e.button), isDown);

  HWND target = nullptr;
  int hit = HTCLIENT;
  if (e.kind == InputKind::Wheel) {
    target = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!target) return;
    Ready(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys()), e.wheelDelta * WHEEL_DELTA),
          MAKELPARAM(screen.x, screen.y));
    return;
  }
  if (GetCapture()) {
    target = GetCapture();
  } else {
    if (!top->Visible() || !top->Enabled()) return;  // a disabled window takes no input
    bool blocked = false;
    Wnd* w = Contains(top->rect, screen) ? Target(top, screen, &hit, &blocked) : nullptr;
    if (!w) return;
    target = w->handle;
  }
  s.lastMouseWindow = target;
  HWND topHandle = e.window;
  UINT message = isDown ? ClientButtonMessage(e.button, true, false)
                 : isUp ? ClientButtonMessage(e.button, false, false)
                        : WM_MOUSEMOVE;
  if (isDown && GetActiveWindow() != topHandle && !GetCapture()) {
    LRESULT ma = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle), MAKELPARAM(hit, message));
    if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) ActivateWindow(topHandle, WA_CLICKACTIVE);
    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
    if (!Find(target)) return;
  }
  if (!GetCapture()) {
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
    if (!Find(target)) return;
  }
  if (isDown) {
    bool dbl = IsDoubleClick(target, e.button, screen);
    s.lastWasDouble = dbl;
    s.lastDownWindow = target;
    s.lastDownButton = e.button;
    s.lastDownTime = Now();
    s.lastDownPos = screen;
    message = ClientButtonMessage(e.button, true, dbl);
  }
  if (hit == HTCLIENT || GetCapture()) {
    POINT p = screen;
    ScreenToClient(target, &p);
    Ready(target, message, MouseKeys(), MAKELPARAM(p.x, p.y));
  } else {
    Ready(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
  }
}

DWORD CharFor(const InputEvent& e) {
  switch (e.vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
  }
  bool ctrl = Down(VK_CONTROL), alt = Down(VK_MENU);
  if (ctrl && !alt) return e.vk >= 'A' && e.vk <= 'Z' ? e.vk - 'A' + 1 : 0;
  return e.ch;
}

void RouteKey(const InputEvent& e) {
  bool down = e.kind == InputKind::KeyDown;
  TakeModifiers(e);
  bool wasDown = (S().asyncKeyState[e.vk & 0xFF] & 0x80) != 0;
  SetKeyBoth(e.vk, down);
  HWND target = GetFocus();
  bool alt = Down(VK_MENU) && !Down(VK_CONTROL);
  bool sys = alt || e.vk == VK_MENU || e.vk == VK_F10;
  if (!target) {
    // Without a focus window the active window gets the keys, as system keys.
    target = GetActiveWindow();
    sys = true;
  }
  if (!target) return;
  if (Wnd* t = Find(target); t && !t->Enabled()) return;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  auto lParam = static_cast<std::uint32_t>(1);
  if (alt) lParam |= 1u << 29;
  if (down && wasDown) lParam |= 1u << 30;
  if (!down) lParam |= 0xC0000000u;
  Ready(target, message, e.vk, static_cast<LPARAM>(lParam), down ? CharFor(e) : 0);
}

void RouteWindowEvent(const InputEvent& e) {
  Wnd* top = Find(e.window);
  if (!top || !top->IsTopLevel()) return;
  switch (e.kind) {
    case InputKind::Close:
      if (top->Enabled()) Ready(e.window, WM_CLOSE, 0, 0);
      return;
    case InputKind::Moved:
    case InputKind::Resized:
      SetWindowPos(e.window, nullptr, e.rect.left, e.rect.top, e.rect.right - e.rect.left, e.rect.bottom - e.rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | kSwpFromBackend | (e.kind == InputKind::Moved ? SWP_NOSIZE : 0));
      return;
    case InputKind::Focus:
      // Another of our windows brought forward by the window manager; losing
      // the focus to another program keeps the active window as it is.
      if (!e.active) ReleaseKeys();
      if (e.active && top->Enabled() && GetActiveWindow() != e.window) ActivateWindow(e.window, WA_ACTIVE);
      return;
    case InputKind::Leave:
      S().cursorPos = {top->rect.left + e.pt.x, top->rect.top + e.pt.y};
      S().lastMouseWindow = nullptr;
      return;
    default: return;
  }
}

}  // namespace

namespace user {

bool RouteNextInput() {
  State& s = S();
  if (s.input.empty()) return false;
  InputEvent e = s.input.front();
  s.input.pop_front();
  switch (e.kind) {
    case InputKind::MouseMove:
    case InputKind::ButtonDown:
    case InputKind::ButtonUp:
    case InputKind::Wheel: RouteMouse(e); break;
    case InputKind::KeyDown:
    case InputKind::KeyUp: RouteKey(e); break;
    default: RouteWindowEvent(e); break;
  }
  return true;
}

}  // namespace user

void QueueInput(const InputEvent& event) {
  if (!OnMainThread()) return;
  S().input.push_back(event);
}

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 0xFF) return 0;
  BYTE v = S().keyState[vk];
  return static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 0xFF) return 0;
  return (S().asyncKeyState[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* keys) {
  if (!keys) return FALSE;
  std::copy(std::begin(S().keyState), std::end(S().keyState), keys);
  return TRUE;
}

UINT GetDoubleClickTime() { return S().doubleClickTime; }
BOOL SetDoubleClickTime(UINT ms) {
  S().doubleClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = S().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  S().cursorPos = {x, y};
  B().SetCursorPos({x, y});
  return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  auto id = reinterpret_cast<std::uintptr_t>(name);
  if (instance || id < kFirstCursor || id > kLastCursor) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<HCURSOR>(id);
}

std::uintptr_t CursorShape(HCURSOR cursor) {
  auto id = reinterpret_cast<std::uintptr_t>(cursor);
  return id >= kFirstCursor && id <= kLastCursor ? id : 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  State& s = S();
  HCURSOR old = s.cursor;
  s.cursor = cursor;
  if (old != cursor) {
    Wnd* w = Find(s.lastMouseWindow);
    if (Wnd* top = w ? TopOf(w) : Find(s.active); top && top->native)
      B().SetCursorShape(top->handle, s.cursorShowCount >= 0 ? CursorShape(cursor) : 0);
  }
  return old;
}

HCURSOR GetCursor() { return S().cursor; }

int ShowCursor(BOOL show) {
  State& s = S();
  s.cursorShowCount += show ? 1 : -1;
  return s.cursorShowCount;
}

BOOL DestroyCursor(HCURSOR) { return TRUE; }  // the shared shapes are never destroyed

}  // namespace qf
