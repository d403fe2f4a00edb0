/*
 * Drives the windowing layer through a headless backend: the session turns mouse, key and
 * window-manager actions into input events queued for the top-level window, and pumps the message
 * queue until it is empty. Advance moves the backend's clock from timer to timer, so timers fire
 * in order without real waiting. Pixel, SavePng and SurfacePixels read the top-level window's
 * drawing surface, while DumpWindowTree, MessageName and MessageTrace give text for assertions.
 */
#include "tests/support/user/Headless.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace qf::testkit {

// Keeps a raw pointer before handing ownership to InstallBackend, so Advance can reach the
// backend's clock later.
HeadlessSession::HeadlessSession() {
  auto backend = std::make_unique<HeadlessBackend>();
  backend_ = backend.get();
  InstallBackend(std::move(backend));
}

HeadlessSession::~HeadlessSession() { ShutdownWindowing(); }

// Events go to the top-level window, so client coordinates of hwnd become coordinates relative to
// that window's outer rectangle: a point 5,5 in a child whose client origin is at screen 110,130,
// inside a top window at 100,100, becomes 15,35.
void HeadlessSession::Mouse(InputKind kind, HWND hwnd, int x, int y, int button, int wheel) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  RECT r{};
  GetWindowRect(top, &r);
  InputEvent e;
  e.kind = kind;
  e.window = top;
  e.pt = {p.x - r.left, p.y - r.top};
  e.button = button;
  e.wheelDelta = wheel;
  QueueInput(e);
}

void HeadlessSession::MoveTo(HWND hwnd, int x, int y) { Mouse(InputKind::MouseMove, hwnd, x, y, 0); }
void HeadlessSession::ButtonDown(HWND hwnd, int x, int y, int button) {
  Mouse(InputKind::ButtonDown, hwnd, x, y, button);
}
void HeadlessSession::ButtonUp(HWND hwnd, int x, int y, int button) { Mouse(InputKind::ButtonUp, hwnd, x, y, button); }
void HeadlessSession::Click(HWND hwnd, int x, int y, int button) {
  ButtonDown(hwnd, x, y, button);
  ButtonUp(hwnd, x, y, button);
}
void HeadlessSession::Wheel(HWND hwnd, int x, int y, int notches) { Mouse(InputKind::Wheel, hwnd, x, y, 0, notches); }

void HeadlessSession::KeyDown(UINT vk, DWORD ch) {
  InputEvent e;
  e.kind = InputKind::KeyDown;
  e.vk = vk;
  e.ch = ch;
  QueueInput(e);
}

void HeadlessSession::KeyUp(UINT vk) {
  InputEvent e;
  e.kind = InputKind::KeyUp;
  e.vk = vk;
  QueueInput(e);
}

void HeadlessSession::Press(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

namespace {
// The key of an ASCII character on a US keyboard, and whether it needs Shift.
bool KeyOf(char c, UINT& vk, bool& shift) {
  // plain and shifted line up position by position with keys, so a shifted character uses the key
  // of its unshifted partner: '!' is index 1 in shifted and gets keys[1], the '1' key, with Shift.
  static const std::string plain = "`1234567890-=[]\\;',./", shifted = "~!@#$%^&*()_+{}|:\"<>?";
  static const UINT keys[] = {VK_OEM_3, '1',      '2',      '3',      '4',          '5',           '6',
                              '7',      '8',      '9',      '0',      VK_OEM_MINUS, VK_OEM_PLUS,   VK_OEM_4,
                              VK_OEM_6, VK_OEM_5, VK_OEM_1, VK_OEM_7, VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2};
  shift = false;
  if (c >= 'a' && c <= 'z') return vk = static_cast<UINT>(c - 'a' + 'A'), true;
  if (c >= 'A' && c <= 'Z') return vk = static_cast<UINT>(c), shift = true, true;
  if (c == ' ') return vk = VK_SPACE, true;
  if (auto i = plain.find(c); i != std::string::npos) return vk = keys[i], true;
  if (auto i = shifted.find(c); i != std::string::npos) return vk = keys[i], shift = true, true;
  return false;
}
}  // namespace

// Each character becomes Shift down if needed, key down carrying the character, key up, then Shift
// up. A character with no key, such as a tab, throws, and the events of earlier characters stay
// queued.
void HeadlessSession::Type(const std::string& text) {
  for (char c : text) {
    UINT vk = 0;
    bool shift = false;
    if (!KeyOf(c, vk, shift)) throw std::invalid_argument("no key types this character");
    if (shift) KeyDown(VK_SHIFT);
    KeyDown(vk, static_cast<unsigned char>(c));
    KeyUp(vk);
    if (shift) KeyUp(VK_SHIFT);
  }
}

void HeadlessSession::CloseFromManager(HWND top) { FromManager(InputKind::Close, top, false); }

void HeadlessSession::FocusFromManager(HWND top, bool gained) { FromManager(InputKind::Focus, top, gained); }

void HeadlessSession::FromManager(InputKind kind, HWND top, bool active) {
  InputEvent e;
  e.kind = kind;
  e.window = top;
  e.active = active;
  QueueInput(e);
}

// Returns the number of messages dispatched. A WM_QUIT ends the pump and is posted again, and more
// than 100000 messages in one pump throws.
int HeadlessSession::PumpUntilIdle() {
  constexpr int kLimit = 100000;  // a window that keeps posting to itself would never let this end
  MSG msg;
  int n = 0;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the test's own loop to see
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (++n > kLimit) throw std::runtime_error("the queue never empties");
  }
  return n;
}

// The target time is taken before anything is pumped.
void HeadlessSession::Advance(std::uint64_t ms) {
  std::uint64_t end = backend_->Time().NowMs() + ms;
  PumpUntilIdle();
  int stuck = 0;  // a timer left due (a quit stopped the pump) must not hold the clock
  for (;;) {
    std::uint64_t now = backend_->Time().NowMs();
    std::optional<std::uint64_t> due = NextTimerDueMs();
    // Steps to the next timer due before end, or else to end; an overdue timer steps to now.
    // Example: now 0, Advance(100), one-shot timers at 30 and 80: the clock goes to 30, 80, then
    // 100, pumping after each.
    std::uint64_t step = due && *due < end ? std::max(*due, now) : end;
    // A due time at or before now keeps step equal to now; after more than 1000 such steps the
    // loop throws rather than spin forever.
    if (step == now && ++stuck > 1000) throw std::runtime_error("a timer stays due: the queue is not pumped");
    backend_->Time().Set(step);
    PumpUntilIdle();
    if (step >= end) break;
  }
}

// Returns CLR_INVALID when the top-level window has no surface or the point falls outside it; the
// surface holds red in bits 16 to 23, which is repacked with RGB.
COLORREF HeadlessSession::Pixel(HWND hwnd, int x, int y) const {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  BitmapObject* surface = TopLevelSurface(top);
  if (!surface) return CLR_INVALID;
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  RECT r{};
  GetWindowRect(top, &r);
  LONG sx = p.x - r.left, sy = p.y - r.top;
  if (sx < 0 || sy < 0 || sx >= surface->dib.Width() || sy >= surface->dib.Height()) return CLR_INVALID;
  std::uint32_t rgb = surface->dib.GetRgb(sx, sy);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Wraps the DIB's pixels and stride in a cairo image surface without copying them, so the PNG
// shows exactly what the surface holds; only the cairo wrapper is destroyed afterwards.
bool HeadlessSession::SavePng(HWND top, const std::string& path) const {
  BitmapObject* surface = TopLevelSurface(top);
  if (!surface) return false;
  Dib& dib = surface->dib;
  cairo_surface_t* s = cairo_image_surface_create_for_data(dib.Bits(), CAIRO_FORMAT_RGB24, dib.Width(), dib.Height(),
                                                           static_cast<int>(dib.Stride()));
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

// Returns pixels row by row with the top byte cleared, or 0 by 0 and an empty vector when the
// window has no surface.
std::vector<std::uint32_t> SurfacePixels(HWND top, int* width, int* height) {
  std::vector<std::uint32_t> pixels;
  BitmapObject* surface = TopLevelSurface(top);
  *width = surface ? surface->dib.Width() : 0;
  *height = surface ? surface->dib.Height() : 0;
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x) pixels.push_back(surface->dib.GetRgb(x, y) & 0xFFFFFF);
  return pixels;
}

namespace {
// Writes one line per window, indented two spaces per level: class, text, rectangle relative to
// the parent's client area (screen coordinates at top level), then hidden, disabled and focus
// flags; children follow depth-first.
void Dump(HWND hwnd, int depth, std::string& out) {
  char name[64];
  GetClassNameA(hwnd, name, sizeof name);
  RECT r{};
  GetWindowRect(hwnd, &r);
  HWND parent = GetAncestor(hwnd, GA_PARENT);
  if (parent && parent != GetDesktopWindow()) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  char line[256];
  std::snprintf(line, sizeof line, "%*s%s \"%s\" (%d,%d %dx%d)%s%s%s\n", depth * 2, "", name, WindowText(hwnd).c_str(),
                r.left, r.top, r.right - r.left, r.bottom - r.top, (style & WS_VISIBLE) ? "" : " hidden",
                (style & WS_DISABLED) ? " disabled" : "", GetFocus() == hwnd ? " focus" : "");
  out += line;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) Dump(c, depth + 1, out);
}
}  // namespace

std::string DumpWindowTree(HWND root) {
  std::string out;
  if (root) {
    Dump(root, 0, out);
    return out;
  }
  for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) Dump(t, 0, out);
  return out;
}

// Unlisted messages come back as hex, e.g. "0x0401" for 1025.
std::string MessageName(UINT msg) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_SETCURSOR, "WM_SETCURSOR"},
      {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"},
      {WM_NCPAINT, "WM_NCPAINT"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
      {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
      {WM_MBUTTONUP, "WM_MBUTTONUP"},
      {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
      {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
      {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
  };
  auto it = names.find(msg);
  if (it != names.end()) return it->second;
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", msg);
  return buf;
}

// ---- message trace ----

namespace {
MessageTrace* activeTrace = nullptr;
}

// Only one trace may exist at a time, because the shared window procedure finds its trace through
// a single global. Hit-testing, cursor and text-query messages are left out of the log.
MessageTrace::MessageTrace() {
  if (activeTrace) throw std::logic_error("one message trace at a time");
  activeTrace = this;
  ignored_ = {WM_SETCURSOR, WM_NCHITTEST, WM_GETTEXT, WM_GETTEXTLENGTH, WM_NCCALCSIZE, WM_MOUSEACTIVATE};
}

MessageTrace::~MessageTrace() {
  for (auto& [hwnd, w] : watched_)
    if (IsWindow(hwnd)) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(w.previous));
  activeTrace = nullptr;
}

void MessageTrace::Watch(HWND hwnd, const std::string& name) {
  auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  if (previous) watched_[hwnd] = {name, previous};
}

std::string MessageTrace::Text() const {
  std::string out;
  for (const std::string& l : lines_) out += (out.empty() ? "" : ", ") + l;
  return out;
}

// Logs each message to a watched window unless it is ignored, then offers it to the handler, which
// answers it by returning true and setting the result; otherwise the message goes on to the
// window's previous procedure. Windows not in the map fall to DefWindowProcA.
LRESULT MessageTrace::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MessageTrace* t = activeTrace;
  auto it = t ? t->watched_.find(hwnd) : decltype(t->watched_.end()){};
  if (!t || it == t->watched_.end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
  WNDPROC previous = it->second.previous;
  if (!t->ignored_.count(msg)) t->lines_.push_back(it->second.name + " " + MessageName(msg));
  if (t->handler_) {
    LRESULT result = 0;
    if (t->handler_(hwnd, msg, wParam, lParam, &result)) return result;
  }
  return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
}

}  // namespace qf::testkit
