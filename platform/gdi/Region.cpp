/*
 * Keeps a region as a list of non-overlapping half-open rectangles and builds the set operations
 * from rectangle subtraction. Subtracting one rectangle from another yields at most four strips,
 * and OR and XOR join the parts of each side that lie outside the other. Operations that could
 * grow the list past kMaxRegionRects fall back to a bounding rectangle instead. A result may then
 * cover more than the exact set, but the piece count stays capped.
 */
#include "platform/gdi/Region.h"

#include <algorithm>

#include "platform/gdi/Transform.h"

namespace qf {

namespace {

RECT IntersectRects(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

RECT UnionOfBounds(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The parts of `a` outside `b`: at most four rectangles, none overlapping.
void SubtractRect(const RECT& a, const RECT& b, std::vector<RECT>& out) {
  // Top and bottom strips take a's full width and the side pieces only i's rows, so none overlap:
  // a = {0,0,10,10} minus b = {3,3,5,5} gives {0,0,10,3}, {0,5,10,10}, {0,3,3,5} and {5,3,10,5}.
  RECT i = IntersectRects(a, b);
  if (Region::IsEmptyRect(i)) {
    out.push_back(a);
    return;
  }
  if (a.top < i.top) out.push_back({a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom) out.push_back({a.left, i.bottom, a.right, a.bottom});
  if (a.left < i.left) out.push_back({a.left, i.top, i.left, i.bottom});
  if (i.right < a.right) out.push_back({i.right, i.top, a.right, i.bottom});
}

}  // namespace

RECT Region::Bounds() const {
  // An empty region reports the all-zero rectangle.
  if (rects_.empty()) return {};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(LONG x, LONG y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

Region Region::FromDisjointRects(std::vector<RECT> rects) {
  Region region;
  std::erase_if(rects, [](const RECT& r) { return IsEmptyRect(r); });
  region.rects_ = std::move(rects);
  if (region.rects_.size() > kMaxRegionRects) region.SetToRect(region.Bounds());
  return region;
}

void Region::Add(const RECT& r) {
  if (!IsEmptyRect(r)) rects_.push_back(r);
}

void Region::Intersect(const RECT& clip) {
  std::vector<RECT> kept;
  for (const RECT& r : rects_) {
    RECT i = IntersectRects(r, clip);
    if (!IsEmptyRect(i)) kept.push_back(i);
  }
  rects_ = std::move(kept);
}

void Region::SetToRect(const RECT& r) {
  rects_.clear();
  Add(r);
}

bool Region::SubtractExact(const RECT& cut) {
  std::vector<RECT> kept;
  for (const RECT& r : rects_) {
    SubtractRect(r, cut, kept);
    // The check runs after each source rectangle; on failure kept is dropped, so rects_ is left
    // unchanged.
    if (kept.size() > kMaxRegionRects) return false;
  }
  rects_ = std::move(kept);
  return true;
}

void Region::Subtract(const RECT& cut) {
  if (!SubtractExact(cut)) SetToRect(Bounds());
}

void Region::Offset(LONG dx, LONG dy) {
  // Offsets come from files too: edges stop at the ends of the coordinate range.
  for (RECT& r : rects_) {
    // Widening to long long lets the sum pass the 32-bit range before it is clamped; a rectangle
    // pushed wholly past an end collapses to zero width and is removed below.
    r.left = ClampCoord(static_cast<long long>(r.left) + dx);
    r.right = ClampCoord(static_cast<long long>(r.right) + dx);
    r.top = ClampCoord(static_cast<long long>(r.top) + dy);
    r.bottom = ClampCoord(static_cast<long long>(r.bottom) + dy);
  }
  std::erase_if(rects_, [](const RECT& r) { return IsEmptyRect(r); });
}

void Region::Combine(const Region& other, int mode) {
  switch (mode) {
    case RGN_COPY: rects_ = other.rects_; break;
    case RGN_AND: {
      std::vector<RECT> result;
      for (const RECT& a : rects_)
        for (const RECT& b : other.rects_) {
          RECT i = IntersectRects(a, b);
          if (IsEmptyRect(i)) continue;
          // Pieces of two non-overlapping sets stay non-overlapping, so only the count needs a
          // cap; past it, the intersection of the two bounding boxes covers the true result.
          if (result.size() == kMaxRegionRects) {
            SetToRect(IntersectRects(Bounds(), other.Bounds()));
            return;
          }
          result.push_back(i);
        }
      rects_ = std::move(result);
      break;
    }
    case RGN_DIFF:
      for (const RECT& b : other.rects_) {
        if (!SubtractExact(b)) {
          SetToRect(Bounds());
          return;
        }
      }
      break;
    case RGN_OR:
    case RGN_XOR: {
      // The parts of each side outside the other, then together.
      Region onlyOther = other;
      // onlyOther is cut by the unchanged rects_ before XOR cuts this side, so both halves are
      // taken from the inputs.
      bool exact = true;
      for (const RECT& a : rects_) exact = exact && onlyOther.SubtractExact(a);
      if (mode == RGN_XOR)
        for (const RECT& b : other.rects_) exact = exact && SubtractExact(b);
      if (!exact || rects_.size() + onlyOther.rects_.size() > kMaxRegionRects) {
        // The fallback box skips an empty side, whose all-zero Bounds would otherwise stretch the
        // box toward the origin.
        SetToRect(Empty() ? other.Bounds() : other.Empty() ? Bounds() : UnionOfBounds(Bounds(), other.Bounds()));
        return;
      }
      for (const RECT& r : onlyOther.rects_) rects_.push_back(r);
      break;
    }
    default: break;
  }
}

int Region::Complexity() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace qf
