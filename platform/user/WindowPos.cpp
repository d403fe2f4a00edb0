// Where windows are: rectangles, frames, z-order, showing and hiding, and the
// mapping of points between windows and the screen.
#include <algorithm>

#include "platform/user/UserState.h"

namespace qf {

using namespace user;

// Flags the original keeps for itself in WINDOWPOS: what did not change.
constexpr UINT kNoClientSize = 0x0800;
// Both are added only to the WM_WINDOWPOSCHANGED flags by SetWindowPos: a window that was neither
// resized nor frame-changed gets kNoClientSize, and one that did not move gets kNoClientMove.
constexpr UINT kNoClientMove = 0x1000;

namespace user {

// Walks up from w and returns true only if every window up to and including the first top-level
// one has WS_VISIBLE. A chain that never reaches a top-level window gives false, for example the
// desktop itself, the message root or any window under it.
bool VisibleChain(const Wnd* w) {
  for (; w; w = w->parent) {
    if (!w->Visible()) return false;
    if (w->IsTopLevel()) return true;
  }
  return false;
}

// Adds each window's offset in its parent's client area plus that parent's client offset, and
// stops at the top-level window, whose surface starts at its own outer corner. Example: a child at
// left 10 in a top-level window with client.left 3 gives x 13; a grandchild at 5 inside that child
// with client.left 1 gives 5 + 1 + 10 + 3 = 19.
POINT SurfaceOrigin(const Wnd* w) {
  POINT p{0, 0};
  for (; w && w->parent && !w->IsTopLevel(); w = w->parent) {
    p.x += w->rect.left + w->parent->client.left;
    p.y += w->rect.top + w->parent->client.top;
  }
  return p;
}

RECT WindowRectOnSurface(const Wnd* w) {
  POINT o = SurfaceOrigin(w);
  return {o.x, o.y, o.x + w->Width(), o.y + w->Height()};
}

RECT ClientRectOnSurface(const Wnd* w) {
  POINT o = SurfaceOrigin(w);
  return {o.x + w->client.left, o.y + w->client.top, o.x + w->client.right, o.y + w->client.bottom};
}

// Works like SurfaceOrigin but also adds the top-level window's own rect, which is in screen
// coordinates. Example: a top-level window at (100, 50) with client offset (3, 3) and a child at
// (10, 10) gives (113, 63).
POINT ScreenOrigin(const Wnd* w) {
  POINT p{0, 0};
  for (; w; w = w->parent) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    if (!w->parent || w->IsTopLevel()) break;
    p.x += w->parent->client.left;
    p.y += w->parent->client.top;
  }
  return p;
}

// Every side gets the same width. A top-level window with the whole WS_CAPTION gets no pixel for
// WS_BORDER because the manager draws its frame. Example: a child with WS_BORDER and
// WS_EX_CLIENTEDGE gets 3 on each side.
RECT FrameOf(const Wnd* w) {
  int b = 0;
  bool managerFrame = w->IsTopLevel() && (w->style & WS_CAPTION) == WS_CAPTION;
  if (!managerFrame && (w->style & WS_BORDER)) b += 1;
  if (w->exStyle & WS_EX_CLIENTEDGE) b += 2;
  if (w->exStyle & WS_EX_STATICEDGE) b += 1;
  return {b, b, b, b};
}

// The client area is the outer rectangle inset by the frame, clamped so it is never inverted.
// Example: width 4 with frame 3 gives left 3 and right max(3, 1) = 3, which is an empty client at
// x 3.
void DefaultClient(Wnd* w) {
  RECT f = FrameOf(w);
  LONG width = w->Width(), height = w->Height();
  w->client = {std::min(f.left, width), std::min(f.top, height), std::max(f.left, width - f.right),
               std::max(f.top, height - f.bottom)};
  w->client.right = std::max(w->client.right, w->client.left);
  w->client.bottom = std::max(w->client.bottom, w->client.top);
}

void RecalcClient(HWND hwnd) {
  Wnd* w = Find(hwnd);
  if (!w) return;
  NCCALCSIZE_PARAMS params;
  params.rgrc[0] = w->rect;
  // wParam FALSE passes only rgrc[0], set to the outer rectangle in parent coordinates; the
  // handler answers in place.
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
  // The handler may have destroyed the window, so the pointer is fetched again.
  if (!(w = Find(hwnd))) return;
  RECT r = params.rgrc[0];
  // The client area lies inside the window, whatever the handler answered.
  LONG width = w->Width(), height = w->Height();
  LONG left = std::clamp(r.left - w->rect.left, 0, width), top = std::clamp(r.top - w->rect.top, 0, height);
  // The answer is turned into window coordinates. Example: rect {10,10,110,60} and answer
  // {12,30,108,58} give client {2,20,98,48}.
  LONG right = std::clamp(r.right - w->rect.left, left, width);
  LONG bottom = std::clamp(r.bottom - w->rect.top, top, height);
  w->client = {left, top, right, bottom};
}

// The point and c->rect are both in the parent's client coordinates. Children are held topmost
// first, so the first hit is the topmost one. Hidden children are skipped, but disabled ones are
// still returned.
Wnd* ChildAt(Wnd* parent, POINT p) {
  for (Wnd* c : parent->children)
    if (c->Visible() && p.x >= c->rect.left && p.x < c->rect.right && p.y >= c->rect.top && p.y < c->rect.bottom)
      return c;
  return nullptr;
}

}  // namespace user

namespace {

bool IsDescendantOrSelf(const Wnd* w, HWND ancestor) {
  for (; w; w = w->parent)
    if (w->handle == ancestor) return true;
  return false;
}

// Takes w out of its siblings and puts it back. Only top-level windows have a topmost band: for a
// child, firstNonTopmost is simply the front. An insertAfter that is not a live sibling, including
// w itself, puts w at the front.
void PlaceInZOrder(Wnd* w, HWND after) {
  auto& sib = w->parent->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  bool top = w->IsTopLevel();
  auto firstNonTopmost = [&] {
    auto it = sib.begin();
    if (top)
      while (it != sib.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    return it;
  };
  if (after == HWND_TOPMOST) {
    if (top) w->exStyle |= WS_EX_TOPMOST;
    sib.insert(sib.begin(), w);
  } else if (after == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    sib.insert(firstNonTopmost(), w);
  } else if (after == HWND_TOP) {
    // HWND_TOP keeps w inside its own band: a topmost window goes to the very front, any other
    // goes just below the topmost ones.
    sib.insert((w->exStyle & WS_EX_TOPMOST) ? sib.begin() : firstNonTopmost(), w);
  } else if (after == HWND_BOTTOM) {
    sib.push_back(w);
  } else {
    Wnd* a = Find(after);
    auto it = a ? std::find(sib.begin(), sib.end(), a) : sib.end();
    // A named window puts w just below it in z-order.
    sib.insert(it == sib.end() ? sib.begin() : it + 1, w);
  }
}

// Only a child whose parent chain is visible uncovers part of its parent. The rectangle is passed
// in parent-client coordinates, so the parent and siblings repaint what w leaves.
void Expose(Wnd* w, const RECT& windowRectInParent) {
  if (!w->parent || w->IsTopLevel() || !VisibleChain(w->parent)) return;
  ExposeParentArea(w->parent, windowRectInParent);
}

void InvalidateWhole(Wnd* w) { InvalidateWindow(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN); }

// Drops capture, activation or focus that the hidden window or a descendant holds. The window is
// looked up again after ReleaseCapture, since it may no longer exist.
void HideEffects(HWND hwnd) {
  State& s = S();
  Wnd* w = Find(hwnd);
  if (!w) return;
  if (s.capture && IsDescendantOrSelf(Find(s.capture), hwnd)) ReleaseCapture();
  if (!(w = Find(hwnd))) return;
  if (w->IsTopLevel()) {
    if (s.active == hwnd) ActivateAfterHide(hwnd);
  } else if (Wnd* f = Find(s.focus); f && IsDescendantOrSelf(f, hwnd)) {
    // Focus inside a hidden child moves to that child's parent.
    SetFocus(w->parent->handle);
  }
}

}  // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Wnd* w = Need(hwnd);
  if (!w || !rect) return FALSE;
  POINT o = ScreenOrigin(w);
  *rect = {o.x, o.y, o.x + w->Width(), o.y + w->Height()};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Wnd* w = Need(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  State& s = S();
  Wnd* w = Need(hwnd);
  if (!w) return FALSE;
  if (w == s.desktop.get() || w == s.messageRoot.get()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  WINDOWPOS pos;
  pos.hwnd = hwnd;
  pos.hwndInsertAfter = insertAfter;
  // With SWP_NOMOVE or SWP_NOSIZE, the current values are filled in, so WM_WINDOWPOSCHANGING
  // always sees a complete geometry.
  pos.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
  pos.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
  // Sizes are clamped to 0..0x7FFF, so a width of -5 becomes 0.
  pos.cx = (flags & SWP_NOSIZE) ? w->Width() : std::clamp(width, 0, 0x7FFF);
  pos.cy = (flags & SWP_NOSIZE) ? w->Height() : std::clamp(height, 0, 0x7FFF);
  pos.flags = flags;
  // A show or hide request for a window already in that state is dropped, so the code below and
  // the handlers see no change.
  if ((flags & SWP_SHOWWINDOW) && w->Visible()) pos.flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !w->Visible()) pos.flags &= ~SWP_HIDEWINDOW;
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = Find(hwnd))) return FALSE;
  }
  // The flags are re-read from pos because the WM_WINDOWPOSCHANGING handler may have changed them,
  // along with the geometry; that is also why the sizes are clamped again.
  flags = pos.flags;
  RECT old = w->rect;
  RECT next{pos.x, pos.y, pos.x + std::clamp(pos.cx, 0, 0x7FFF), pos.y + std::clamp(pos.cy, 0, 0x7FFF)};
  bool moved = next.left != old.left || next.top != old.top;
  bool sized = next.right - next.left != old.right - old.left || next.bottom - next.top != old.bottom - old.top;
  bool wasVisible = VisibleChain(w);
  bool redraw = !(flags & SWP_NOREDRAW);

  // The old area is exposed before the rectangle changes, so the parent and siblings repaint what
  // the window leaves.
  if ((moved || sized) && wasVisible && redraw) Expose(w, old);
  if (!(flags & SWP_NOZORDER)) {
    // A copy is compared afterwards, so a z-order request that changes nothing causes no repaint.
    std::vector<Wnd*> before = w->parent->children;
    PlaceInZOrder(w, pos.hwndInsertAfter);
    if (before != w->parent->children && wasVisible && redraw) InvalidateWhole(w);
  }
  // The rectangle is stored before RecalcClient, which reads w->rect.
  w->rect = next;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RecalcClient(hwnd);
    if (!(w = Find(hwnd))) return FALSE;
    if (flags & SWP_FRAMECHANGED) w->frameDirty = true;
  }
  if (w->IsTopLevel()) {
    if (sized) ResizeSurface(w);
    // A move the backend reported carries kSwpFromBackend and is not sent back to it.
    if ((moved || sized) && !(flags & kSwpFromBackend)) B().MoveTopLevel(hwnd, w->rect);
  }
  if ((moved || sized) && VisibleChain(w) && redraw) InvalidateWhole(w);

  if (flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
    if (VisibleChain(w)) InvalidateWhole(w);
    if (w->native) B().ShowTopLevel(hwnd, true, !(flags & SWP_NOACTIVATE));
    if (w->IsTopLevel() && !(flags & SWP_NOACTIVATE)) SetActiveWindow(hwnd);
  } else if (flags & SWP_HIDEWINDOW) {
    // The chain is read before WS_VISIBLE is cleared, since afterwards VisibleChain is always
    // false.
    bool visibleBefore = VisibleChain(w);
    w->style &= ~WS_VISIBLE;
    if (visibleBefore) Expose(w, w->rect);
    if (w->native) B().ShowTopLevel(hwnd, false, false);
    HideEffects(hwnd);
  } else if (w->IsTopLevel() && !(flags & SWP_NOACTIVATE) && !(flags & SWP_NOZORDER) && w->Visible()) {
    SetActiveWindow(hwnd);
  }
  // If a handler destroyed the window, the call still succeeds, but no WM_WINDOWPOSCHANGED is
  // sent.
  if (!(w = Find(hwnd))) return TRUE;

  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = w->Width();
  pos.cy = w->Height();
  // Example: a window moved but not resized gets kNoClientSize and not kNoClientMove.
  pos.flags = flags | (sized || (flags & SWP_FRAMECHANGED) ? 0 : kNoClientSize) | (moved ? 0 : kNoClientMove);
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int command) {
  Wnd* w = Need(hwnd);
  if (!w) return FALSE;
  // The result is the earlier visibility: TRUE from the hide path, and FALSE when a hidden window
  // is shown.
  bool wasVisible = w->Visible();
  if (w->parent == S().messageRoot.get()) return FALSE;  // message-only windows are never shown
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
    if (!Find(hwnd)) return TRUE;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    return TRUE;
  }
  // Only top-level windows are activated, and never for the no-activate or minimize commands.
  bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
                  command != SW_MINIMIZE && w->IsTopLevel();
  if (wasVisible) {
    if (activate) SetActiveWindow(hwnd);
    return TRUE;
  }
  SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
  if (!Find(hwnd)) return FALSE;
  // Without activation, SWP_NOZORDER also keeps the window in place. With activation, a null
  // insertAfter is HWND_TOP, so the window comes to the top of its band.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE | SWP_NOZORDER));
  return FALSE;
}

// There is no SWP_NOACTIVATE here, so a visible top-level window is also activated.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Wnd* w = Need(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ScreenOrigin(w);
  // Example: a top-level window at (100, 50) with client offset (3, 3) maps client (0, 0) to
  // screen (103, 53).
  point->x += o.x + w->client.left;
  point->y += o.y + w->client.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Wnd* w = Need(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ScreenOrigin(w);
  point->x -= o.x + w->client.left;
  point->y -= o.y + w->client.top;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  // A null handle stands for the screen and adds no offset.
  if (from && !ClientToScreen(from, &a)) return 0;
  if (to && !ClientToScreen(to, &b)) return 0;
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The last error is cleared so that a caller can tell a zero delta from a failure.
  SetLastError(0);
  // dx goes in the low word and dy in the high word. Example: client origins (103, 53) and (20,
  // 10) shift each point by (83, 43).
  return static_cast<int>(MAKELPARAM(dx, dy));
}

HWND ChildWindowFromPoint(HWND parent, POINT client) {
  Wnd* p = Need(parent);
  if (!p) return nullptr;
  // A point outside the client area gives null; a point inside it that hits no visible child gives
  // the parent itself.
  if (client.x < 0 || client.y < 0 || client.x >= p->client.right - p->client.left ||
      client.y >= p->client.bottom - p->client.top)
    return nullptr;
  Wnd* c = ChildAt(p, client);
  return c ? c->handle : parent;
}

HWND WindowFromPoint(POINT screen) {
  State& s = S();
  Wnd* found = nullptr;
  // Desktop children are held topmost first, so the first visible top-level window containing the
  // point wins; its enabled state is not checked.
  for (Wnd* t : s.desktop->children) {
    if (!t->Visible()) continue;
    if (screen.x >= t->rect.left && screen.x < t->rect.right && screen.y >= t->rect.top && screen.y < t->rect.bottom) {
      found = t;
      break;
    }
  }
  // Down the tree: hidden and disabled windows are passed over.
  while (found) {
    POINT o = ScreenOrigin(found);
    POINT p{screen.x - o.x - found->client.left, screen.y - o.y - found->client.top};
    Wnd* c = ChildAt(found, p);
    // A disabled child stops the descent, and its parent is returned.
    if (!c || !c->Enabled()) break;
    found = c;
  }
  return found ? found->handle : nullptr;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  // A throwaway window lets FrameOf apply the same rules. A parent of desktop makes non-child
  // styles top-level, so a full WS_CAPTION adds no border. Example: {0,0,100,50} with WS_CHILD |
  // WS_BORDER becomes {-1,-1,101,51}.
  Wnd probe;
  probe.style = style;
  probe.exStyle = exStyle;
  probe.parent = (style & WS_CHILD) ? nullptr : S().desktop.get();
  RECT f = FrameOf(&probe);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

}  // namespace qf
