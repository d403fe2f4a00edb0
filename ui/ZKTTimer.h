#pragma once
// A periodic timer finer than the message timers: either a multimedia timer
// event whose ticks reach the main thread as WM_TIMER of a hidden window, or a
// worker thread of its own that sleeps the interval and hands each tick to
// the main thread (or runs it on the worker when Synchronize is off).
//
// A slow OnTimer never re-enters and never makes ticks pile up: a tick that
// arrives while one is waiting or running is dropped.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/kernel/Multimedia.h"
#include "platform/rtl/Thread.h"
#include "platform/user/Windows.h"
#include "ui/ZKTCustomComponent.h"

class TZKTHiTimer;

class TZKTThreadedTimer : public qf::TThread {
 public:
  explicit TZKTThreadedTimer(TZKTHiTimer* owner) : owner_(owner) {}
  ~TZKTThreadedTimer() override;

  // Thirty-two bits: a 16-bit interval would turn 70 s into 4.5 s.
  std::atomic<std::uint32_t> Interval{1000};

 protected:
  void Execute() override;

 private:
  bool ShouldStop() const;
  // Sleeps up to the interval; false when woken early to stop.
  bool Sleep();

  TZKTHiTimer* owner_;
};

class TZKTHiTimer : public TZKTCustomComponent {
 public:
  explicit TZKTHiTimer(qf::TComponent* owner);
  ~TZKTHiTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t value);
  // Assigned through SetOnTimer the timer starts or stops at once; the form
  // reader's direct assignment takes effect in Loaded.
  qf::TNotifyEvent OnTimer;
  void SetOnTimer(qf::TNotifyEvent value);
  bool Synchronize = true;
  bool UseThread() const { return useThread_; }
  void SetUseThread(bool value);
  qf::TThreadPriority ThreadPriority() const { return priority_; }
  void SetThreadPriority(qf::TThreadPriority value);

  // Fires OnTimer.
  virtual void DoTimer();
  void Loaded() override;

  // Whether a worker thread or a multimedia event runs now.
  bool Running() const { return thread_ != nullptr || timerId_ != 0; }

 private:
  friend class TZKTThreadedTimer;
  // What the multimedia callback may touch: the window to post to and the
  // flag that keeps at most one tick waiting.
  struct Tick {
    qf::HWND window = nullptr;
    std::atomic<bool> pending{false};
  };
  static void TimeCallback(qf::UINT id, qf::UINT msg, qf::DWORD_PTR user, qf::DWORD_PTR, qf::DWORD_PTR);
  static qf::LRESULT TimerWndProc(qf::HWND hwnd, qf::UINT msg, qf::WPARAM wParam, qf::LPARAM lParam);

  void UpdateTimer();
  void StopTimer();
  void FreeWindow();

  std::atomic<bool> enabled_{false};
  std::uint32_t interval_ = 1000;
  bool useThread_ = true;
  qf::TThreadPriority priority_ = qf::tpNormal;
  qf::TIMECAPS caps_;
  qf::UINT timerId_ = 0;
  Tick tick_;
  std::unique_ptr<TZKTThreadedTimer> thread_;
  bool inOnTimer_ = false;
  bool destroying_ = false;
};
