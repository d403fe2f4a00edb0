#pragma once
// What the windowing layer needs of the system that shows its top-level
// windows and feeds it input: the headless backend (surfaces in memory, input
// injected by tests, a virtual clock) and the GTK backend (real windows, the
// GLib main loop) both implement it.
//
// Top-level windows are drawn by this layer on a surface it owns (a 32-bit
// bitmap the size of the window); the backend only shows it. Input comes back
// as InputEvent through QueueInput, in the top-level window's coordinates.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/user/Windows.h"

namespace qf {

// Milliseconds of the message clock (timers, message times, double clicks).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint64_t NowMs() const = 0;
};

// A clock that moves only when told: tests advance it.
class ManualClock : public Clock {
 public:
  std::uint64_t NowMs() const override { return now_; }
  void Advance(std::uint64_t ms) { now_ += ms; }
  void Set(std::uint64_t ms) { now_ = ms; }

 private:
  std::uint64_t now_ = 1000;
};

// The monotonic clock of the machine.
class SteadyClock : public Clock {
 public:
  std::uint64_t NowMs() const override;
};

struct TopLevelInfo {
  RECT rect{};  // screen coordinates of the outer rectangle
  std::string title;
  bool popup = false;     // WS_POPUP without a caption: no frame, placed where asked
  bool decorated = true;  // the window manager draws a frame and caption
  bool toolWindow = false;
  bool fixedSize = true;
  bool closeBox = true;     // WS_SYSMENU: the window manager offers to close it
  bool minimizeBox = true;  // WS_MINIMIZEBOX
  HWND owner = nullptr;     // pop-ups and dialogs are transient for it
};

enum class InputKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Close, Leave, Moved, Resized, Focus };

// The modifier keys an input event says are held.
enum InputModifier : unsigned { kModShift = 1, kModControl = 2, kModAlt = 4 };

struct InputEvent {
  InputKind kind = InputKind::MouseMove;
  HWND window = nullptr;  // the top-level window it happened in
  POINT pt;               // top-level window coordinates (outer corner = 0, 0)
  int button = 0;         // 1 left, 2 middle, 3 right
  int wheelDelta = 0;     // multiples of WHEEL_DELTA, positive away from the user
  UINT vk = 0;            // virtual key
  DWORD ch = 0;           // the character the key makes (Unicode), 0 for none
  RECT rect{};            // Moved / Resized: the new outer rectangle, screen coordinates
  bool active = false;    // Focus: gained (true) or lost
  // Keys and mouse: the InputModifier bits held as the window system made
  // the event (before a key event's own key), when it says. They stand over
  // the key state the presses and releases seen so far left, which misses a
  // release the window manager took (Alt+Tab).
  std::optional<unsigned> modifiers;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  virtual Clock& MessageClock() = 0;

  // Top-level windows. The surface stays this layer's; the backend copies
  // from it when it shows the window.
  virtual void CreateTopLevel(HWND top, const TopLevelInfo& info) = 0;
  virtual void DestroyTopLevel(HWND top) = 0;
  virtual void ShowTopLevel(HWND top, bool show, bool activate) = 0;
  virtual void MoveTopLevel(HWND top, const RECT& rect) = 0;
  virtual void SetTitle(HWND top, const std::string& title) = 0;
  virtual void SetEnabled(HWND top, bool enabled) = 0;
  // Part of the surface changed (window coordinates); show it when convenient.
  virtual void SurfaceChanged(HWND top, const RECT& dirty) = 0;
  virtual void SetCursorShape(HWND top, std::uintptr_t shape) = 0;
  // Mouse capture: the pointer's input goes to `top` wherever the pointer is,
  // also outside the program's windows; null ends it.
  virtual void SetMouseGrab(HWND top) { (void)top; }
  // The picture the window manager shows for the window (null: none).
  virtual void SetIcon(HWND top, const Dib* picture) {
    (void)top;
    (void)picture;
  }

  // The loop. Pump hands every waiting native event to QueueInput without
  // blocking; Wait blocks until input or a Wake arrives or the clock reaches
  // `deadline` (none: no timer pending).
  virtual void Pump() = 0;
  virtual void Wait(std::optional<std::uint64_t> deadline) = 0;
  virtual void Wake() = 0;  // any thread

  virtual SIZE ScreenSize() const = 0;
  virtual POINT CursorPos() const = 0;
  virtual void SetCursorPos(POINT screen) = 0;

  virtual bool SetClipboardText(const std::string& text) = 0;
  virtual bool GetClipboardText(std::string& text) = 0;
  virtual bool ClipboardHasText() = 0;
};

// The backend the windowing layer uses from now on. Replacing it destroys
// every window first. Without one, the first window made installs the
// headless backend.
void InstallBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();
// Destroys every window, forgets the queue, timers, focus, capture and caret,
// and drops the backend: the state of a fresh process.
void ShutdownWindowing();

// Input from the backend, taken by GetMessage in arrival order after the
// posted messages.
void QueueInput(const InputEvent& event);

// Gives a top-level window the picture the window manager shows for it
// (title bar, task list); FALSE for a child or a dead handle. The bitmap is
// copied; null takes the picture away.
BOOL SetWindowIconBitmap(HWND top, HBITMAP bitmap);

// When the earliest timer falls due on the message clock (none: no timer).
std::optional<std::uint64_t> NextTimerDueMs();

// The top-level window's pixels (32-bit BGRX, window size); null for a child
// or a dead handle.
BitmapObject* TopLevelSurface(HWND top);

}  // namespace qf
