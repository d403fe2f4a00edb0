#pragma once
// Filling a rectangle with one colour, for the drawing helpers: through a
// brush made for the call, so that the DC's own brush and state stay as
// the caller set them.
#include "platform/gdi/Gdi.h"
#include "platform/user/SysColors.h"

namespace qf {

inline void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

inline void FillSysColor(HDC dc, const RECT& rect, int index) { FillSolid(dc, rect, GetSysColor(index)); }

}  // namespace qf
