#include "platform/gdiplus/GpClipRegion.h"

#include <algorithm>
#include <cmath>

namespace qf {

namespace {

// The first pixel whose centre lies at or after `v`.
LONG PixelFrom(double v) { return RoundCoord(std::ceil(v - 0.5)); }

// One rectangle when the figures are a single axis-aligned rectangle.
bool AsRectangle(const DeviceFigures& figures, RECT& rect) {
  if (figures.size() != 1) return false;
  std::vector<DPoint> ring = figures[0].points;
  if (ring.size() == 5 && ring[4].x == ring[0].x && ring[4].y == ring[0].y) ring.pop_back();
  if (ring.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const DPoint& a = ring[i];
    const DPoint& b = ring[(i + 1) % 4];
    if (a.x != b.x && a.y != b.y) return false;
  }
  double l = ring[0].x, r = l, t = ring[0].y, b = t;
  for (const DPoint& p : ring) l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  // Alternate edges must change different axes, or it is no rectangle.
  if ((ring[0].x == ring[1].x) == (ring[1].x == ring[2].x)) return false;
  rect = {PixelFrom(l), PixelFrom(t), PixelFrom(r), PixelFrom(b)};
  return true;
}

Region Combined(Region a, const Region& b) {
  a.Combine(b, RGN_AND);
  return a;
}

struct ScanEdge {
  double x0, y0, x1, y1;  // y0 < y1
  int direction;
};

}  // namespace

Region RegionFromFigures(const DeviceFigures& figures, GpFillMode fillMode, LONG rowsTop, LONG rowsBottom) {
  RECT rect;
  if (AsRectangle(figures, rect)) return Region(rect);

  std::vector<ScanEdge> edges;
  double top = 0, bottom = 0, left = 0, right = 0;
  for (const DeviceFigure& f : figures) {
    std::vector<DPoint> ring = ClipRingToBox(f.points);
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const DPoint& a = ring[i];
      const DPoint& b = ring[(i + 1) % ring.size()];
      if (a.y == b.y) continue;
      ScanEdge e = a.y < b.y ? ScanEdge{a.x, a.y, b.x, b.y, 1} : ScanEdge{b.x, b.y, a.x, a.y, -1};
      if (edges.empty()) top = e.y0, bottom = e.y1, left = right = e.x0;
      top = std::min(top, e.y0), bottom = std::max(bottom, e.y1);
      left = std::min({left, e.x0, e.x1}), right = std::max({right, e.x0, e.x1});
      edges.push_back(e);
    }
  }
  Region region;
  if (edges.empty()) return region;
  const LONG firstRow = std::max(rowsTop, PixelFrom(top));
  const LONG endRow = std::min(rowsBottom, PixelFrom(bottom));
  if (firstRow >= endRow) return region;
  std::sort(edges.begin(), edges.end(), [](const ScanEdge& a, const ScanEdge& b) { return a.y0 < b.y0; });

  std::vector<RECT> rects;
  std::vector<std::pair<LONG, LONG>> spans, previous;
  std::vector<std::pair<double, int>> crossings;
  std::vector<const ScanEdge*> active;
  std::size_t next = 0;
  std::size_t runStart = 0;  // first rectangle of the run of rows equal to `previous`
  std::size_t work = 0;
  bool tooMuch = false;
  for (LONG row = firstRow; row < endRow && !tooMuch; ++row) {
    const double y = row + 0.5;
    while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [&](const ScanEdge* e) { return e->y1 <= y; });
    work += active.size() + 8;  // a row costs about as much as eight crossings
    if (work > kMaxClipWork) {
      tooMuch = true;
      break;
    }
    crossings.clear();
    for (const ScanEdge* e : active)
      if (e->y0 <= y) crossings.push_back({e->x0 + (y - e->y0) / (e->y1 - e->y0) * (e->x1 - e->x0), e->direction});
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += fillMode == FillModeWinding ? crossings[i].second : 1;
      const bool inside = fillMode == FillModeWinding ? winding != 0 : (winding & 1) != 0;
      if (!inside) continue;
      const LONG from = PixelFrom(crossings[i].first), to = PixelFrom(crossings[i + 1].first);
      if (from >= to) continue;
      if (!spans.empty() && spans.back().second >= from)
        spans.back().second = std::max(spans.back().second, to);
      else
        spans.push_back({from, to});
    }
    // While every edge crossing the rows is upright, the rows stay the same
    // up to the next place an edge starts or ends: those rows are skipped.
    LONG last = row;
    if (std::all_of(active.begin(), active.end(), [](const ScanEdge* e) { return e->x0 == e->x1; })) {
      double event = bottom;
      if (next < edges.size()) event = std::min(event, edges[next].y0);
      for (const ScanEdge* e : active) event = std::min(event, e->y1);
      last = std::max(row, std::min(endRow, PixelFrom(event)) - 1);
    }
    if (spans == previous && !spans.empty()) {
      for (std::size_t k = runStart; k < rects.size(); ++k) rects[k].bottom = last + 1;
    } else {
      runStart = rects.size();
      for (const auto& s : spans) rects.push_back({s.first, row, s.second, last + 1});
      previous = spans;
      tooMuch = rects.size() > kMaxRegionRects;
    }
    row = last;
  }
  if (tooMuch) {
    // More pieces than a region keeps: the bounding box of the rows looked at.
    return Region(RECT{PixelFrom(left), firstRow, PixelFrom(right), endRow});
  }
  return Region::FromDisjointRects(std::move(rects));
}

Region CombineRegions(const Region& a, const Region& b, int mode) {
  Region result = a;
  // Intersections pair every piece with every piece; differences cut every
  // piece of one side by each piece of the other, and the pieces multiply.
  const std::size_t na = a.Rects().size(), nb = b.Rects().size();
  const std::size_t work = mode == RGN_AND ? na * nb : mode == RGN_DIFF ? nb * (na + nb) : (na + nb) * (na + nb);
  if (work <= kMaxCombineWork) {
    result.Combine(b, mode);
    return result;
  }
  const auto box = [](const Region& r) { return Region(r.Bounds()); };
  switch (mode) {
    case RGN_AND:
      // The side with more pieces is cut to the other's bounding box.
      if (a.Rects().size() >= b.Rects().size())
        result.Combine(box(b), RGN_AND);
      else
        result = Combined(b, box(a));
      break;
    case RGN_DIFF: break;  // all of `a`
    case RGN_OR:
    case RGN_XOR: {
      const RECT x = a.Bounds(), y = b.Bounds();
      result = Region(RECT{std::min(x.left, y.left), std::min(x.top, y.top), std::max(x.right, y.right),
                           std::max(x.bottom, y.bottom)});
      break;
    }
    default: result.Combine(b, mode); break;
  }
  return result;
}

}  // namespace qf
