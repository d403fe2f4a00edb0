#pragma once
// The rectangle helpers of the windowing library. A rectangle holds the
// points with left <= x < right and top <= y < bottom; it is empty when it
// holds none. Coordinates wrap on overflow, as the original's do.
#include <algorithm>
#include <cstdint>

#include "platform/gdi/GdiTypes.h"

namespace qf {

namespace rects_detail {
inline LONG Add(LONG a, LONG b) {
  return static_cast<LONG>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline LONG Sub(LONG a, LONG b) {
  return static_cast<LONG>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
}  // namespace rects_detail

inline BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = {left, top, right, bottom};
  return TRUE;
}
inline BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
inline BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
inline BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b; }
inline BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
inline BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  using namespace rects_detail;
  *r = {Add(r->left, dx), Add(r->top, dy), Add(r->right, dx), Add(r->bottom, dy)};
  return TRUE;
}
// Grows each side outwards by dx and dy (negative values shrink).
inline BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  using namespace rects_detail;
  *r = {Sub(r->left, dx), Sub(r->top, dy), Add(r->right, dx), Add(r->bottom, dy)};
  return TRUE;
}
// The common part; empty (all zero) and FALSE when there is none.
inline BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  RECT i{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&i)) return SetRectEmpty(out), FALSE;
  *out = i;
  return TRUE;
}
// The smallest rectangle holding both; an empty one does not count. Empty
// (all zero) and FALSE when both are.
inline BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  if (IsRectEmpty(a) && IsRectEmpty(b)) return SetRectEmpty(out), FALSE;
  if (IsRectEmpty(a)) return *out = *b, TRUE;
  if (IsRectEmpty(b)) return *out = *a, TRUE;
  *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
          std::max(a->bottom, b->bottom)};
  return TRUE;
}

}  // namespace qf
