// SetTimer timers on the message clock. A due timer becomes WM_TIMER only
// when the queue has nothing else; a timer that fell behind fires once, not
// once per missed period, and keeps its rhythm from its due time.
#include <algorithm>

#include "platform/user/UserState.h"

namespace qf {

using namespace user;

namespace {

constexpr UINT kMinimumElapse = 10;
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

bool ForWindow(HWND timerWindow, HWND filter) {
  return !filter || timerWindow == filter || IsChild(filter, timerWindow);
}

void Reschedule(Timer& t, std::uint64_t now) {
  t.due += t.elapse;
  if (t.due <= now) t.due = now + t.elapse;
}

}  // namespace

namespace user {

std::optional<std::uint64_t> NextTimerDue() {
  std::optional<std::uint64_t> next;
  for (const Timer& t : S().timers)
    if (!next || t.due < *next) next = t.due;
  return next;
}

bool TakeTimer(MSG* msg, HWND filter, bool remove) {
  State& s = S();
  for (;;) {
    std::uint64_t now = Now();
    Timer* best = nullptr;
    for (Timer& t : s.timers) {
      if (t.due > now) continue;
      if (!t.internal && !ForWindow(t.hwnd, filter)) continue;
      if (!best || t.due < best->due) best = &t;
    }
    if (!best) return false;
    if (best->internal) {
      // The caret's blink runs here and never reaches the caller.
      void (*proc)() = best->internalProc;
      Reschedule(*best, now);
      proc();
      continue;
    }
    *msg = MSG();
    msg->hwnd = best->hwnd;
    msg->message = WM_TIMER;
    msg->wParam = best->id;
    msg->lParam = reinterpret_cast<LPARAM>(best->proc);
    msg->time = static_cast<DWORD>(now);
    msg->pt = s.cursorPos;
    if (remove) Reschedule(*best, now);
    return true;
  }
}

void KillWindowTimers(HWND hwnd) {
  auto& v = S().timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return !t.internal && t.hwnd == hwnd; }), v.end());
}

void SetInternalTimer(UINT_PTR id, UINT elapse, void (*proc)()) {
  State& s = S();
  KillInternalTimer(id);
  Timer t;
  t.id = id;
  t.elapse = std::max(elapse, kMinimumElapse);
  t.internal = true;
  t.internalProc = proc;
  t.due = Now() + t.elapse;
  s.timers.push_back(t);
}

void KillInternalTimer(UINT_PTR id) {
  auto& v = S().timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.internal && t.id == id; }), v.end());
}

}  // namespace user

std::optional<std::uint64_t> NextTimerDueMs() { return NextTimerDue(); }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  State& s = S();
  if (hwnd && !Need(hwnd)) return 0;
  if (!OnMainThread()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  elapse = std::clamp(elapse, kMinimumElapse, kMaximumElapse);
  if (!hwnd) {
    // A thread timer: the id given names an existing one to replace, else a new id.
    bool exists = std::any_of(s.timers.begin(), s.timers.end(),
                              [&](const Timer& t) { return !t.internal && !t.hwnd && t.id == id && id; });
    if (!exists) {
      do id = s.nextTimerId++;
      while (id == 0);
    }
  }
  auto it = std::find_if(s.timers.begin(), s.timers.end(),
                         [&](const Timer& t) { return !t.internal && t.hwnd == hwnd && t.id == id; });
  Timer t;
  t.hwnd = hwnd;
  t.id = id;
  t.elapse = elapse;
  t.proc = proc;
  t.due = Now() + elapse;
  if (it != s.timers.end())
    *it = t;
  else
    s.timers.push_back(t);
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& v = S().timers;
  auto it =
      std::find_if(v.begin(), v.end(), [&](const Timer& t) { return !t.internal && t.hwnd == hwnd && t.id == id; });
  if (it == v.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  v.erase(it);
  return TRUE;
}

}  // namespace qf
