#pragma once
// The windowing layer's own state: the window table, classes, the queue,
// timers, focus, capture and caret. Private to platform/user.
//
// Windows are found by handle on every use: a handle carries a generation,
// so a handle kept after its window died finds nothing. Code here never keeps
// a Wnd* across a call into a window procedure, which may destroy it; the
// memory of a destroyed window is kept until no procedure is running.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/user/Backend.h"

namespace qf::user {

// SetWindowPos flag of our own: the backend reports a move the window
// manager made, which must not go back to it.
constexpr UINT kSwpFromBackend = 0x8000;

struct WndClass {
  std::string name;
  WNDCLASSA wc;
  int windows = 0;
};

struct Wnd {
  HWND handle = nullptr;
  std::shared_ptr<WndClass> cls;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  DWORD style = 0, exStyle = 0;
  RECT rect{};            // outer rectangle: parent client coordinates (top-level: screen)
  RECT client{};          // client rectangle in window coordinates (outer corner = 0, 0)
  Wnd* parent = nullptr;  // the desktop or message root for top-level windows
  HWND owner = nullptr;
  std::vector<Wnd*> children;  // z-order, topmost first
  std::string text;
  bool destroyed = false;
  bool inDestroy = false;  // DestroyWindow under way
  bool created = false;    // WM_CREATE answered

  // Painting: the invalid part of the client area (client coordinates).
  Region update;
  bool erase = false;
  bool frameDirty = false;
  bool internalPaint = false;
  bool inPaint = false;  // between BeginPaint and EndPaint
  int redrawOff = 0;     // WM_SETREDRAW FALSE

  // Top-level windows: the pixels of the whole window.
  GdiRef<BitmapObject> surface;
  bool native = false;  // the backend shows it

  bool IsTopLevel() const;
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  bool Enabled() const { return (style & WS_DISABLED) == 0; }
  LONG Width() const { return rect.right - rect.left; }
  LONG Height() const { return rect.bottom - rect.top; }
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  std::uint64_t due = 0;
  bool internal = false;  // the caret's blink: runs here, never becomes WM_TIMER
  void (*internalProc)() = nullptr;
};

struct Caret {
  HWND hwnd = nullptr;
  GdiRef<BitmapObject> bitmap;
  int width = 0, height = 0;
  POINT pos;
  int hideCount = 1;   // shown when 0
  bool on = false;     // drawn on the surface now
  bool phase = true;   // the visible half of the blink
  RECT drawnAt{};      // surface coordinates of the whole block while on
  Region drawnRegion;  // the part of it inverted
  HWND drawnTop = nullptr;
};

struct State {
  std::thread::id mainThread;
  std::unique_ptr<Backend> backend;

  // Handle table.
  std::mutex tableMutex;  // other threads look handles up (PostMessage)
  struct Slot {
    std::unique_ptr<Wnd> wnd;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots;
  std::vector<std::size_t> freeSlots;
  std::vector<std::unique_ptr<Wnd>> graveyard;
  int procDepth = 0;  // window procedures running now

  std::vector<std::shared_ptr<WndClass>> classes;
  std::unique_ptr<Wnd> desktop, messageRoot;

  // Queue.
  std::mutex queueMutex;
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  std::deque<InputEvent> input;
  std::deque<MSG> readyInput;  // input already routed to its window
  MSG lastMsg;

  std::vector<Timer> timers;
  UINT_PTR nextTimerId = 1;

  HWND focus = nullptr, active = nullptr, capture = nullptr;
  HCURSOR cursor = nullptr;
  int cursorShowCount = 0;
  POINT cursorPos;  // screen
  HWND lastMouseWindow = nullptr;
  // Double clicks.
  HWND lastDownWindow = nullptr;
  int lastDownButton = 0;
  std::uint64_t lastDownTime = 0;
  POINT lastDownPos;
  bool lastWasDouble = false;
  UINT doubleClickTime = 500;

  BYTE keyState[256]{};       // as the messages taken say
  BYTE asyncKeyState[256]{};  // as the input says now

  Caret caret;
  int dcHolds = 0;  // window DCs out now: the caret stays off the surface
  UINT caretBlinkTime = 530;
  DWORD lastError = 0;
};

State& S();
// The backend, made headless on first need.
Backend& B();
bool OnMainThread();

// Live window or null; the Need form also sets ERROR_INVALID_WINDOW_HANDLE.
Wnd* Find(HWND hwnd);
Wnd* Need(HWND hwnd);
Wnd* TopOf(Wnd* w);  // the top-level window holding w (w itself for one)

// Geometry helpers (Windows.cpp).
bool VisibleChain(const Wnd* w);
POINT SurfaceOrigin(const Wnd* w);  // the outer corner of w on its top-level surface
RECT WindowRectOnSurface(const Wnd* w);
RECT ClientRectOnSurface(const Wnd* w);
POINT ScreenOrigin(const Wnd* w);  // the outer corner in screen coordinates
RECT FrameOf(const Wnd* w);        // default non-client widths: left, top, right, bottom
// Asks the window for its client area (WM_NCCALCSIZE).
void RecalcClient(HWND hwnd);
// The client area the default frame leaves (no message).
void DefaultClient(Wnd* w);
// The visible child window at a point of the parent's client area, topmost first.
Wnd* ChildAt(Wnd* parent, POINT inParentClient);

// Calls the window procedure (counts depth, frees dead windows after).
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void FreeDeadWindows();
// Marks a window or timer procedure running: windows destroyed meanwhile are
// freed when the last one returns, also by an exception.
class ProcScope {
 public:
  ProcScope() { ++S().procDepth; }
  ~ProcScope() {
    --S().procDepth;
    FreeDeadWindows();
  }
  ProcScope(const ProcScope&) = delete;
  ProcScope& operator=(const ProcScope&) = delete;
};

// Painting (Paint.cpp).
void InvalidateWindow(Wnd* w, const Region* clientRegion, UINT flags);
void ExposeParentArea(Wnd* parent, const RECT& areaInParentClient);
Region VisibleRegion(const Wnd* w, bool client);
bool NeedsPaint(const Wnd* w);
HWND FindPaintWindow(HWND filter);
void SurfaceChanged(Wnd* top, const RECT& surfaceRect);
// Tells the backend what window DCs kept across messages drew since it was
// last told.
void ShowWindowDCDrawing();
HDC WindowDCFor(void* window);  // GetDC(hwnd) of the drawing interface
void ResizeSurface(Wnd* top);

// Focus (Focus.cpp): what happens when a window goes away or is hidden.
void WindowGoingAway(Wnd* w);
// Makes `top` the active window (null: none); `how` is WA_ACTIVE or WA_CLICKACTIVE.
HWND ActivateWindow(HWND top, WORD how);
void ActivateAfterHide(HWND hidden);

// Input (Input.cpp).
bool RouteNextInput();

// Timers (Timers.cpp).
std::optional<std::uint64_t> NextTimerDue();
bool TakeTimer(MSG* msg, HWND filter, bool remove);
void KillWindowTimers(HWND hwnd);
void SetInternalTimer(UINT_PTR id, UINT elapse, void (*proc)());
void KillInternalTimer(UINT_PTR id);

// Caret (Caret.cpp): hidden while something draws under it.
void CaretOff();
void CaretRestore();
void CaretWindowGone(HWND hwnd);

std::uint64_t Now();
void ResetState();

}  // namespace qf::user
