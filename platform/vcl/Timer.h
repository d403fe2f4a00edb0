#pragma once
// TTimer: fires OnTimer every Interval milliseconds on the main thread, from
// the message loop, through a window timer of a hidden window of its own.
// It runs while Enabled and Interval > 0.
#include "platform/rtl/Component.h"
#include "platform/user/Windows.h"
#include "platform/vcl/UnitLink.h"

namespace qf {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned value);
  TNotifyEvent OnTimer;
  void Loaded() override;
  // Whether a window timer is running for it now.
  bool Running() const { return running_; }

 protected:
  virtual void Timer();
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

 private:
  void UpdateTimer();
  static LRESULT TimerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  bool enabled_ = true;
  unsigned interval_ = 1000;
  HWND window_ = nullptr;
  bool running_ = false;
};

QF_LINK_UNIT(kTimerUnit);

}  // namespace qf
