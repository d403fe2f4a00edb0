/*
 * Registers TZKTHiTimer's published properties and implements its two tick sources. One is
 * TZKTThreadedTimer, a worker that sleeps the interval and calls DoTimer either through
 * TThread::Synchronize or directly. The other is a multimedia periodic event whose callback posts
 * WM_TIMER to a hidden message window, whose procedure calls DoTimer. Every setter and Loaded go
 * through UpdateTimer, which stops whichever source is running and starts the one the current
 * settings ask for. The constructor raises the system timer resolution with timeBeginPeriod, and
 * the destructor undoes it with timeEndPeriod.
 */
#include "ui/ZKTTimer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/WindowClasses.h"

using namespace qf;

QF_REGISTER_ENUM(TThreadPriority, "tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest",
                 "tpTimeCritical");

QF_REGISTER_CLASS(TZKTHiTimer, TZKTCustomComponent) {
  using C = TZKTHiTimer;
  // Properties registered with setters restart the timer when the form reader sets them.
  // Synchronize and OnTimer are plain fields: the worker reads Synchronize on each tick, and
  // OnTimer takes effect when Loaded calls UpdateTimer.
  t.Bool("Enabled", &C::Enabled, &C::SetEnabled).Default(false);
  t.Int("Interval", &C::Interval, &C::SetInterval).Default(1000);
  t.Bool("Synchronize", &C::Synchronize).Default(true);
  t.Enum("ThreadPriority", &C::ThreadPriority, &C::SetThreadPriority).Default(tpNormal);
  t.Bool("UseThread", &C::UseThread, &C::SetUseThread).Default(true);
  t.Event("OnTimer", &C::OnTimer);
}

namespace {
constexpr const char* kNoTimers = "Not enough timers available";
}  // namespace

// ---- the worker thread ----

TZKTThreadedTimer::~TZKTThreadedTimer() { TerminateAndWait(); }

// Also stops once the worker no longer has an owner to tick.
bool TZKTThreadedTimer::ShouldStop() const { return Terminated() || owner_ == nullptr; }

bool TZKTThreadedTimer::Sleep() {
  // Short slices keep a stop prompt without a second channel to the thread.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Interval.load());
  for (;;) {
    if (ShouldStop()) return false;
    auto now = std::chrono::steady_clock::now();
    if (now >= end) return true;
    auto slice = std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(5));
    std::this_thread::sleep_for(slice);
  }
}

void TZKTThreadedTimer::Execute() {
  while (!Terminated()) {
    // Stop is tested before and after sleeping; continue goes back to the loop's Terminated test,
    // so a stopped worker exits without ticking.
    if (ShouldStop() || !Sleep() || ShouldStop()) continue;
    // enabled_ is atomic because the main thread writes it while the worker reads it here.
    if (!owner_->enabled_) continue;
    if (owner_->Synchronize)
      TThread::Synchronize([this] {
        // Tested again inside the synchronised call because it can run after a stop was requested,
        // and it must not fire then.
        if (!Terminated()) owner_->DoTimer();
      });
    else
      owner_->DoTimer();
  }
}

// ---- the timer ----

TZKTHiTimer::TZKTHiTimer(TComponent* owner) : TZKTCustomComponent(owner) {
  // caps_ gives the limits SetInterval clamps to; the finest period is requested for the
  // component's whole lifetime.
  timeGetDevCaps(&caps_, sizeof(caps_));
  timeBeginPeriod(caps_.wPeriodMin);
}

TZKTHiTimer::~TZKTHiTimer() {
  // destroying_ and a cleared OnTimer keep any UpdateTimer reached during teardown from
  // restarting, and keep a late tick from firing a handler.
  destroying_ = true;
  OnTimer = nullptr;
  StopTimer();
  timeEndPeriod(caps_.wPeriodMin);
  enabled_ = false;
  FreeWindow();
}

void TZKTHiTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TZKTHiTimer::SetInterval(std::uint32_t value) {
  // Clamped to the device's range; for example, 0 with a minimum period of 1 becomes 1.
  interval_ = std::clamp<std::uint32_t>(value, caps_.wPeriodMin, caps_.wPeriodMax);
  UpdateTimer();
}

void TZKTHiTimer::SetOnTimer(TNotifyEvent value) {
  OnTimer = std::move(value);
  UpdateTimer();
}

void TZKTHiTimer::SetUseThread(bool value) {
  if (value == useThread_) return;
  useThread_ = value;
  UpdateTimer();
}

void TZKTHiTimer::SetThreadPriority(TThreadPriority value) {
  if (value == priority_) return;
  priority_ = value;
  // Priority only affects the worker, so the multimedia timer is not restarted for it.
  if (useThread_) UpdateTimer();
}

void TZKTHiTimer::Loaded() {
  TZKTCustomComponent::Loaded();
  UpdateTimer();
}

void TZKTHiTimer::DoTimer() {
  if (OnTimer) OnTimer(this);
}

void TZKTHiTimer::StopTimer() {
  // Joining serves the worker's synchronised calls, so a tick it is handing
  // over finishes rather than deadlocks.
  thread_.reset();
  if (timerId_ != 0) timeKillEvent(timerId_);
  timerId_ = 0;
  // Reset so the next timer's first tick is not swallowed by a flag left from the old one.
  tick_.pending = false;
}

void TZKTHiTimer::FreeWindow() {
  if (tick_.window != nullptr) DestroyWindow(tick_.window);
  tick_.window = nullptr;
}

void TZKTHiTimer::UpdateTimer() {
  // At design time nothing runs. While loading, the restart waits for Loaded, after the running
  // source has already been stopped.
  if (ComponentState().Contains(csDesigning)) return;
  StopTimer();
  if (ComponentState().Contains(csLoading)) return;
  if (destroying_ || ComponentState().Contains(csDestroying)) return;
  if (useThread_) {
    // In thread mode the message window is not needed, so it is freed.
    FreeWindow();
    if (!enabled_ || !OnTimer) return;
    // A new worker is made for each start; Interval and priority are set before Resume, so the
    // first sleep already uses them.
    thread_ = std::make_unique<TZKTThreadedTimer>(this);
    thread_->Interval = interval_;
    thread_->SetPriority(priority_);
    thread_->Resume();
    return;
  }
  // The window is created once and kept across restarts in multimedia mode.
  if (tick_.window == nullptr) {
    tick_.window = CreateMessageWindow("TZKTHiTimer", &TZKTHiTimer::TimerWndProc, this);
    if (tick_.window == nullptr) {
      enabled_ = false;
      throw EOutOfResources(kNoTimers);
    }
  }
  if (interval_ == 0 || !enabled_ || !OnTimer) return;
  // The Tick's address is passed as user data so the callback reaches only the window and the
  // flag, not the rest of the component; the delay and the period are both the interval.
  timerId_ = timeSetEvent(interval_, interval_, &TZKTHiTimer::TimeCallback, reinterpret_cast<DWORD_PTR>(&tick_),
                          TIME_PERIODIC);
  inOnTimer_ = false;
  if (timerId_ == 0) {
    // Left on, the timer would read as running and a second Enabled := True
    // would never retry.
    enabled_ = false;
    throw EOutOfResources(kNoTimers);
  }
}

void TZKTHiTimer::TimeCallback(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  // Runs on the multimedia timer's own thread, which is why it posts a message instead of calling
  // DoTimer.
  auto* tick = reinterpret_cast<Tick*>(user);
  // Posted messages are not merged like timer messages: without this flag a
  // handler that does not pump would find every missed tick queued after it.
  if (tick->pending.exchange(true)) return;
  // The timer id travels in wParam so the window procedure can drop ticks from a timer that was
  // killed and replaced.
  PostMessageA(tick->window, WM_TIMER, id, 0);
}

LRESULT TZKTHiTimer::TimerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages that reach the window before a component pointer is stored in its user data go to the
  // default procedure.
  auto* self = reinterpret_cast<TZKTHiTimer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg != WM_TIMER || self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  // Drops stale ticks whose id no longer matches, and every tick once the timer has stopped.
  if (wParam != self->timerId_ || self->timerId_ == 0) return 0;
  // Blocks re-entry when OnTimer pumps messages and a WM_TIMER arrives during it.
  if (self->inOnTimer_) return 0;
  self->inOnTimer_ = true;
  // Cleared after the handler, so ticks that came during it are dropped.
  qf::ScopeExit done([self] {
    self->inOnTimer_ = false;
    self->tick_.pending = false;
  });
  self->DoTimer();
  return 0;
}
