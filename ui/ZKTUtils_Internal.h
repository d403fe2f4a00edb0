#pragma once
// What the drawing procedures share among their files: a clip rectangle that
// is undone when the drawing ends, however it ends.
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

inline int RectWidth(const qf::TRect& r) { return r.right - r.left; }
inline int RectHeight(const qf::TRect& r) { return r.bottom - r.top; }

}  // namespace zkt_detail
