// The caret: one per thread, drawn by inverting pixels on the surface of its
// window, so that drawing it twice takes it away. While any window DC is out
// it is taken off the surface, so that painting never mixes with it.
#include <algorithm>

#include "platform/user/UserState.h"

namespace qf {

using namespace user;

namespace {

constexpr UINT_PTR kBlinkTimer = 1;

// Inverts the caret's pixels in `area` (surface coordinates) of `top`.
void Invert(Wnd* top, const Region& area) {
  const Caret& c = S().caret;
  Dib& dib = top->surface->dib;
  const Dib* pattern = c.bitmap ? &c.bitmap->dib : nullptr;
  for (const RECT& r : area.Rects()) {
    RECT cut{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, dib.Width()),
             std::min<LONG>(r.bottom, dib.Height())};
    for (LONG y = cut.top; y < cut.bottom; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(dib.Row(y));
      for (LONG x = cut.left; x < cut.right; ++x) {
        std::uint32_t mask = 0x00FFFFFF;
        if (pattern) {
          LONG px = x - c.drawnAt.left, py = y - c.drawnAt.top;
          mask = px < pattern->Width() && py < pattern->Height() ? pattern->GetRgb(px, py) : 0;
        }
        row[x] ^= mask;
      }
    }
  }
  if (!area.Empty()) SurfaceChanged(top, area.Bounds());
}

void Draw() {
  State& s = S();
  Caret& c = s.caret;
  if (c.on || c.hideCount > 0 || s.dcHolds > 0 || !c.phase) return;
  Wnd* w = Find(c.hwnd);
  if (!w || !VisibleChain(w)) return;
  Wnd* top = TopOf(w);
  if (!top->surface) return;
  RECT client = ClientRectOnSurface(w);
  RECT at{client.left + c.pos.x, client.top + c.pos.y, client.left + c.pos.x + c.width,
          client.top + c.pos.y + c.height};
  // Only what of the window is visible: a caret half under a child shows half.
  Region visible = VisibleRegion(w, true);
  visible.Intersect(at);
  if (visible.Empty()) return;
  c.drawnAt = at;
  c.drawnTop = top->handle;
  c.drawnRegion = visible;
  c.on = true;
  Invert(top, visible);
}

void Erase() {
  Caret& c = S().caret;
  if (!c.on) return;
  c.on = false;
  Wnd* top = Find(c.drawnTop);
  if (top && top->surface) Invert(top, c.drawnRegion);
}

void Blink() {
  Caret& c = S().caret;
  c.phase = !c.phase;
  if (c.phase)
    Draw();
  else
    Erase();
}

void RestartBlink() {
  S().caret.phase = true;
  SetInternalTimer(kBlinkTimer, S().caretBlinkTime, Blink);
}

bool Owns(HWND hwnd) {
  const Caret& c = S().caret;
  return c.hwnd && (!hwnd || hwnd == c.hwnd) && Find(c.hwnd);
}

}  // namespace

namespace user {

void CaretOff() {
  ++S().dcHolds;
  Erase();
}

void CaretRestore() {
  State& s = S();
  if (s.dcHolds > 0) --s.dcHolds;
  if (s.dcHolds == 0) Draw();
}

void CaretWindowGone(HWND hwnd) {
  if (S().caret.hwnd == hwnd) DestroyCaret();
}

}  // namespace user

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  if (!Need(hwnd)) return FALSE;
  DestroyCaret();
  Caret& c = S().caret;
  c.hwnd = hwnd;
  // (HBITMAP)1 asks for a grey caret on the original; here it is solid.
  BitmapObject* b = reinterpret_cast<std::uintptr_t>(bitmap) > 1 ? GdiCast<BitmapObject>(bitmap) : nullptr;
  c.bitmap = GdiRef<BitmapObject>(b);
  c.width = b ? b->dib.Width() : (width > 0 ? width : GetSystemMetrics(SM_CXBORDER));
  c.height = b ? b->dib.Height() : (height > 0 ? height : GetSystemMetrics(SM_CYBORDER));
  c.pos = {0, 0};
  c.hideCount = 1;
  c.on = false;
  RestartBlink();
  return TRUE;
}

BOOL DestroyCaret() {
  Caret& c = S().caret;
  if (!c.hwnd) return FALSE;
  Erase();
  c = Caret();
  KillInternalTimer(kBlinkTimer);
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!Owns(hwnd)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Caret& c = S().caret;
  if (c.hideCount > 0 && --c.hideCount == 0) {
    RestartBlink();
    Draw();
  }
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (!Owns(hwnd)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Caret& c = S().caret;
  ++c.hideCount;
  Erase();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret& c = S().caret;
  if (!c.hwnd) return FALSE;
  if (c.pos.x == x && c.pos.y == y) return TRUE;
  Erase();
  c.pos = {x, y};
  RestartBlink();
  Draw();
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  const Caret& c = S().caret;
  if (!c.hwnd || !point) return FALSE;
  *point = c.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return S().caretBlinkTime; }

BOOL SetCaretBlinkTime(UINT ms) {
  if (ms == 0) return FALSE;
  S().caretBlinkTime = ms;
  if (S().caret.hwnd) RestartBlink();
  return TRUE;
}

}  // namespace qf
