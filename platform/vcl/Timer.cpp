/*
 * Runs a window timer on a hidden message-only window that is created the first time the timer
 * starts. UpdateTimer is where the timer is killed and restarted; the setters, Loaded and the
 * destructor all call it. The window's user data holds the TTimer, so the static window procedure
 * can route WM_TIMER to Timer(), which raises OnTimer.
 */
#include "platform/vcl/Timer.h"
#include "platform/rtl/PropertyTable.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/WindowClasses.h"

namespace qf {

namespace {
constexpr UINT_PTR kTimerId = 1;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  // Clearing enabled_ makes UpdateTimer only kill a running timer before the window is destroyed.
  enabled_ = false;
  UpdateTimer();
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT TTimer::TimerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Only WM_TIMER with this timer's id reaches Timer(). Everything else, including messages
  // arriving before the user data is set, goes to the default procedure.
  if (msg == WM_TIMER && timer != nullptr && wParam == kTimerId) {
    timer->Timer();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void TTimer::UpdateTimer() {
  // A running timer is always killed first, so a new interval takes effect by restarting. Nothing
  // starts during loading, because Loaded calls this again. Failure to get the window or the timer
  // throws EOutOfResources.
  if (running_) {
    KillTimer(window_, kTimerId);
    running_ = false;
  }
  if (!enabled_ || interval_ == 0 || IsLoading()) return;
  if (window_ == nullptr || !IsWindow(window_)) {
    window_ = CreateMessageWindow("QfTimer", &TTimer::TimerWndProc, this);
    if (window_ == nullptr) throw EOutOfResources("Not enough timers available");
  }
  if (SetTimer(window_, kTimerId, interval_, nullptr) == 0) throw EOutOfResources("Not enough timers available");
  running_ = true;
}

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned value) {
  if (value == interval_) return;
  interval_ = value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

QF_REGISTER_CLASS(TTimer, TComponent) {
  t.Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  t.Int("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  t.Event("OnTimer", &TTimer::OnTimer);
}

QF_UNIT_LINKED(kTimerUnit);

}  // namespace qf
