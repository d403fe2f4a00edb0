#pragma once
// The backend without a display: top-level windows exist only as their
// surfaces, input comes from the caller, and time is a clock the caller moves.
//
// When GetMessage would wait, the idle hook runs first (a test's script: it
// may inject input or end a modal loop); with a timer pending, the clock
// jumps to it. A loop that would wait with nothing able to arrive (no timer,
// no other thread posting within the stall limit), or that jumps the clock
// for longer than the stall limit without anything else happening, throws
// instead of hanging.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

#include "platform/user/Backend.h"

namespace qf {

class HeadlessBackend : public Backend {
 public:
  struct TopLevel {
    TopLevelInfo info;
    bool shown = false;
    bool enabled = true;
    std::uintptr_t cursor = 0;
    RECT dirty{};  // what changed on the surface since the last TakeDirty
    SIZE icon{};   // the size of the window's picture (0 x 0: none)
  };

  // `realTime`: the machine's clock instead of the manual one, and waits
  // that take real time (benchmarks of the queue without a display).
  explicit HeadlessBackend(bool realTime = false);

  const char* Name() const override { return "headless"; }
  Clock& MessageClock() override { return realTime_ ? static_cast<Clock&>(steady_) : clock_; }
  ManualClock& Time() { return clock_; }

  void CreateTopLevel(HWND top, const TopLevelInfo& info) override;
  void DestroyTopLevel(HWND top) override;
  void ShowTopLevel(HWND top, bool show, bool activate) override;
  void MoveTopLevel(HWND top, const RECT& rect) override;
  void SetTitle(HWND top, const std::string& title) override;
  void SetEnabled(HWND top, bool enabled) override;
  void SurfaceChanged(HWND top, const RECT& dirty) override;
  void SetCursorShape(HWND top, std::uintptr_t shape) override;
  void SetIcon(HWND top, const Dib* picture) override;

  void Pump() override;
  void Wait(std::optional<std::uint64_t> deadline) override;
  void Wake() override;

  SIZE ScreenSize() const override { return screen_; }
  POINT CursorPos() const override { return cursor_; }
  void SetCursorPos(POINT screen) override { cursor_ = screen; }

  bool SetClipboardText(const std::string& text) override;
  bool GetClipboardText(std::string& text) override;
  bool ClipboardHasText() override { return hasClipboard_; }

  // ---- for tests ----
  // Returns true when it did something (the loop looks again before waiting).
  void SetIdleHook(std::function<bool()> hook) { idleHook_ = std::move(hook); }
  // Runs each time the queue looks for messages (every PeekMessage, GetMessage
  // and ProcessMessages round), with the number of that look from 1: input
  // queued there is taken in that same look.
  void SetPumpHook(std::function<void(int)> hook) {
    pumpHook_ = std::move(hook);
    pumps_ = 0;
  }
  void SetStallLimitMs(std::uint64_t virtualMs, std::uint64_t realMs) {
    stallVirtualMs_ = virtualMs;
    stallRealMs_ = realMs;
  }
  const TopLevel* Find(HWND top) const;
  RECT TakeDirty(HWND top);

 private:
  ManualClock clock_;
  SteadyClock steady_;
  bool realTime_;
  SIZE screen_;
  POINT cursor_;
  std::map<HWND, TopLevel> tops_;
  std::string clipboard_;
  bool hasClipboard_ = false;
  std::function<bool()> idleHook_;
  std::function<void(int)> pumpHook_;
  int pumps_ = 0;
  std::uint64_t stallVirtualMs_ = 10 * 60 * 1000, stallRealMs_ = 10 * 1000;
  std::uint64_t jumped_ = 0;  // virtual time skipped since something last happened
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
};

// The headless backend in use, or null when another one is.
HeadlessBackend* CurrentHeadless();

}  // namespace qf
