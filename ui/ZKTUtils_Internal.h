#pragma once
// What the drawing procedures share among their files: a clip rectangle and
// a selected GDI object that are undone when the drawing ends, however it ends.
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"

namespace zkt_detail {

class ScopedClipRect {
 public:
  ScopedClipRect(qf::HDC dc, const qf::TRect& rect) : dc_(dc) {
    saved_ = qf::CreateRectRgn(0, 0, 0, 0);
    if (qf::GetClipRgn(dc_, saved_) != 1) {
      qf::DeleteObject(saved_);
      saved_ = nullptr;
    }
    qf::IntersectClipRect(dc_, rect.left, rect.top, rect.right, rect.bottom);
  }
  ~ScopedClipRect() {
    qf::SelectClipRgn(dc_, saved_);
    if (saved_) qf::DeleteObject(saved_);
  }
  ScopedClipRect(const ScopedClipRect&) = delete;
  ScopedClipRect& operator=(const ScopedClipRect&) = delete;

 private:
  qf::HDC dc_;
  qf::HRGN saved_ = nullptr;
};

// A GDI object selected into a DC for a while.
class ScopedSelect {
 public:
  ScopedSelect(qf::HDC dc, qf::HGDIOBJ object) : dc_(dc), old_(qf::SelectObject(dc, object)) {}
  ~ScopedSelect() { qf::SelectObject(dc_, old_); }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  qf::HDC dc_;
  qf::HGDIOBJ old_;
};

inline int RectWidth(const qf::TRect& r) { return r.right - r.left; }
inline int RectHeight(const qf::TRect& r) { return r.bottom - r.top; }

}  // namespace zkt_detail
