// The message queue of the main thread. GetMessage and PeekMessage take, in
// this order: posted messages, WM_QUIT, input, WM_PAINT, WM_TIMER. Paint and
// timer messages are made when asked for, from invalid regions and due
// timers, so they come only when nothing else waits.
#include <algorithm>
#include <chrono>

#include "platform/user/UserState.h"

namespace qf {

using namespace user;

namespace {

bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

// A window filter takes the window and its children.
bool ForWindow(HWND target, HWND filter) {
  if (!filter) return true;
  if (target == filter) return true;
  return IsChild(filter, target) != FALSE;
}

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  return InRange(m.message, lo, hi) && ForWindow(m.hwnd, hwnd) && (!hwnd || m.hwnd);
}

void Stamp(MSG* msg) {
  State& s = S();
  msg->time = static_cast<DWORD>(Now());
  msg->pt = s.cursorPos;
}

bool TakePosted(MSG* msg, HWND hwnd, UINT lo, UINT hi, bool remove) {
  State& s = S();
  std::lock_guard lock(s.queueMutex);
  for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
    if (!Matches(*it, hwnd, lo, hi)) continue;
    *msg = *it;
    if (remove) s.posted.erase(it);
    return true;
  }
  return false;
}

bool TakeQuit(MSG* msg, bool remove) {
  State& s = S();
  std::lock_guard lock(s.queueMutex);
  if (!s.quit) return false;
  *msg = MSG();
  msg->message = WM_QUIT;
  msg->wParam = static_cast<WPARAM>(s.quitCode);
  Stamp(msg);
  if (remove) s.quit = false;
  return true;
}

bool TakeInput(MSG* msg, HWND hwnd, UINT lo, UINT hi, bool remove) {
  State& s = S();
  for (;;) {
    for (auto it = s.readyInput.begin(); it != s.readyInput.end(); ++it) {
      if (!Matches(*it, hwnd, lo, hi)) continue;
      *msg = *it;
      if (remove) s.readyInput.erase(it);
      return true;
    }
    if (!RouteNextInput()) return false;
  }
}

bool TakePaint(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
  if (!InRange(WM_PAINT, lo, hi)) return false;
  HWND target = FindPaintWindow(hwnd);
  if (!target) return false;
  *msg = MSG();
  msg->hwnd = target;
  msg->message = WM_PAINT;
  Stamp(msg);
  return true;
}

bool Peek(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT flags) {
  bool remove = (flags & PM_REMOVE) != 0;
  ShowWindowDCDrawing();
  B().Pump();
  bool got = TakePosted(msg, hwnd, lo, hi, remove) || TakeQuit(msg, remove) || TakeInput(msg, hwnd, lo, hi, remove) ||
             TakePaint(msg, hwnd, lo, hi) || (InRange(WM_TIMER, lo, hi) && TakeTimer(msg, hwnd, remove));
  if (got && remove) S().lastMsg = *msg;
  return got;
}

bool CheckThread() {
  if (OnMainThread()) return true;
  SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
  return false;
}

}  // namespace

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT flags) {
  if (!msg || !CheckThread()) return FALSE;
  if (hwnd && !Need(hwnd)) return FALSE;
  return Peek(msg, hwnd, lo, hi, flags) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
  if (!msg || !CheckThread()) return -1;
  for (;;) {
    if (hwnd && !Need(hwnd)) return -1;
    if (Peek(msg, hwnd, lo, hi, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    B().Wait(NextTimerDue());
  }
}

BOOL WaitMessage() {
  if (!CheckThread()) return FALSE;
  MSG msg;
  if (Peek(&msg, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  B().Wait(NextTimerDue());
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  State& s = S();
  B().Pump();
  DWORD bits = 0;
  {
    std::lock_guard lock(s.queueMutex);
    if (!s.posted.empty() || s.quit) bits |= QS_POSTMESSAGE;
  }
  for (const InputEvent& e : s.input) {
    if (e.kind == InputKind::KeyDown || e.kind == InputKind::KeyUp)
      bits |= QS_KEY;
    else if (e.kind == InputKind::MouseMove)
      bits |= QS_MOUSEMOVE;
    else if (e.kind == InputKind::ButtonDown || e.kind == InputKind::ButtonUp || e.kind == InputKind::Wheel)
      bits |= QS_MOUSEBUTTON;
  }
  for (const MSG& m : s.readyInput)
    bits |= (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ? QS_KEY
            : m.message == WM_MOUSEMOVE                           ? QS_MOUSEMOVE
                                                                  : QS_MOUSEBUTTON;
  if (FindPaintWindow(nullptr)) bits |= QS_PAINT;
  if (auto due = NextTimerDue(); due && *due <= Now()) bits |= QS_TIMER;
  return bits & flags;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  if (!msg->lPrivate) return FALSE;
  UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  MSG m = *msg;
  m.message = charMsg;
  m.wParam = msg->lPrivate;
  m.lPrivate = 0;
  State& s = S();
  std::lock_guard lock(s.queueMutex);
  s.posted.push_back(m);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // A timer procedure runs instead of the window's.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    ProcScope scope;
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (!Need(msg->hwnd)) return 0;
  if (msg->message != WM_PAINT) return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  LRESULT r = CallProc(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
  // A procedure that did not paint would be asked again and again: what it
  // left invalid counts as painted.
  if (Wnd* w = Find(msg->hwnd); w && NeedsPaint(w)) {
    w->update = Region();
    w->erase = w->frameDirty = w->internalPaint = false;
  }
  return r;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!CheckThread()) return 0;
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    for (Wnd* t : S().desktop->children) tops.push_back(t->handle);
    for (HWND t : tops) SendMessageA(t, msg, wParam, lParam);
    return 0;
  }
  if (!Need(hwnd)) return 0;
  return CallProc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  if (hwnd == HWND_BROADCAST) {
    if (!OnMainThread()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    for (Wnd* t : s.desktop->children) PostMessageA(t->handle, msg, wParam, lParam);
    return TRUE;
  }
  if (hwnd && !Find(hwnd)) {
    if (OnMainThread()) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(Now());
  {
    std::lock_guard lock(s.queueMutex);
    m.pt = s.cursorPos;
    s.posted.push_back(m);
  }
  if (!OnMainThread()) B().Wake();
  return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (threadId != 0 && threadId != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PostMessageA(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  State& s = S();
  std::lock_guard lock(s.queueMutex);
  s.quit = true;
  s.quitCode = exitCode;
}

BOOL InSendMessage() { return FALSE; }  // one thread: no message comes from another
DWORD GetMessageTime() { return S().lastMsg.time; }
DWORD GetMessagePos() {
  const POINT& p = S().lastMsg.pt;
  return static_cast<DWORD>(MAKELPARAM(p.x, p.y));
}
DWORD GetTickCount() { return static_cast<DWORD>(Now()); }
DWORD GetCurrentThreadId() { return OnMainThread() ? 1 : 2; }

std::uint64_t SteadyClock::NowMs() const {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace qf
