// What a window does with a message it leaves to the system.
#include <algorithm>
#include <cstring>

#include "platform/user/UserState.h"

namespace qf {

using namespace user;

namespace {

void Fill(HDC dc, LONG l, LONG t, LONG r, LONG b, int color) {
  RECT rect{l, t, r, b};
  FillRect(dc, &rect, GetSysColorBrush(color));
}

// Top-left and bottom-right lines of one ring of a frame.
void Ring(HDC dc, RECT& r, int topLeft, int bottomRight) {
  // The top and left lines stop one pixel short so that the bottom-right colour takes both far
  // corners; with r = {0, 0, 10, 10} the top line covers x 0 to 8 and the right line covers x 9
  // for all rows.
  Fill(dc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
  Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
  // Shrinks the rectangle by one pixel on every side, so that the next Ring call draws just inside
  // this one.
  r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

void PaintFrame(HWND hwnd) {
  Wnd* w = Find(hwnd);
  if (!w) return;
  RECT f = FrameOf(w);
  if (!f.left) return;
  DWORD style = w->style, exStyle = w->exStyle;
  // A top-level window with a caption gets its frame from the window manager, so its WS_BORDER
  // ring is not painted here.
  bool managerFrame = w->IsTopLevel() && (style & WS_CAPTION) == WS_CAPTION;
  RECT r{0, 0, w->Width(), w->Height()};
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  if ((style & WS_BORDER) && !managerFrame) Ring(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
  if (exStyle & WS_EX_CLIENTEDGE) {
    // A client edge is two rings, the outer shadow/highlight and the inner dark shadow/3D light,
    // which makes the sunken look.
    Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if (exStyle & WS_EX_STATICEDGE) Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  ReleaseDC(hwnd, dc);
}

LRESULT EraseBackground(HWND hwnd, HDC dc) {
  Wnd* w = Find(hwnd);
  if (!w || !dc) return 0;
  HBRUSH brush = w->cls->wc.hbrBackground;
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  // Class brush values from 1 to COLOR_MENUBAR + 1 are a system colour index plus one, so
  // COLOR_WINDOW + 1 yields the window colour's brush. A result of 1 tells the caller the
  // background was erased.
  if (value >= 1 && value <= COLOR_MENUBAR + 1) brush = GetSysColorBrush(static_cast<int>(value - 1));
  if (!brush) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, brush);
  return 1;
}

int HitTest(HWND hwnd, LPARAM lParam) {
  Wnd* w = Find(hwnd);
  if (!w) return HTNOWHERE;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  POINT o = ScreenOrigin(w);
  p.x -= o.x;
  p.y -= o.y;
  // lParam holds screen coordinates, which are now relative to the window's outer corner. Every
  // point inside the window but outside the client is reported as HTBORDER.
  if (p.x < 0 || p.y < 0 || p.x >= w->Width() || p.y >= w->Height()) return HTNOWHERE;
  if (p.x >= w->client.left && p.x < w->client.right && p.y >= w->client.top && p.y < w->client.bottom) return HTCLIENT;
  return HTBORDER;
}

LRESULT SetCursorDefault(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Wnd* w = Find(hwnd);
  if (!w) return FALSE;
  // The parent may choose first.
  if ((w->style & WS_CHILD) && w->parent && !w->IsTopLevel()) {
    if (SendMessageA(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
    // The parent's handler may have destroyed this window, so the pointer is looked up again
    // before it is used.
    if (!(w = Find(hwnd))) return FALSE;
  }
  // The low word is read as signed so that the negative HTERROR compares correctly.
  int hit = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
  if (hit == HTCLIENT) {
    SetCursor(w->cls->wc.hCursor);
    return TRUE;
  }
  if (hit == HTERROR || hit == HTNOWHERE) return FALSE;
  // Any other non-client area gets the arrow, yet FALSE is returned so that callers up the chain
  // do not treat the cursor as settled.
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return FALSE;
}

LRESULT PassToParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Wnd* w = Find(hwnd);
  // Only a child window with a parent, which is not itself top-level, bubbles the message; any
  // other window answers 0.
  if (!w || !(w->style & WS_CHILD) || !w->parent || w->IsTopLevel()) return 0;
  return SendMessageA(w->parent->handle, msg, wParam, lParam);
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Wnd* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      RECT f = FrameOf(w);
      r->left += f.left;
      r->top += f.top;
      // The max keeps the client from turning inside out. For example, a 3-pixel width with frame
      // sides of 2 and 2 gives right = left.
      r->right = std::max(r->left, r->right - f.right);
      r->bottom = std::max(r->top, r->bottom - f.bottom);
      return 0;
    }
    case WM_NCHITTEST: return HitTest(hwnd, lParam);
    case WM_NCPAINT: PaintFrame(hwnd); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint end the pending paint even when nothing is drawn.
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_SETTEXT: {
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // Only a window with a native top-level shows its text as a backend title.
      if (w->native) B().SetTitle(hwnd, w->text);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // At most wParam - 1 characters are copied, plus the terminator. With wParam 4 and text
      // "hello" the buffer gets "hel" and the result is 3.
      std::size_t n = std::min<std::size_t>(wParam - 1, w->text.size());
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETREDRAW: w->redrawOff = wParam ? 0 : 1; return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      // The client is copied before WM_MOVE, because that handler may change the window or destroy
      // it (checked on the next lines).
      RECT c = w->client;
      if (!(pos->flags & 0x1000))
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + c.left, w->rect.top + c.top));
      if (!Find(hwnd)) return 0;
      if (!(pos->flags & 0x0800))
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE: {
      LRESULT r = PassToParent(hwnd, msg, wParam, lParam);
      return r ? r : MA_ACTIVATE;
    }
    case WM_SETCURSOR: return SetCursorDefault(hwnd, wParam, lParam);
    case WM_MOUSEWHEEL: return PassToParent(hwnd, msg, wParam, lParam);
    case WM_CONTEXTMENU: return PassToParent(hwnd, msg, wParam, lParam);
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wParam == VK_APPS || (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)))
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (GetKeyState(VK_MENU) & 0x8000)) {
        HWND top = TopOf(w)->handle;
        // Alt+F4 is posted to the top-level window, which follows the path WM_SYSCOMMAND SC_CLOSE,
        // then WM_CLOSE, then DestroyWindow.
        PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command code are masked off before the compare.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_GETDLGCODE: return 0;
    case WM_SHOWWINDOW: return 0;
  }
  return 0;
}

}  // namespace qf
