#pragma once
// The control library's application object and its timer pool.
//
// TZKTApplication carries what the controls share: the theme switch, the
// edit mode of the self-drawn edits, the log file name, a cached dither
// pattern, the check-box size and the pool of timers from which the caret,
// blinking labels, repeating buttons and animations take their ticks.
//
// TZKTTimerPool runs one window timer at MinInterval and fires each of its
// items every Interval / MinInterval ticks; TZKTTimer is one periodic
// callback, served by the pool or by a timer of its own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/InstanceLock.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Timer.h"
#include "ui/ZKTCustomComponent.h"
#include "ui/ZKTIniCtrl.h"
#include "ui/ZKTProcs.h"

class TZKTTimerPool;

using TZKTTimerInterval = std::uint16_t;
using TZKTTimerPoolEvent = std::function<void(qf::TObject* sender, std::uint16_t id, int count)>;

class TZKTTimerItem : public qf::TObject {
 public:
  // Raises EInvalidOperation "<class>: Invalid Owner or List" without a pool.
  TZKTTimerItem(TZKTTimerPool* pool, std::uint16_t id);

  TZKTTimerPool* Pool() const { return pool_; }
  std::uint16_t ID() const { return id_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  TZKTTimerInterval Interval() const { return interval_; }
  void SetInterval(TZKTTimerInterval value);
  int Ticks() const { return ticks_; }
  // Fires left before the item disables itself; -1 for no limit.
  int Limit = -1;
  int Count() const { return count_; }
  qf::TNotifyEvent Callback;

  // One fire of the item: counts, stops at Limit, runs the callback (or the
  // pool's OnTimer).
  void Fire();

 private:
  TZKTTimerPool* pool_;
  std::uint16_t id_;
  bool enabled_ = true;
  TZKTTimerInterval interval_ = 1000;
  int ticks_ = 1;
  int count_ = 0;
};

class TZKTTimerPool : public TZKTCustomComponent {
 public:
  explicit TZKTTimerPool(qf::TComponent* owner);
  ~TZKTTimerPool() override;

  // Adds a timer and restarts the window timer; returns the item's index.
  // An ID in use raises Exception; an Interval that is not a multiple of
  // MinInterval (or below it) raises Exception "Interval not compatible
  // with MinInterval property!".
  int AddTimer(std::uint16_t id, TZKTTimerInterval interval, qf::TNotifyEvent callback);
  void RemoveTimer(std::uint16_t id);
  int FindItem(std::uint16_t id) const;
  TZKTTimerItem* Item(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  int ActiveCount() const;
  void Clear();

  TZKTTimerInterval MinInterval() const { return minInterval_; }
  // Takes effect only while the component is loading.
  void SetMinInterval(TZKTTimerInterval value);
  TZKTTimerPoolEvent OnTimer;
  // Whether the window timer runs.
  bool Active() const { return active_; }
  // The window timer's tick: fires the items due.
  void Tick();
  // Stops the window timer and starts it again when an item is enabled.
  void StartTimer(bool activate);

  friend class TZKTApplication;

 private:
  static qf::LRESULT PoolWndProc(qf::HWND hwnd, qf::UINT msg, qf::WPARAM wParam, qf::LPARAM lParam);
  void StopTimer();

  std::vector<std::unique_ptr<TZKTTimerItem>> items_;
  TZKTTimerInterval minInterval_ = 1000;
  qf::HWND window_ = nullptr;
  std::uint32_t tickCounter_ = 0;
  bool active_ = false;
  bool inTick_ = false;
  bool removing_ = false;
};

class TZKTApplication : public qf::TComponent {
 public:
  explicit TZKTApplication(qf::TComponent* owner);
  ~TZKTApplication() override;

  std::string TagText = "#rur";
  // The library's own settings store (no owner).
  TZKTIniCtrl& IniCtrl() { return *iniCtrl_; }
  // Mode bits of the self-drawn edits; bit 1 (value 2) is read by them.
  std::uint8_t EditMode() const { return editMode_; }
  void SetEditMode(std::uint8_t value);
  qf::TNotifyEvent OnEditModeChange;
  TZKTTimerPool& TimerPool() { return *timerPool_; }
  TZKTPathPrefix LogPathPrefix = ppProgram;
  const std::string& LogFileName() const { return logFileName_; }
  void SetLogFileName(const std::string& name);
  std::int64_t PerformanceFrequency = 1000000000;
  bool AlreadyRunning() const { return lock_ && lock_->AlreadyHeld(); }
  int CheckWidth = 13, CheckHeight = 13;
  // Bit 0: dithered drawing on displays of fewer than 9 bits per pixel,
  // which this platform never has.
  std::uint8_t DrawingOptions = 0;

  bool UseXP() const { return useXP_; }
  bool GetUseXP() const;
  void SetUseXP(bool value);
  void RefreshThemeState();

  // Pool timers: IDs 0xFD01 .. 0xFDFA from a table of 250 slots; 0 when none is free.
  std::uint16_t AddTimer(TZKTTimerInterval interval, qf::TNotifyEvent callback);
  void RemoveTimer(std::uint16_t id);
  TZKTTimerItem* GetTimerItem(std::uint16_t id) const;

  // An 8 x 8 checker of white and `color`, cached for the last colour asked.
  qf::TBitmap* GetDitherBitmap(qf::TColor color);

 private:
  std::unique_ptr<TZKTIniCtrl> iniCtrl_;
  std::uint8_t editMode_ = 1;
  std::unique_ptr<TZKTTimerPool> timerPool_;
  std::string logFileName_;
  std::unique_ptr<qf::TBitmap> ditherBitmap_;
  qf::TColor ditherColor_ = qf::clNone;
  std::unique_ptr<qf::TInstanceLock> lock_;
  bool useXP_ = true;
  std::array<bool, 250> slots_{};
};

// Pooled, or with a timer of its own.
class TZKTTimer : public qf::TObject {
 public:
  // With `usePool` an Interval that is not a multiple of 50 ms is rounded
  // up to one; no free pool slot raises EOutOfResources "Not enough timers
  // available".
  TZKTTimer(TZKTTimerInterval interval, bool usePool, bool enabled, qf::TNotifyEvent onTimer);
  ~TZKTTimer() override;
  TZKTTimer(const TZKTTimer&) = delete;
  TZKTTimer& operator=(const TZKTTimer&) = delete;

  bool UsePool() const { return usePool_; }
  bool Enabled() const;
  void SetEnabled(bool value);
  TZKTTimerInterval Interval() const;
  void SetInterval(TZKTTimerInterval value);
  qf::TNotifyEvent OnTimer;
  std::uint16_t PoolID() const { return poolId_; }

 private:
  void Tick(qf::TObject*);

  bool usePool_;
  std::uint16_t poolId_ = 0;
  std::unique_ptr<qf::TTimer> timer_;
};

// Visual styles are not drawn on this platform.
bool ZKTThemesActive();

// The library's application object, made on first use.
TZKTApplication& ZKTApplication();
// Frees the application object (the program's orderly end).
void ZKTFinalizeApplication();
