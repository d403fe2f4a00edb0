#pragma once
// Driving windows without a display: a headless session for one test, input
// injection in a window's client coordinates, pumping with the virtual
// clock, pixels and PNG captures of the surfaces, a dump of the window tree
// and a recorder of the messages windows receive.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/user/HeadlessBackend.h"

namespace qf::testkit {

// Installs a fresh headless backend; everything is torn down at the end.
class HeadlessSession {
 public:
  HeadlessSession();
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  HeadlessBackend& Backend() { return *backend_; }

  // Input at a point of `hwnd`'s client area (taken at the next pump).
  void MoveTo(HWND hwnd, int x, int y);
  void ButtonDown(HWND hwnd, int x, int y, int button = 1);
  void ButtonUp(HWND hwnd, int x, int y, int button = 1);
  void Click(HWND hwnd, int x, int y, int button = 1);
  void Wheel(HWND hwnd, int x, int y, int notches);
  // A key with the character it makes (0: none); Type presses and releases
  // the keys of ASCII text, with Shift where the US layout needs it.
  void KeyDown(UINT vk, DWORD ch = 0);
  void KeyUp(UINT vk);
  void Type(const std::string& text);
  void Press(UINT vk);  // down and up, with the character of Enter, Tab, Escape, Backspace
  void CloseFromManager(HWND top);
  // The window manager gives the keyboard focus to another program (false)
  // or back to `top` (true).
  void FocusFromManager(HWND top, bool gained);

  // Takes and dispatches everything waiting (TranslateMessage too); the
  // number of messages dispatched.
  int PumpUntilIdle();
  // Moves the clock by `ms`, stopping at each timer due on the way to pump.
  void Advance(std::uint64_t ms);

  // The surface pixel under a client point of `hwnd` (0x00BBGGRR).
  COLORREF Pixel(HWND hwnd, int x, int y) const;
  bool SavePng(HWND top, const std::string& path) const;

 private:
  void Mouse(InputKind kind, HWND hwnd, int x, int y, int button, int wheel = 0);
  void FromManager(InputKind kind, HWND top, bool active);
  HeadlessBackend* backend_;
};

// A top-level window's surface as 0xRRGGBB words, row after row.
std::vector<std::uint32_t> SurfacePixels(HWND top, int* width, int* height);

// One line per window, children indented below their parent in z-order.
std::string DumpWindowTree(HWND root = nullptr);

// The name of a message ("WM_PAINT"), or its number in hex.
std::string MessageName(UINT msg);

// Records the messages that reach the windows it watches, by subclassing
// them. One recorder at a time.
class MessageTrace {
 public:
  MessageTrace();
  ~MessageTrace();
  void Watch(HWND hwnd, const std::string& name);
  // Messages not to record (WM_SETCURSOR, WM_NCHITTEST ... by default).
  void Ignore(std::set<UINT> messages) { ignored_ = std::move(messages); }
  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  // The lines joined with ", ".
  std::string Text() const;

  // A hook the test adds to a watched window's handling (after recording, before the window's own).
  using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
  void OnMessage(Handler handler) { handler_ = std::move(handler); }

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  struct Watched {
    std::string name;
    WNDPROC previous;
  };
  std::map<HWND, Watched> watched_;
  std::set<UINT> ignored_;
  std::vector<std::string> lines_;
  Handler handler_;
};

}  // namespace qf::testkit
