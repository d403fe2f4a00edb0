// The window table, window classes, creation and destruction, and the
// per-window values (procedure, styles, text, parent).
#include "platform/user/Windows.h"

#include <unistd.h>
#include <algorithm>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/user/HeadlessBackend.h"
#include "platform/user/UserState.h"

namespace qf {

using namespace user;

namespace user {

namespace {
// The slot index lives in the low 16 bits of a handle, so indices run from 1 to 0xFFFF.
constexpr std::size_t kMaxWindows = 0xFFFF;

HWND MakeHandle(std::size_t index, std::uint32_t generation) {
  // Example: index 5 with generation 3 gives handle value 0x30005.
  return reinterpret_cast<HWND>((static_cast<std::uintptr_t>(generation) << 16) | index);
}

LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Each root gets a class object that is never added to the class list, so FindClass never returns
// it. Its rectangle stays empty until B() sets it to the screen size.
std::unique_ptr<Wnd> MakeRoot(const char* name) {
  auto w = std::make_unique<Wnd>();
  w->cls = std::make_shared<WndClass>();
  w->cls->name = name;
  w->proc = DesktopProc;
  w->style = WS_VISIBLE | WS_CLIPCHILDREN;
  return w;
}
}  // namespace

State& S() {
  // Made once, safely even when another thread posts first; it lives as long
  // as the process: windows may outlive static objects.
  static State* const made = [] {
    auto* s = new State;
    s->mainThread = std::this_thread::get_id();
    s->desktop = MakeRoot("#32769");
    s->messageRoot = MakeRoot("Message");
    // The roots are never in the table; index 0 marks them.
    s->desktop->handle = MakeHandle(0, 1);
    s->messageRoot->handle = MakeHandle(0, 2);
    // WindowDCFor is handed over once, here, as the source of window DCs.
    SetWindowDCSource(WindowDCFor);
    return s;
  }();
  return *made;
}

bool OnMainThread() { return std::this_thread::get_id() == S().mainThread; }

Backend& B() {
  State& s = S();
  // The first call with no backend installed makes a headless one and sizes the desktop to its
  // screen.
  if (!s.backend) {
    s.backend = std::make_unique<HeadlessBackend>();
    SIZE screen = s.backend->ScreenSize();
    s.desktop->rect = s.desktop->client = {0, 0, screen.cx, screen.cy};
  }
  return *s.backend;
}

// This goes through B(), so asking for the time can create the headless backend.
std::uint64_t Now() { return B().MessageClock().NowMs(); }

// Message-only windows are not top-level: their parent is the message root.
bool Wnd::IsTopLevel() const { return parent == S().desktop.get(); }

Wnd* Find(HWND hwnd) {
  State& s = S();
  if (!hwnd) return nullptr;
  // The roots are matched by handle before the table is read, because index 0 is never a slot.
  if (hwnd == s.desktop->handle) return s.desktop.get();
  if (hwnd == s.messageRoot->handle) return s.messageRoot.get();
  auto value = reinterpret_cast<std::uintptr_t>(hwnd);
  std::size_t index = value & 0xFFFF;
  auto generation = static_cast<std::uint32_t>(value >> 16);
  // The lock is needed because other threads look handles up.
  std::lock_guard lock(s.tableMutex);
  if (index == 0 || index >= s.slots.size()) return nullptr;
  State::Slot& slot = s.slots[index];
  // A handle from before the slot was reused carries an old generation. Example: handle 0x30005
  // when slot 5 is at generation 4 gives null.
  if (!slot.wnd || slot.generation != generation || slot.wnd->destroyed) return nullptr;
  return slot.wnd.get();
}

Wnd* Need(HWND hwnd) {
  Wnd* w = Find(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

Wnd* TopOf(Wnd* w) {
  while (w && w->parent && !w->IsTopLevel()) w = w->parent;
  return w;
}

namespace {
HWND AddToTable(std::unique_ptr<Wnd> w) {
  State& s = S();
  std::lock_guard lock(s.tableMutex);
  if (s.slots.empty()) s.slots.resize(1);  // index 0 is never a handle
  std::size_t index;
  // Freed slots are reused last-in first-out. Their generation was raised on removal, so the new
  // handle differs from the old one.
  if (!s.freeSlots.empty()) {
    index = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    // When the table is full, null is returned and the Wnd is freed with the parameter.
    if (s.slots.size() > kMaxWindows) return nullptr;
    index = s.slots.size();
    s.slots.emplace_back();
  }
  State::Slot& slot = s.slots[index];
  w->handle = MakeHandle(index, slot.generation);
  slot.wnd = std::move(w);
  return slot.wnd->handle;
}

// Takes the window out of the table; its memory waits in the graveyard until
// no window procedure runs.
void RemoveFromTable(Wnd* w) {
  State& s = S();
  std::lock_guard lock(s.tableMutex);
  std::size_t index = reinterpret_cast<std::uintptr_t>(w->handle) & 0xFFFF;
  State::Slot& slot = s.slots[index];
  // The flag makes Find reject any stale pointer lookup at once, even before the memory is
  // released.
  w->destroyed = true;
  s.graveyard.push_back(std::move(slot.wnd));
  ++slot.generation;
  // Generations wrap from 1<<30 back to 1 and are never 0.
  if (slot.generation >= (1u << 30)) slot.generation = 1;
  s.freeSlots.push_back(index);
}
}  // namespace

void FreeDeadWindows() {
  State& s = S();
  // This runs each time a ProcScope ends, so the graveyard empties when the outermost procedure
  // returns.
  if (s.procDepth == 0) s.graveyard.clear();
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Wnd* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The procedure is copied first; the ProcScope keeps the window's memory alive even if the call
  // destroys it.
  WNDPROC proc = w->proc;
  ProcScope scope;
  return proc(hwnd, msg, wParam, lParam);
}

void ResetState() {
  State& s = S();
  // Top-level windows first (their owned windows go with them), then the hidden ones.
  for (Wnd* root : {s.desktop.get(), s.messageRoot.get()}) {
    while (!root->children.empty()) {
      // Windows are destroyed from the back of the list, the bottom of z-order.
      HWND h = root->children.back()->handle;
      DestroyWindow(h);
      if (Find(h)) break;  // refused: leave the rest rather than loop
    }
  }
  // The queue, timers, input state and classes are cleared under the queue lock; windows that
  // refused destruction keep their class objects through their own shared pointer.
  std::lock_guard lock(s.queueMutex);
  s.posted.clear();
  s.input.clear();
  s.readyInput.clear();
  s.quit = false;
  s.timers.clear();
  s.focus = s.active = s.capture = nullptr;
  s.caret = Caret();
  s.lastMouseWindow = s.lastDownWindow = nullptr;
  std::memset(s.keyState, 0, sizeof s.keyState);
  std::memset(s.asyncKeyState, 0, sizeof s.asyncKeyState);
  s.classes.clear();
  s.lastError = 0;
  if (s.procDepth == 0) s.graveyard.clear();
}

}  // namespace user

// ---- backend ----

void InstallBackend(std::unique_ptr<Backend> backend) {
  State& s = S();
  // Old state is reset only when a backend was already installed. The desktop then takes the new
  // screen size.
  if (s.backend) ResetState();
  s.backend = std::move(backend);
  SIZE screen = B().ScreenSize();
  s.desktop->rect = s.desktop->client = {0, 0, screen.cx, screen.cy};
}

Backend& CurrentBackend() { return B(); }

void ShutdownWindowing() {
  State& s = S();
  ResetState();
  // After this, the next B() call creates a headless backend again.
  s.backend.reset();
}

// ---- last error ----

DWORD GetLastError() { return S().lastError; }
// One value is held for the whole process, not one per thread.
void SetLastError(DWORD error) { S().lastError = error; }

// ---- classes ----

namespace {
std::shared_ptr<WndClass> FindClass(LPCSTR name) {
  if (!name) return nullptr;
  for (auto& c : S().classes)
    if (strcasecmp(c->name.c_str(), name) == 0) return c;
  return nullptr;
}
}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WndClass>();
  c->name = wc->lpszClassName;
  c->wc = *wc;
  // The name is copied into c->name, so the caller's string need not outlive the call.
  c->wc.lpszClassName = nullptr;  // the name lives in c->name
  S().classes.push_back(c);
  // The atom is 0xC000 plus the list size after the push: the first class gets 0xC001.
  return static_cast<ATOM>(0xC000 + S().classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  auto c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Windows still hold their class through a shared pointer; the count only guards against
  // unregistering.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& v = S().classes;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
  auto c = FindClass(className);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = c->wc;
  // The name pointer points into the stored class and stays valid while the class is registered.
  wc->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassNameA(HWND hwnd, char* buffer, int size) {
  Wnd* w = Need(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // The name is truncated to size - 1 and terminated. Example: "Button" with size 4 gives "But"
  // and returns 3.
  int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return n;
}

// ---- creation ----

namespace {
void SendSizeAndMove(HWND hwnd) {
  Wnd* w = Find(hwnd);
  if (!w) return;
  RECT c = w->client;
  POINT clientOrigin{w->rect.left + c.left, w->rect.top + c.top};
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
  // WM_MOVE carries the client-area origin in parent coordinates. Example: rect.left 10 and
  // client.left 2 give 12.
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(clientOrigin.x, clientOrigin.y));
}

TopLevelInfo InfoFor(const Wnd* w) {
  TopLevelInfo info;
  info.rect = w->rect;
  info.title = w->text;
  // Decorated needs both bits of WS_CAPTION; popup is set only for an undecorated WS_POPUP window.
  info.decorated = (w->style & WS_CAPTION) == WS_CAPTION;
  info.popup = (w->style & WS_POPUP) && !info.decorated;
  info.toolWindow = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
  info.fixedSize = (w->style & WS_THICKFRAME) == 0;
  info.closeBox = (w->style & WS_SYSMENU) != 0;
  info.minimizeBox = (w->style & WS_MINIMIZEBOX) != 0;
  info.owner = w->owner;
  return info;
}
}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  State& s = S();
  if (!OnMainThread()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return nullptr;
  }
  // B() makes sure a backend exists and the desktop has its size before any geometry is used.
  B();
  auto cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Wnd* parentWnd = nullptr;
  HWND owner = nullptr;
  if (parent == HWND_MESSAGE) {
    parentWnd = s.messageRoot.get();
    // A message-only window is never visible and never a child.
    style &= ~(WS_VISIBLE | WS_CHILD);
  } else if (style & WS_CHILD) {
    parentWnd = Find(parent);
    if (!parentWnd || parentWnd == s.messageRoot.get()) {
      // A null parent with WS_CHILD gets ERROR_TLW_WITH_WSCHILD; a dead or message-root parent
      // gets the invalid-handle error.
      SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
  } else {
    parentWnd = s.desktop.get();
    if (parent) {
      Wnd* o = Need(parent);
      if (!o) return nullptr;
      // For a top-level window, the parent argument becomes its owner, taken as the top of that
      // window's tree.
      owner = TopOf(o)->handle;
    }
  }
  // CW_USEDEFAULT in x resets both x and y to 0, and in width resets both width and height.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  width = std::clamp(width, 0, 0x7FFF);
  height = std::clamp(height, 0, 0x7FFF);

  auto wnd = std::make_unique<Wnd>();
  wnd->cls = cls;
  wnd->proc = cls->wc.lpfnWndProc;
  // WS_VISIBLE is left off until the ShowWindow at the end, so creation messages see a hidden
  // window.
  wnd->style = style & ~WS_VISIBLE;
  wnd->exStyle = exStyle;
  wnd->rect = {x, y, x + width, y + height};
  wnd->parent = parentWnd;
  wnd->owner = owner;
  wnd->text = windowName ? windowName : "";
  // For child windows, the menu argument is the control ID.
  wnd->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
  Wnd* w = wnd.get();
  HWND hwnd = AddToTable(std::move(wnd));
  if (!hwnd) {
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return nullptr;
  }
  // FreeWindow takes this count back down.
  ++cls->windows;
  // New windows go on top of their siblings (topmost ones stay above).
  auto& siblings = parentWnd->children;
  auto at = siblings.begin();
  if (w->IsTopLevel() && !(exStyle & WS_EX_TOPMOST))
    while (at != siblings.end() && ((*at)->exStyle & WS_EX_TOPMOST)) ++at;
  siblings.insert(at, w);
  // A default client area is set before WM_NCCREATE, so handlers see a usable one; RecalcClient
  // replaces it afterwards.
  DefaultClient(w);

  if (w->IsTopLevel()) {
    // A top-level window gets its surface and backend window before any message is sent.
    ResizeSurface(w);
    B().CreateTopLevel(hwnd, InfoFor(w));
    w->native = true;
  }

  CREATESTRUCTA cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // A window the handlers left alive is destroyed, and creation reports null.
  auto failed = [&] {
    if (Find(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  };
  // A zero from WM_NCCREATE or -1 from WM_CREATE fails the creation; any other answer goes on.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return failed();
  if (!Find(hwnd)) return nullptr;
  RecalcClient(hwnd);
  if (!Find(hwnd)) return nullptr;
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) return failed();
  if (!(w = Find(hwnd))) return nullptr;
  w->created = true;
  SendSizeAndMove(hwnd);
  if (!Find(hwnd)) return nullptr;
  // The requested style, not the stored one, decides the show, so WS_VISIBLE at creation ends in
  // ShowWindow.
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return Find(hwnd) ? hwnd : nullptr;
}

// ---- destruction ----

namespace {
void SendDestroy(HWND hwnd) {
  // WM_DESTROY goes to the parent before its children. The children's handles are copied first,
  // because handlers may change the list.
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  Wnd* w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> children;
  for (Wnd* c : w->children) children.push_back(c->handle);
  for (HWND c : children)
    if (Wnd* cw = Find(c); cw && !cw->destroyed) SendDestroy(c);
}

void FreeWindow(HWND hwnd) {
  Wnd* w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> children;
  for (Wnd* c : w->children) children.push_back(c->handle);
  // Children are freed first, so WM_NCDESTROY runs from the leaves up, the reverse of WM_DESTROY.
  for (HWND c : children) FreeWindow(c);
  if (!(w = Find(hwnd))) return;
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  if (!(w = Find(hwnd))) return;
  KillWindowTimers(hwnd);
  CaretWindowGone(hwnd);
  State& s = S();
  // Posted messages for it stay; DispatchMessage drops them.
  auto& siblings = w->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  for (Wnd* c : w->children) c->parent = s.desktop.get();  // none left unless a handler made one during destroy
  --w->cls->windows;
  if (w->native) B().DestroyTopLevel(hwnd);
  w->native = false;
  if (s.lastMouseWindow == hwnd) s.lastMouseWindow = nullptr;
  if (s.lastDownWindow == hwnd) s.lastDownWindow = nullptr;
  // The Wnd leaves the table now; its memory waits until no window procedure runs.
  RemoveFromTable(w);
}

bool Destroying(const Wnd* w) {
  // True when w or any ancestor is already being destroyed, so a nested call returns TRUE without
  // a second pass.
  for (const Wnd* p = w; p; p = p->parent)
    if (p->inDestroy) return true;
  return false;
}
}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  State& s = S();
  Wnd* w = Need(hwnd);
  if (!w) return FALSE;
  if (w == s.desktop.get() || w == s.messageRoot.get() || !OnMainThread()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Order of steps: owned windows go first, then hiding (which exposes the area and hands on
  // activation, capture and focus), then WindowGoingAway, WM_DESTROY top-down, and finally
  // freeing.
  if (Destroying(w)) return TRUE;  // already on its way (a handler destroying its own window)
  w->inDestroy = true;
  // Windows it owns go first.
  if (w->IsTopLevel()) {
    std::vector<HWND> owned;
    for (Wnd* t : s.desktop->children)
      if (t->owner == hwnd) owned.push_back(t->handle);
    for (HWND o : owned) DestroyWindow(o);
    if (!(w = Find(hwnd))) return TRUE;
  }
  if (w->Visible()) {
    // A top-level window is hidden directly; a child goes through ShowWindow, which also sends
    // WM_SHOWWINDOW FALSE.
    if (w->IsTopLevel())
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    else
      ShowWindow(hwnd, SW_HIDE);
    if (!(w = Find(hwnd))) return TRUE;
  }
  WindowGoingAway(w);
  SendDestroy(hwnd);
  FreeWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

BOOL IsChild(HWND parent, HWND hwnd) {
  Wnd* p = Find(parent);
  Wnd* w = Find(hwnd);
  if (!p || !w) return FALSE;
  // The walk climbs from hwnd's parent and stops once it reaches a top-level window, so ownership
  // and the desktop never count.
  for (Wnd* a = w->parent; a && !w->IsTopLevel(); w = a, a = a->parent)
    if (a == p) return TRUE;
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Wnd* w = Find(hwnd);
  // Visibility counts the whole parent chain, while IsWindowEnabled below reads the window's own
  // flag.
  return w && VisibleChain(w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Wnd* w = Find(hwnd);
  return w && w->Enabled() ? TRUE : FALSE;
}

// ---- per-window values ----

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Wnd* w = Need(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return 0;
    // GWLP_HWNDPARENT reads as GetParent: the parent for a child, the owner otherwise.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Wnd* w = Need(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_ID: old = w->id, w->id = value; return old;
    case GWLP_USERDATA: old = w->userData, w->userData = value; return old;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // Only top-level windows take a new owner, but the old owner is returned in every case.
      if (w->IsTopLevel()) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      old = static_cast<LONG>(field);
      DWORD next = static_cast<DWORD>(value);
      // Visibility and enabled state change through ShowWindow and EnableWindow only.
      if (index == GWL_STYLE) next = (next & ~(WS_VISIBLE | WS_DISABLED)) | (field & (WS_VISIBLE | WS_DISABLED));
      field = next;  // the frame follows at SetWindowPos(SWP_FRAMECHANGED), as on the original
      return old;
    }
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null procedure answers 0; the ProcScope frees windows destroyed during the call once it
  // returns.
  if (!proc) return 0;
  ProcScope scope;
  return proc(hwnd, msg, wParam, lParam);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!Need(hwnd)) return FALSE;
  // The text goes through WM_SETTEXT; null becomes an empty string, and the handler's answer is
  // the result.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
  if (!Need(hwnd) || !buffer || size <= 0) return 0;
  // The buffer is terminated first, so a handler that writes nothing leaves an empty string.
  buffer[0] = 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!Need(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  if (n <= 0) return {};
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  int got = GetWindowTextA(hwnd, text.data(), n + 1);
  // The count is clamped to the reported length. Example: length 5 with a handler answering 7
  // keeps 5 characters.
  text.resize(static_cast<std::size_t>(std::clamp(got, 0, n)));
  return text;
}

// ---- the tree ----

HWND GetParent(HWND hwnd) {
  Wnd* w = Need(hwnd);
  if (!w) return nullptr;
  // A child whose parent is the desktop reports null. Any non-child, including a message-only
  // window, reports its owner.
  if (w->style & WS_CHILD) return w->parent && !w->IsTopLevel() ? w->parent->handle : nullptr;
  return w->owner;
}

HWND SetParent(HWND hwnd, HWND parent) {
  State& s = S();
  Wnd* w = Need(hwnd);
  if (!w || w == s.desktop.get()) return nullptr;
  Wnd* p = parent ? Need(parent) : s.desktop.get();
  if (!p) return nullptr;
  // Refuses a new parent that is w itself or lies inside w's subtree.
  for (Wnd* a = p; a; a = a->parent)
    if (a == w) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  Wnd* old = w->parent;
  // A desktop or missing old parent is reported as the desktop handle.
  HWND oldHandle = old && old != s.desktop.get() ? old->handle : GetDesktopWindow();
  bool wasVisible = w->Visible();
  if (wasVisible) ShowWindow(hwnd, SW_HIDE);
  if (!(w = Find(hwnd))) return nullptr;
  // The active window stays a top-level window: one that becomes a child
  // hands the activation on first.
  if (s.active == hwnd && parent) ActivateAfterHide(hwnd);
  if (!(w = Find(hwnd))) return nullptr;
  // Handlers ran during the hide and the activation hand-off, so the window, the parent and the
  // cycle check are all looked up again.
  if (!(p = parent ? Find(parent) : s.desktop.get())) return nullptr;
  for (Wnd* a = p; a; a = a->parent)
    if (a == w) return nullptr;  // a handler on the way made it an ancestor
  auto& from = w->parent->children;
  from.erase(std::remove(from.begin(), from.end(), w), from.end());
  bool wasTop = w->native;
  w->parent = p;
  // The moved window goes to the front of its new siblings, without regard to the topmost band.
  p->children.insert(p->children.begin(), w);
  if (w->IsTopLevel() && !wasTop) {
    ResizeSurface(w);
    B().CreateTopLevel(hwnd, InfoFor(w));
    w->native = true;
  } else if (!w->IsTopLevel() && wasTop) {
    B().DestroyTopLevel(hwnd);
    w->native = false;
    // A window that becomes a child loses its backend window and its surface.
    w->surface = GdiRef<BitmapObject>();
  }
  // A handler may have activated it again on the way: its new root takes over.
  if (Wnd* a = Find(s.active); a && !a->IsTopLevel()) ActivateWindow(TopOf(a)->handle, WA_ACTIVE);
  // The window is shown again without activation.
  if (wasVisible && Find(hwnd)) ShowWindow(hwnd, SW_SHOWNA);
  return oldHandle;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Wnd* w = Need(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT: return TopOf(w)->handle;
    case GA_ROOTOWNER: {
      HWND h = TopOf(w)->handle;
      // GA_ROOTOWNER follows owners up from the root window for as long as each owner is still
      // alive.
      while (Wnd* t = Find(h)) {
        if (!t->owner || !Find(t->owner)) break;
        h = t->owner;
      }
      return h;
    }
  }
  return nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Wnd* w = Need(hwnd);
  if (!w) return nullptr;
  // The first child is the topmost one, and GW_HWNDNEXT steps down in z-order; the roots have no
  // siblings.
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (cmd == GW_OWNER) return w->IsTopLevel() ? w->owner : nullptr;
  if (!w->parent) return nullptr;
  auto& sib = w->parent->children;
  auto it = std::find(sib.begin(), sib.end(), w);
  switch (cmd) {
    case GW_HWNDFIRST: return sib.front()->handle;
    case GW_HWNDLAST: return sib.back()->handle;
    case GW_HWNDNEXT: return it + 1 != sib.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return it != sib.begin() ? (*(it - 1))->handle : nullptr;
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  // A null handle asks for the desktop's topmost top-level window.
  Wnd* w = hwnd ? Need(hwnd) : S().desktop.get();
  if (!w || w->children.empty()) return nullptr;
  return w->children.front()->handle;
}

HWND GetDesktopWindow() { return S().desktop->handle; }

namespace {
// Handles are copied so an enumeration survives callbacks that change the window lists.
std::vector<HWND> Handles(const std::vector<Wnd*>& windows) {
  std::vector<HWND> out;
  for (Wnd* w : windows) out.push_back(w->handle);
  return out;
}

// The walk is depth-first, visiting each window before its children. A false return from the
// callback ends the whole walk, and windows gone since the snapshot are skipped.
bool EnumDescendants(HWND parent, WNDENUMPROC proc, LPARAM data) {
  Wnd* p = Find(parent);
  if (!p) return true;
  for (HWND c : Handles(p->children)) {
    if (!Find(c)) continue;
    if (!proc(c, data)) return false;
    if (!EnumDescendants(c, proc, data)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  // Only desktop children are visited, so message-only windows are never enumerated.
  for (HWND t : Handles(S().desktop->children))
    if (Find(t) && !proc(t, data)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM data) {
  if (threadId != GetCurrentThreadId()) return FALSE;  // windows all belong to the main thread
  return EnumWindows(proc, data);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  if (!proc || !Need(parent)) return FALSE;
  return EnumDescendants(parent, proc, data) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  if (!Need(hwnd)) return 0;
  if (processId) *processId = static_cast<DWORD>(getpid());
  // Every live window reports thread ID 1 and the current process.
  return 1;
}

HWND GetLastActivePopup(HWND hwnd) {
  if (!Need(hwnd)) return nullptr;
  // The active window when it is one this window owns, else the window itself.
  HWND active = GetActiveWindow();
  Wnd* a = Find(active);
  return a && a->owner == hwnd ? active : hwnd;
}

BOOL SetWindowIconBitmap(HWND top, HBITMAP bitmap) {
  Wnd* w = Need(top);
  if (!w) return FALSE;
  // A handle that GdiCast does not resolve to a bitmap is rejected, while a null bitmap clears the
  // icon. Only windows shown by the backend can take an icon.
  BitmapObject* picture = bitmap ? GdiCast<BitmapObject>(bitmap) : nullptr;
  if (!w->native || (bitmap && !picture)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  B().SetIcon(top, picture ? &picture->dib : nullptr);
  return TRUE;
}

int GetDlgCtrlID(HWND hwnd) {
  Wnd* w = Need(hwnd);
  // The ID is truncated to int.
  return w ? static_cast<int>(w->id) : 0;
}

}  // namespace qf
