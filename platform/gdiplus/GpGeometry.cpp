/*
 * Turns paths into device-space polylines and trims them to a box. FlattenPath maps each subpath
 * through the matrix, samples Bezier triples at uniform steps, and drops any figure that still
 * holds a non-finite point. ClipRingToBox clips closed rings one box edge at a time, while
 * ClipPolylineToBox splits open lines into their visible runs. FiguresBounds measures the figures'
 * extent, and DashFigures cuts them into the "on" pieces of a repeating pattern. The box functions
 * return their input unchanged when every point already lies inside.
 */
#include "platform/gdiplus/GpGeometry.h"

#include <algorithm>
#include <cmath>

namespace qf {

namespace {

bool Finite(const DPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Uniform steps keep the error of a cubic under 3/4 of its largest second
// difference divided by the square of the step count.
int CurveSteps(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3) {
  // These are the second differences of the control polygon. With steps = ceil(sqrt(0.75 * d /
  // kFlatness)), a ratio 0.75 * d / kFlatness of 10 gives 4 steps.
  const double d1 = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
  const double d2 = std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
  const double steps = std::ceil(std::sqrt(0.75 * std::max(d1, d2) / kFlatness));
  // A zero or NaN difference still yields one step, so the end point is always appended.
  if (!(steps >= 1)) return 1;
  return steps > kMaxCurveSegments ? kMaxCurveSegments : static_cast<int>(steps);
}

void AddCurve(std::vector<DPoint>& out, const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3) {
  const int n = CurveSteps(p0, p1, p2, p3);
  // p0 is already the last point in `out`, so only interior samples at t = i/n and then p3 are
  // added; with n = 1 only p3 is added.
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
  out.push_back(p3);
}

// One edge of the limit box for Sutherland-Hodgman: inside test and crossing.
struct Edge {
  int axis;  // 0: x, 1: y
  double value;
  // True keeps points at or below `value`; it is used for the right and bottom edges.
  bool keepBelow;
  bool Inside(const DPoint& p) const {
    double v = axis == 0 ? p.x : p.y;
    return keepBelow ? v <= value : v >= value;
  }
  DPoint Cross(const DPoint& a, const DPoint& b) const {
    double av = axis == 0 ? a.x : a.y, bv = axis == 0 ? b.x : b.y;
    // Only called when a and b lie on different sides of `value`, so bv differs from av and t lies
    // in 0..1.
    double t = (value - av) / (bv - av);
    DPoint p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    (axis == 0 ? p.x : p.y) = value;
    return p;
  }
};

bool Inside(const DPoint& p, const DeviceBox& box) {
  return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

}  // namespace

DeviceFigures FlattenPath(const GpPath& path, const XFormD& m) {
  DeviceFigures figures;
  const std::size_t n = path.points.size();
  std::size_t i = 0;
  while (i < n) {
    DeviceFigure figure;
    const GpPointF& start = path.points[i];
    figure.points.push_back(m.Apply(start.X, start.Y));
    ++i;
    // A point of type Start ends the figure and begins the next one.
    while (i < n && (path.types[i] & PathPointTypePathTypeMask) != PathPointTypeStart) {
      const BYTE kind = path.types[i] & PathPointTypePathTypeMask;
      // A Bezier needs three Bezier points in a row; a shorter tail is added as straight points
      // one at a time.
      if (kind == PathPointTypeBezier && i + 2 < n &&
          (path.types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeBezier &&
          (path.types[i + 2] & PathPointTypePathTypeMask) == PathPointTypeBezier) {
        const DPoint p0 = figure.points.back();
        const DPoint p1 = m.Apply(path.points[i].X, path.points[i].Y);
        const DPoint p2 = m.Apply(path.points[i + 1].X, path.points[i + 1].Y);
        const DPoint p3 = m.Apply(path.points[i + 2].X, path.points[i + 2].Y);
        if (Finite(p0) && Finite(p1) && Finite(p2) && Finite(p3))
          AddCurve(figure.points, p0, p1, p2, p3);
        else
          figure.points.push_back(p3);
        // This leaves i on the last of the three points, so its close flag is read below.
        i += 2;
      } else {
        figure.points.push_back(m.Apply(path.points[i].X, path.points[i].Y));
      }
      if (path.types[i] & PathPointTypeCloseSubpath) figure.closed = true;
      ++i;
    }
    // This also catches a figure that is only its start point carrying the close flag.
    if (path.types[i - 1] & PathPointTypeCloseSubpath) figure.closed = true;
    if (std::all_of(figure.points.begin(), figure.points.end(), Finite)) figures.push_back(std::move(figure));
  }
  return figures;
}

std::vector<DPoint> ClipRingToBox(const std::vector<DPoint>& ring, const DeviceBox& box) {
  if (std::all_of(ring.begin(), ring.end(), [&](const DPoint& p) { return Inside(p, box); })) return ring;
  std::vector<DPoint> current = ring, next;
  // Left, right, top and bottom are clipped in turn, and each pass feeds the next.
  const Edge edges[4] = {{0, box.left, false}, {0, box.right, true}, {1, box.top, false}, {1, box.bottom, true}};
  for (const Edge& edge : edges) {
    next.clear();
    for (std::size_t i = 0; i < current.size(); ++i) {
      const DPoint& a = current[i];
      const DPoint& b = current[(i + 1) % current.size()];
      const bool ina = edge.Inside(a), inb = edge.Inside(b);
      if (ina) next.push_back(a);
      if (ina != inb) next.push_back(edge.Cross(a, b));
    }
    current.swap(next);
    // An empty ring lies wholly outside one edge, so the later edges cannot bring it back.
    if (current.empty()) break;
  }
  return current;
}

void ClipPolylineToBox(const std::vector<DPoint>& line, std::vector<std::vector<DPoint>>& parts, const DeviceBox& box) {
  if (std::all_of(line.begin(), line.end(), [&](const DPoint& p) { return Inside(p, box); })) {
    parts.push_back(line);
    return;
  }
  std::vector<DPoint> part;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    // Liang-Barsky on the box.
    const DPoint a = line[i], b = line[i + 1];
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double p[4] = {-d[0], d[0], -d[1], d[1]};
    // For each box side, t = q/p is where the segment crosses it; p < 0 enters and p > 0 leaves.
    // With x in 0..10, a = (-5,5) and b = (5,5), the left side gives t0 = 0.5, clipping to
    // (0,5)-(5,5).
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    double t0 = 0, t1 = 1;
    bool visible = true;
    for (int k = 0; k < 4 && visible; ++k) {
      // A segment parallel to a side is visible only if it starts on that side's inner half.
      if (p[k] == 0) {
        visible = q[k] >= 0;
      } else {
        const double t = q[k] / p[k];
        if (p[k] < 0)
          t0 = std::max(t0, t);
        else
          t1 = std::min(t1, t);
        visible = t0 <= t1;
      }
    }
    if (!visible) {
      if (part.size() > 1) parts.push_back(part);
      part.clear();
      continue;
    }
    const DPoint from{a.x + t0 * d[0], a.y + t0 * d[1]}, to{a.x + t1 * d[0], a.y + t1 * d[1]};
    // A new run starts when none is open or the segment enters from outside; the run before it is
    // kept only if it has two or more points.
    if (part.empty() || t0 > 0) {
      if (part.size() > 1) parts.push_back(part);
      part.assign(1, from);
    }
    part.push_back(to);
    // The segment leaves the box before its end, so the run closes here.
    if (t1 < 1) {
      parts.push_back(part);
      part.clear();
    }
  }
  if (part.size() > 1) parts.push_back(part);
}

bool FiguresBounds(const DeviceFigures& figures, double box[4]) {
  bool any = false;
  for (const DeviceFigure& f : figures)
    for (const DPoint& p : f.points) {
      if (!any) {
        // The first point seeds all four sides: left, top, right, bottom.
        box[0] = box[2] = p.x, box[1] = box[3] = p.y;
        any = true;
      }
      box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y);
      box[2] = std::max(box[2], p.x), box[3] = std::max(box[3], p.y);
    }
  return any;
}

bool DashFigures(const DeviceFigures& figures, const std::vector<double>& pattern, double offset,
                 DeviceFigures& dashes) {
  double period = 0;
  for (double d : pattern) period += d;
  if (pattern.empty() || !(period > 0) || !std::isfinite(period)) return false;
  // A rough count first: the figures' length over the period, twice for the gaps.
  double total = 0;
  for (const DeviceFigure& f : figures) {
    const std::size_t n = f.points.size();
    for (std::size_t i = 0; i + 1 < n + (f.closed ? 1 : 0); ++i) {
      const DPoint& a = f.points[i];
      const DPoint& b = f.points[(i + 1) % n];
      total += std::hypot(b.x - a.x, b.y - a.y);
    }
  }
  // Each period yields about pattern.size()/2 dashes. For example, length 100 with period 10 and
  // two entries gives 10 dashes. A NaN total also fails this test and returns false.
  if (!(total / period * static_cast<double>(pattern.size()) / 2 <= static_cast<double>(kMaxDashes))) return false;

  double start = std::fmod(offset, period);
  if (start < 0) start += period;
  for (const DeviceFigure& f : figures) {
    const std::size_t n = f.points.size();
    if (n < 2) continue;
    // Where in the pattern the figure starts.
    std::size_t index = 0;
    double left = pattern[0];
    double skip = start;
    // This walks past the entries the offset uses up, and the start is recomputed for each figure.
    // With pattern {3,2} and start 4, it moves to the gap with 1 unit of it left.
    while (skip > 0 && skip >= left) {
      skip -= left;
      index = (index + 1) % pattern.size();
      left = pattern[index];
    }
    left -= skip;
    DeviceFigure dash;
    // Even entries are dashes and odd entries are gaps.
    bool on = index % 2 == 0;
    if (on) dash.points.push_back(f.points[0]);
    const std::size_t segments = f.closed ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
      DPoint a = f.points[s];
      const DPoint& b = f.points[(s + 1) % n];
      double length = std::hypot(b.x - a.x, b.y - a.y);
      while (length > 0) {
        // The entry outlasts this segment, so what remains carries into the next segment.
        if (left >= length) {
          left -= length;
          if (on) dash.points.push_back(b);
          length = 0;
          break;
        }
        const double t = left / length;
        const DPoint cut{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        length -= left;
        a = cut;
        if (on) {
          dash.points.push_back(cut);
          if (dash.points.size() > 1) dashes.push_back(std::move(dash));
          dash = DeviceFigure();
        } else {
          // The gap ends at `cut`, which becomes the first point of the next dash.
          dash.points.assign(1, cut);
        }
        on = !on;
        index = (index + 1) % pattern.size();
        left = pattern[index];
      }
    }
    // A dash still open at the figure's end is kept.
    if (on && dash.points.size() > 1) dashes.push_back(std::move(dash));
  }
  return true;
}

}  // namespace qf
