#pragma once
// A region made of rectangles, the only kind of region the system draws
// with: a clip is a set of rectangles, and so is a ring (outer minus inner).
// Rectangles are half-open (right and bottom excluded) and never overlap.
//
// Regions come from files too, and crossing strips make a number of pieces
// that grows with the square of the rectangles given; a region that would
// need more than kMaxRegionRects pieces is kept as a rectangle that contains
// it (its bounding box), so that no clip costs more than that to use.
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace qf {

inline constexpr std::size_t kMaxRegionRects = 4096;

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r) { Add(r); }
  // A region of rectangles known not to overlap (a rasterized shape); past
  // kMaxRegionRects pieces it is their bounding box.
  static Region FromDisjointRects(std::vector<RECT> rects);

  static bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

  const std::vector<RECT>& Rects() const { return rects_; }
  bool Empty() const { return rects_.empty(); }
  RECT Bounds() const;
  bool Contains(LONG x, LONG y) const;

  void Combine(const Region& other, int mode);  // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY
  void Intersect(const RECT& r);
  void Subtract(const RECT& r);
  void Offset(LONG dx, LONG dy);
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;

 private:
  void Add(const RECT& r);  // r must not overlap what is there
  // Subtracts exactly; false (and nothing changed) when the result would
  // have more than kMaxRegionRects pieces.
  bool SubtractExact(const RECT& r);
  void SetToRect(const RECT& r);
  std::vector<RECT> rects_;
};

}  // namespace qf
