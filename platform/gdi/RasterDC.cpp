// The raster DC: selection of bitmaps, the paint of pens and brushes, and
// lines and shapes.
#include "platform/gdi/RasterDC.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/RasterDrawing.h"

namespace qf {

RasterDC::RasterDC() {
  // A memory DC starts with a 1x1 monochrome bitmap, as on the original platform.
  bitmap_ = GdiRef<BitmapObject>(GdiCast<BitmapObject>(CreateBitmap(1, 1, 1, 1, nullptr)));
  // Owned by the selection only, so that it ends with it. Deleted before it
  // counts as selected: a selected bitmap refuses deletion.
  DeleteObject(bitmap_.handle());
  // Taken after the deletion above, and given back in the destructor or when another bitmap
  // replaces this one.
  ++bitmap_->selectedIn;
}

RasterDC::~RasterDC() {
  // Gives back the selection count taken when the bitmap was selected, so it may be deleted or
  // selected into another DC.
  if (bitmap_) --bitmap_->selectedIn;
}

// BITSPIXEL reports the selected bitmap's depth, or 32 with none, and HORZRES and VERTRES report
// its size; every other index, or these two without a bitmap, goes to the base DC.
int RasterDC::GetDeviceCaps(int index) const {
  if (index == BITSPIXEL) return bitmap_ ? bitmap_->dib.BitsPerPixel() : 32;
  if (index == HORZRES && bitmap_) return bitmap_->dib.Width();
  if (index == VERTRES && bitmap_) return bitmap_->dib.Height();
  return DeviceContext::GetDeviceCaps(index);
}

// Replaces the selection directly, without SelectObject's one-DC-at-a-time refusal and without
// returning the old bitmap; a null surface leaves the DC with none.
void RasterDC::DrawOn(BitmapObject* surface) {
  if (bitmap_) --bitmap_->selectedIn;
  bitmap_ = GdiRef<BitmapObject>(surface);
  // Counted as selected so that the surface cannot be deleted under the DC.
  if (bitmap_) ++bitmap_->selectedIn;
}

// Only bitmaps are handled here; others go to the base DC. Reselecting the current bitmap returns
// its own handle, and a bitmap selected anywhere else is refused with null. Otherwise the old
// bitmap's handle is returned.
HGDIOBJ RasterDC::SelectObject(HGDIOBJ object) {
  auto* bitmap = GdiCast<BitmapObject>(object);
  if (!bitmap) return DeviceContext::SelectObject(object);
  if (bitmap == bitmap_.get()) return object;
  if (bitmap->selectedIn) return nullptr;  // one DC at a time
  HGDIOBJ old = bitmap_.handle();
  // The new bitmap is counted before the old one is released, and the old handle is read before
  // the reference is replaced.
  ++bitmap->selectedIn;
  if (bitmap_) --bitmap_->selectedIn;
  bitmap_ = GdiRef<BitmapObject>(bitmap);
  return old;
}

// ---- drawing session ----

RasterDrawing::RasterDrawing(RasterDC& dc) : dc_(dc), bitmap_(dc.Bitmap()), clip_(dc.DrawClip()) {
  // Without a bitmap, or when BeginDraw yields no surface, surface_ stays null: the pixel fields
  // stay unset and the destructor skips EndDraw and Drew.
  if (bitmap_) surface_ = bitmap_->BeginDraw();
  if (!surface_) return;
  data_ = cairo_image_surface_get_data(surface_);
  stride_ = cairo_image_surface_get_stride(surface_);
  width_ = cairo_image_surface_get_width(surface_);
  height_ = cairo_image_surface_get_height(surface_);
}

// The surface rectangle cut to the clip's bounds. For example, a 100x50 surface with clip bounds
// (-10, 20, 40, 80) gives (0, 20, 40, 50). A clip wholly outside the surface leaves left above
// right or top above bottom.
RECT RasterDrawing::DrawableBounds() const {
  RECT bounds{0, 0, width_, height_};
  if (clip_) {
    const RECT c = clip_->Bounds();
    bounds = {std::max(bounds.left, c.left), std::max(bounds.top, c.top), std::min(bounds.right, c.right),
              std::min(bounds.bottom, c.bottom)};
  }
  return bounds;
}

RasterDrawing::~RasterDrawing() {
  if (!surface_) return;
  // The drawn pixels are handed back to the bitmap first, and only then is the DC told that it
  // drew.
  bitmap_->EndDraw(true);
  dc_.Drew();
}

// The near edges are floored and the far ones ceiled, so a partly covered pixel is inside. For
// example, left -3.2 and right 120.1 on a surface 100 wide give -4, cut to 0, and 121, cut to 100,
// for a width of 100. Reversed edges give width 0.
std::unique_ptr<Coverage> RasterDrawing::NewCoverage(double left, double top, double right, double bottom) const {
  // Cut to the surface before anything becomes an int: the edges may lie
  // anywhere (or be NaN, which gives an empty coverage).
  const auto cut = [](double v, int size) {
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, 0.0, static_cast<double>(size)));
  };
  int l = cut(std::floor(left), width_), t = cut(std::floor(top), height_);
  int r = cut(std::ceil(right), width_), b = cut(std::ceil(bottom), height_);
  return std::make_unique<Coverage>(l, t, std::max(0, r - l), std::max(0, b - t));
}

void RasterDrawing::Composite(Coverage& coverage, const Paint& paint, int rop2) {
  // Finished before the emptiness test and before the DC clip is applied.
  coverage.Finish();
  if (coverage.Empty() || paint.kind == Paint::Kind::None) return;
  if (const auto& clip = dc_.DrawClip()) coverage.ClipTo(*clip);
  for (int y = coverage.Y0(); y < coverage.Y0() + coverage.Height(); ++y) {
    // The row start comes from the stride, and the product is taken in size_t, not int.
    auto* row = reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::size_t>(y) * stride_);
    for (int x = coverage.X0(); x < coverage.X0() + coverage.Width(); ++x) {
      if (!coverage.At(x, y)) continue;
      std::optional<std::uint32_t> source = paint.At(x, y);
      if (!source) continue;
      // The ROP2 result keeps only its colour bits, and the alpha byte is always set opaque.
      row[x] = 0xFF000000u | (ApplyRop2(rop2, *source, row[x]) & 0xFFFFFF);
    }
  }
  // cairo must be told after its pixel memory is written directly, so that it drops any cached
  // content.
  cairo_surface_mark_dirty(surface_);
}

// The clip rectangles are added under the identity matrix, so they are in device pixels whatever
// transform the context has. The path survives cairo_restore, which does not save paths, and the
// clip is set after the restore so that the restore cannot undo it.
void RasterDrawing::ClipCairo(cairo_t* cr) const {
  const std::optional<Region>& clip = dc_.DrawClip();
  if (!clip) return;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  for (const RECT& r : clip->Rects()) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_restore(cr);
  cairo_clip(cr);
}

// ---- paints ----

Paint RasterDC::PenPaint() const {
  // No pen, PS_NULL, or a null brush style gives a paint of kind None, which the stroke functions
  // treat as nothing to draw. The stock DC_PEN takes the DC's pen colour instead of its own.
  Paint paint;
  const PenObject* pen = state_.pen.get();
  if (!pen || pen->Style() == PS_NULL || pen->brushStyle == BS_NULL) return paint;
  paint.kind = Paint::Kind::Solid;
  paint.color = ColorToPixel(pen->StockIndex() == DC_PEN ? state_.dcPenColor : pen->color);
  return paint;
}

Paint RasterDC::BrushPaint(const BrushObject* brush) const {
  Paint paint;
  if (!brush) return paint;
  // The pattern origin is in device pixels: the DC's brush origin plus the device origin.
  paint.originX = state_.brushOrg.x + DeviceOrigin().x;
  paint.originY = state_.brushOrg.y + DeviceOrigin().y;
  switch (brush->lb.lbStyle) {
    case BS_SOLID:
      paint.kind = Paint::Kind::Solid;
      paint.color = ColorToPixel(brush->StockIndex() == DC_BRUSH ? state_.dcBrushColor : brush->lb.lbColor);
      break;
    case BS_HATCHED:
      paint.kind = Paint::Kind::Hatch;
      paint.color = ColorToPixel(brush->lb.lbColor);
      paint.hatch = brush->lb.lbHatch;
      // Hatch gaps use the background colour, marked opaque only in OPAQUE mode.
      paint.background = ColorToPixel(state_.bkColor);
      paint.opaqueBackground = state_.bkMode == OPAQUE;
      break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
      // A pattern brush with an empty pattern keeps kind None and paints nothing.
      if (brush->pattern.Empty()) break;
      paint.kind = Paint::Kind::Pattern;
      paint.pattern = &brush->pattern;
      // Pattern foreground and background start as the DC's text and background colours.
      paint.patternFore = ColorToPixel(state_.textColor);
      paint.patternBack = ColorToPixel(state_.bkColor);
      // A colour-table pattern with real colours uses them, not the DC's.
      if (brush->pattern.BitsPerPixel() == 1 && brush->lb.lbStyle != BS_PATTERN) {
        paint.patternFore = brush->pattern.GetRgb(0, 0) == 0 && brush->pattern.Palette()[0].rgbRed == 0
                                ? ColorToPixel(state_.textColor)
                                : paint.patternFore;
      }
      break;
    default: break;
  }
  return paint;
}

// ---- geometry ----

std::vector<DPoint> RasterDC::ToDevicePoints(const POINT* points, int count) const {
  // A negative count gives an empty vector and reads no points.
  std::vector<DPoint> out(static_cast<std::size_t>(std::max(count, 0)));
  XFormD m = LogicalToDevice();
  for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = m.Apply(points[i].x, points[i].y);
  return out;
}

// A cosmetic extended pen is always one device pixel wide; other pens scale their logical width by
// the transform. No pen gives 0, which ThinPen counts as thin.
double RasterDC::PenDeviceWidth() const {
  const PenObject* pen = state_.pen.get();
  if (!pen) return 0;
  if (pen->extended && !pen->IsGeometric()) return 1;
  return pen->width * LogicalToDevice().LengthScale();
}

// Most dashes one stroke is cut into.
constexpr double kMaxDashes = 100000;

// Cuts the segment a..c to the rectangle (Liang-Barsky): the part from
// a + t0 (c - a) to a + t1 (c - a) lies inside; false when no part does.
static bool ClipSegment(const DPoint& a, const DPoint& c, const DRect& box, double& t0, double& t1) {
  const double d[2] = {c.x - a.x, c.y - a.y};
  const double p[4] = {-d[0], d[0], -d[1], d[1]};
  // Pairs p and q for the left, right, top and bottom edges; a negative q means a lies outside
  // that edge.
  const double q[4] = {a.x - box.l, box.r - a.x, a.y - box.t, box.b - a.y};
  t0 = 0, t1 = 1;
  for (int k = 0; k < 4; ++k) {
    // A segment parallel to this edge is wholly outside when a is outside the edge; otherwise this
    // edge does not cut it.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    // Entering an edge raises t0, and leaving one lowers t1. For example, a (-10, 5), c (10, 5)
    // and box (0, 0, 20, 10): the left edge gives t0 = 0.5, the right edge gives 1.5 so t1 stays
    // 1, and the inside part starts at x 0.
    const double t = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// The length of the current path of `cr`, flattened, in its user units.
static double PathLength(cairo_t* cr) {
  // The flattened copy holds only moves, lines and closes, so curves count by their line pieces.
  // The loop steps by each element's header length.
  cairo_path_t* path = cairo_copy_path_flat(cr);
  double length = 0, x = 0, y = 0, startX = 0, startY = 0;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO: x = startX = d[1].point.x, y = startY = d[1].point.y; break;
      case CAIRO_PATH_LINE_TO:
        length += std::hypot(d[1].point.x - x, d[1].point.y - y);
        x = d[1].point.x, y = d[1].point.y;
        break;
      // A close adds the way back to the figure's start, which each move records.
      case CAIRO_PATH_CLOSE_PATH:
        length += std::hypot(startX - x, startY - y);
        x = startX, y = startY;
        break;
      default: break;
    }
  }
  cairo_path_destroy(path);
  return length;
}

// The dash lengths (in pixels) of a thin pen; empty for a solid one.
static std::vector<int> ThinDashes(const PenObject& pen) {
  // Lengths alternate on and off, starting with on. User entries are clamped to 1..1000, so 0
  // becomes 1 and 5000 becomes 1000, and the period is never zero.
  switch (pen.Style()) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
      std::vector<int> d;
      for (DWORD e : pen.styleEntries) d.push_back(static_cast<int>(std::clamp<DWORD>(e, 1, 1000)));
      return d;
    }
    default: return {};
  }
}

void RasterDC::StrokeThin(RasterDrawing& drawing, const std::vector<DPoint>& points, bool closed) {
  // Pixels are sorted into two coverages, the pen's dashes and their gaps, and both are composited
  // at the end. The box spans the points' bounds with a margin of one or two pixels.
  Paint paint = PenPaint();
  if (paint.kind == Paint::Kind::None || points.empty()) return;
  double l = points[0].x, t = points[0].y, r = l, b = t;
  for (const DPoint& p : points) l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
  auto on = drawing.NewCoverage(l - 1, t - 1, r + 2, b + 2);
  auto off = drawing.NewCoverage(l - 1, t - 1, r + 2, b + 2);
  std::vector<int> dashes = ThinDashes(*state_.pen);
  int dashTotal = 0;
  for (int d : dashes) dashTotal += d;
  // Counts plotted pixels across all segments, so the dash pattern runs on from one segment into
  // the next.
  long long step = 0;
  auto plot = [&](int x, int y) {
    bool visible = true;
    if (dashTotal) {
      // Finds the dash that holds this step. For PS_DASH (18, 6, period 24), step 20 gives 20,
      // which is past 18 and leaves 2 in the gap, so it is off; step 30 gives 6, inside the dash,
      // so it is on.
      int at = static_cast<int>(step % dashTotal);
      for (std::size_t i = 0; i < dashes.size(); ++i) {
        if (at < dashes[i]) {
          visible = i % 2 == 0;
          break;
        }
        at -= dashes[i];
      }
    }
    ++step;
    (visible ? *on : *off).Plot(x, y);
  };
  // Segments near the surface are drawn pixel for pixel from their ends;
  // longer or farther ones are first cut to the surface (with a margin), so
  // that no line costs more than the surface is wide.
  const double w = drawing.Width(), h = drawing.Height(), near = 2 * (w + h) + 64;
  const auto inside = [](const DPoint& p, double left, double top, double right, double bottom) {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  };
  // The subtraction cannot wrap because points is not empty here. A closed figure adds the segment
  // from the last point back to the first through the modulo; a single closed point is a segment
  // to itself and plots nothing.
  std::size_t segments = closed ? points.size() : points.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    DPoint a = points[i];
    DPoint c = points[(i + 1) % points.size()];
    // Segments with an infinite or NaN end are skipped and do not advance the dash step.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(c.x) || !std::isfinite(c.y)) continue;
    // Far ends are clipped to the surface plus two pixels. A segment that misses it still advances
    // the step by its length in pixels, the longer axis that Bresenham would walk, and the 1e15
    // cap keeps the conversion to long long in range.
    if (!inside(a, -near, -near, w + near, h + near) || !inside(c, -near, -near, w + near, h + near)) {
      const double length = std::max(std::fabs(c.x - a.x), std::fabs(c.y - a.y));
      double t0 = 0, t1 = 1;
      if (!ClipSegment(a, c, {-2, -2, w + 2, h + 2}, t0, t1)) {
        step += static_cast<long long>(std::min(length, 1e15));
        continue;
      }
      step += static_cast<long long>(std::min(t0 * length, 1e15));  // keeps the dash phase
      const DPoint from{a.x + t0 * (c.x - a.x), a.y + t0 * (c.y - a.y)};
      const DPoint to{a.x + t1 * (c.x - a.x), a.y + t1 * (c.y - a.y)};
      a = from;
      c = to;
    }
    // Bresenham from a to c; the end pixel belongs to the next segment.
    int x0 = RoundCoord(a.x), y0 = RoundCoord(a.y);
    int x1 = RoundCoord(c.x), y1 = RoundCoord(c.y);
    // All-octant Bresenham with one error term. For (0, 0) to (3, 1): dx 3, dy -1 and err 2 plot
    // (0, 0), (1, 0) and (2, 1), then stop at (3, 1) without plotting it, so an open polyline's
    // last point stays unplotted.
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
      plot(x0, y0);
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  drawing.Composite(*on, paint, state_.rop2);
  // Gaps are painted in the background colour after the dashes, and only for a dashed pen in
  // OPAQUE mode.
  if (dashTotal && state_.bkMode == OPAQUE) {
    Paint gap;
    gap.kind = Paint::Kind::Solid;
    gap.color = ColorToPixel(state_.bkColor);
    drawing.Composite(*off, gap, state_.rop2);
  }
}

void RasterDC::FillPathWith(RasterDrawing& drawing, const std::function<void(cairo_t*)>& build, const DRect& bounds,
                            const Paint& paint, bool winding) {
  // Shapes whose bounds fail WithinDrawableRange are dropped. The build callback adds the path to
  // the coverage's context, the fill rule follows the winding flag, and the coverage is one pixel
  // larger on each side.
  if (paint.kind == Paint::Kind::None || !WithinDrawableRange(bounds)) return;
  auto coverage = drawing.NewCoverage(bounds.l - 1, bounds.t - 1, bounds.r + 1, bounds.b + 1);
  cairo_t* cr = coverage->Context();
  build(cr);
  cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  drawing.Composite(*coverage, paint, state_.rop2);
}

void RasterDC::StrokePathWith(RasterDrawing& drawing, const std::function<void(cairo_t*)>& build, const DRect& bounds,
                              bool closedShape) {
  Paint paint = PenPaint();
  double width = PenDeviceWidth();
  // The negated comparison also rejects a NaN width.
  if (paint.kind == Paint::Kind::None || !WithinDrawableRange(bounds) || !(width <= kMaxDeviceCoord)) return;
  // The point of a mitered corner reaches up to half the miter limit of
  // pen widths from its corner.
  const PenObject& pen = *state_.pen;
  const bool mitered = pen.extended && pen.IsGeometric() && (pen.style & PS_JOIN_MASK) == PS_JOIN_MITER;
  // For example, width 10 with miter limit 10 gives a reach of 52 pixels, and any other join gives
  // 12.
  const double reach = (mitered ? std::max(1.0, state_.miterLimit / 2.0) : 1.0) * width + 2;
  auto coverage = drawing.NewCoverage(bounds.l - reach, bounds.t - reach, bounds.r + reach, bounds.b + reach);
  cairo_t* cr = coverage->Context();
  build(cr);
  // cairo fixes the path in device space as it is built but reads the line width and dashes under
  // the matrix at stroke time. Resetting the matrix to a plain shift by the coverage origin keeps
  // them in device pixels instead of stretched by the logical transform.
  cairo_identity_matrix(cr);
  cairo_translate(cr, -coverage->X0(), -coverage->Y0());
  // Never thinner than one pixel.
  cairo_set_line_width(cr, std::max(width, 1.0));
  cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
  cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
  // Only geometric extended pens choose their cap, join and dashes; all others stroke solid with
  // round caps and joins.
  if (pen.extended && pen.IsGeometric()) {
    UINT capBits = pen.style & PS_ENDCAP_MASK, joinBits = pen.style & PS_JOIN_MASK;
    cap = capBits == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE : capBits == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT : cap;
    join = joinBits == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL : joinBits == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER : join;
    std::vector<int> dashes = ThinDashes(pen);
    if (!dashes.empty()) {
      std::vector<double> scaled;
      double period = 0;
      for (int d : dashes) {
        // User dashes scale with the logical transform, and built-in ones with the pen width;
        // PS_DASH at width 6 gives 36 and 12.
        scaled.push_back(pen.Style() == PS_USERSTYLE ? d * LogicalToDevice().LengthScale() : d * width / 3);
        period += scaled.back();
      }
      // Dashes too fine to see, or so many that cairo would walk them for
      // ever, give a solid line.
      if (std::isfinite(period) && period >= 1 && PathLength(cr) / period <= kMaxDashes)
        cairo_set_dash(cr, scaled.data(), static_cast<int>(scaled.size()), 0);
    }
  }
  if (closedShape && cap == CAIRO_LINE_CAP_ROUND) cap = CAIRO_LINE_CAP_ROUND;
  cairo_set_line_cap(cr, cap);
  cairo_set_line_join(cr, join);
  // The DC's miter limit is set for every stroke but only acts on the mitered joins chosen above.
  cairo_set_miter_limit(cr, state_.miterLimit);
  cairo_stroke(cr);
  drawing.Composite(*coverage, paint, state_.rop2);
}

// Pens of at most one device pixel, or no pen, go through StrokeThin's pixel stepping instead of
// cairo.
bool RasterDC::ThinPen() const { return PenDeviceWidth() <= 1.0; }

DRect RasterDC::DeviceBoundsOf(const std::vector<DPoint>& points) {
  DRect r{0, 0, 0, 0};
  // No points give the zero rectangle at the origin.
  if (points.empty()) return r;
  r = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (const DPoint& p : points)
    r.l = std::min(r.l, p.x), r.t = std::min(r.t, p.y), r.r = std::max(r.r, p.x), r.b = std::max(r.b, p.y);
  return r;
}

// ---- lines ----

BOOL RasterDC::LineTo(int x, int y) {
  POINT pts[2] = {state_.position, {x, y}};
  // The position moves before drawing, so it changes even when drawing fails.
  state_.position = {x, y};
  if (pathOpen_) {
    // With a path open, the line only goes into the path and nothing is drawn.
    PathLineTo(ToDevice(x, y));
    return TRUE;
  }
  return Polyline(pts, 2);
}

BOOL RasterDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  if (pathOpen_) {
    // In path mode a polyline starts a new figure at its first point.
    PathMoveTo(ToDevice(points[0]));
    for (int i = 1; i < count; ++i) PathLineTo(ToDevice(points[i]));
    return TRUE;
  }
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  std::vector<DPoint> device = ToDevicePoints(points, count);
  if (ThinPen()) {
    StrokeThin(drawing, device, false);
    return TRUE;
  }
  DRect bounds = DeviceBoundsOf(device);
  StrokePathWith(
      drawing,
      [&](cairo_t* cr) {
        // Half a pixel puts the stroke on pixel centres; cairo_line_to with no current point acts
        // as a move.
        for (const DPoint& p : device) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
      },
      bounds, false);
  return TRUE;
}

BOOL RasterDC::PolylineTo(const POINT* points, int count) {
  if (!points || count < 1) return FALSE;
  // The current position is prepended, so count points draw count segments, and the position then
  // ends at the last point.
  std::vector<POINT> all{state_.position};
  all.insert(all.end(), points, points + count);
  state_.position = points[count - 1];
  if (pathOpen_) {
    // In path mode the lines continue the current figure with no move.
    for (int i = 0; i < count; ++i) PathLineTo(ToDevice(points[i]));
    return TRUE;
  }
  return Polyline(all.data(), static_cast<int>(all.size()));
}

BOOL RasterDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
  if (!points || !counts || polylines < 1) return FALSE;
  std::size_t at = 0;
  for (int i = 0; i < polylines; ++i) {
    // A bad count stops at once with FALSE, after the polylines before it are drawn; each polyline
    // is drawn in its own session.
    if (counts[i] < 2) return FALSE;
    Polyline(points + at, static_cast<int>(counts[i]));
    at += counts[i];
  }
  return TRUE;
}

static void AddBezierFlattened(std::vector<DPoint>& out, DPoint p0, DPoint c1, DPoint c2, DPoint p3) {
  // Steps come from the control polygon's length at about two pixels each, clamped to 4..256:
  // length 100 gives 50, 2000 gives 256, and a non-finite length gives 4. The start point is not
  // pushed, since out already ends there.
  double length = std::hypot(c1.x - p0.x, c1.y - p0.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
                  std::hypot(p3.x - c2.x, p3.y - c2.y);
  int steps = std::isfinite(length) ? static_cast<int>(std::clamp(length / 2, 4.0, 256.0)) : 4;
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
  }
}

BOOL RasterDC::PolyBezier(const POINT* points, int count) {
  // Needs 3n+1 points, one start and then three per curve, so 7 points make 2 curves.
  if (!points || count < 4 || (count - 1) % 3) return FALSE;
  std::vector<DPoint> device = ToDevicePoints(points, count);
  if (pathOpen_) {
    PathMoveTo(device[0]);
    for (int i = 1; i + 2 < count; i += 3) PathBezierTo(device[i], device[i + 1], device[i + 2]);
    return TRUE;
  }
  std::vector<DPoint> flat{device[0]};
  // Each curve starts at flat.back(), the previous curve's end, which t = 1 gives exactly.
  for (int i = 1; i + 2 < count; i += 3) AddBezierFlattened(flat, flat.back(), device[i], device[i + 1], device[i + 2]);
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  if (ThinPen()) {
    StrokeThin(drawing, flat, false);
  } else {
    StrokePathWith(
        drawing,
        [&](cairo_t* cr) {
          for (const DPoint& p : flat) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
        },
        DeviceBoundsOf(flat), false);
  }
  return TRUE;
}

BOOL RasterDC::PolyBezierTo(const POINT* points, int count) {
  // Needs a multiple of three points; with the current position prepended they make the 3n+1 that
  // PolyBezier needs.
  if (!points || count < 3 || count % 3) return FALSE;
  std::vector<POINT> all{state_.position};
  all.insert(all.end(), points, points + count);
  state_.position = points[count - 1];
  if (pathOpen_) {
    std::vector<DPoint> device = ToDevicePoints(points, count);
    for (int i = 0; i + 2 < count; i += 3) PathBezierTo(device[i], device[i + 1], device[i + 2]);
    return TRUE;
  }
  return PolyBezier(all.data(), static_cast<int>(all.size()));
}

BOOL RasterDC::PolyDraw(const POINT* points, const BYTE* types, int count) {
  if (!points || !types || count < 1) return FALSE;
  for (int i = 0; i < count; ++i) {
    // The closing flag is masked off before the kind is compared.
    BYTE kind = types[i] & ~PT_CLOSEFIGURE;
    if (kind == PT_MOVETO) {
      MoveToEx(points[i].x, points[i].y, nullptr);
    } else if (kind == PT_LINETO) {
      LineTo(points[i].x, points[i].y);
    } else if (kind == PT_BEZIERTO && i + 2 < count) {
      PolyBezierTo(points + i, 3);
      i += 2;
    }
  }
  return TRUE;
}

// ---- filled shapes ----

BOOL RasterDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  if (pathOpen_) {
    // In path mode the polygon goes into the path as a closed figure.
    PathAddPolygon(points, count, true);
    return TRUE;
  }
  INT c = count;
  return PolyPolygon(points, &c, 1);
}

BOOL RasterDC::PolyPolygon(const POINT* points, const INT* counts, int polygons) {
  if (!points || !counts || polygons < 1) return FALSE;
  std::size_t total = 0;
  // Every count is checked before anything is drawn or added, and total sizes the point
  // conversion.
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    total += static_cast<std::size_t>(counts[i]);
  }
  if (pathOpen_) {
    std::size_t at = 0;
    for (int i = 0; i < polygons; ++i) PathAddPolygon(points + at, counts[i], true), at += counts[i];
    return TRUE;
  }
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  std::vector<DPoint> device = ToDevicePoints(points, static_cast<int>(total));
  DRect bounds = DeviceBoundsOf(device);
  // All rings are filled as one path, so the fill rule applies across polygons and an inner ring
  // can cut a hole.
  FillPathWith(
      drawing,
      [&](cairo_t* cr) {
        std::size_t at = 0;
        for (int i = 0; i < polygons; ++i) {
          cairo_move_to(cr, device[at].x, device[at].y);
          for (int k = 1; k < counts[i]; ++k) cairo_line_to(cr, device[at + k].x, device[at + k].y);
          cairo_close_path(cr);
          at += static_cast<std::size_t>(counts[i]);
        }
      },
      bounds, BrushPaint(state_.brush.get()), state_.polyFillMode == WINDING);
  // The outlines come after the fill, each ring stroked over it as a closed figure.
  std::size_t at = 0;
  for (int i = 0; i < polygons; ++i) {
    std::vector<DPoint> ring(device.begin() + static_cast<std::ptrdiff_t>(at),
                             device.begin() + static_cast<std::ptrdiff_t>(at + counts[i]));
    at += static_cast<std::size_t>(counts[i]);
    if (ThinPen()) {
      StrokeThin(drawing, ring, true);
    } else {
      StrokePathWith(
          drawing,
          [&](cairo_t* cr) {
            for (const DPoint& p : ring) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
            cairo_close_path(cr);
          },
          DeviceBoundsOf(ring), true);
    }
  }
  return TRUE;
}

// Kind 0 is a rectangle, 1 an ellipse and 2 a rounded rectangle with corner sizes cw and ch, as
// the callers pass them. The corners are put in order first, so a reversed box draws the same.
BOOL RasterDC::DrawRectShape(int left, int top, int right, int bottom, int kind, int cw, int ch) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (pathOpen_) {
    POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    PathAddPolygon(corners, 4, true);
    return TRUE;
  }
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  std::vector<DPoint> device = ToDevicePoints(corners, 4);
  DRect bounds = DeviceBoundsOf(device);
  XFormD m = LogicalToDevice();
  auto shapePath = [&](cairo_t* cr, double l, double t, double r, double b) {
    // Built in logical units under the logical-to-device matrix.
    double w = r - l, h = b - t;
    // Shapes are built in logical units, under the matrix that the callbacks below install.
    if (kind == 0) {
      cairo_rectangle(cr, l, t, w, h);
    } else if (kind == 1) {
      if (w <= 0 || h <= 0) return;
      cairo_save(cr);
      // A unit circle scaled to the half sizes; the save and restore limit the scale to building
      // the arc, since the path keeps device coordinates.
      cairo_translate(cr, l + w / 2, t + h / 2);
      cairo_scale(cr, w / 2, h / 2);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
    } else {
      // The radii are half the corner sizes, capped at half the box, so cw 20 in a box 12 wide
      // gives rx 6. A zero radius gives a plain rectangle.
      double rx = std::min(std::abs(cw) / 2.0, w / 2), ry = std::min(std::abs(ch) / 2.0, h / 2);
      if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, l, t, w, h);
        return;
      }
      auto corner = [&](double cx, double cy, double a0) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
        cairo_restore(cr);
      };
      // The corners run clockwise on the screen from the top right, and each cairo_arc joins the
      // previous corner with a straight line. The new sub-path keeps the first arc from being
      // joined to an earlier point.
      cairo_new_sub_path(cr);
      corner(r - rx, t + ry, -M_PI / 2);
      corner(r - rx, b - ry, 0);
      corner(l + rx, b - ry, M_PI / 2);
      corner(l + rx, t + ry, M_PI);
      cairo_close_path(cr);
    }
  };
  // The interior: right and bottom edges excluded (and one more pixel: the pen's or, without one, the shrink).
  bool insideFrame = state_.pen->Style() == PS_INSIDEFRAME;
  double penW = PenDeviceWidth();
  // Only PS_INSIDEFRAME with a pen wider than one pixel moves the outline in, by half the pen.
  double inset = insideFrame && penW > 1 ? penW / 2 : 0;
  FillPathWith(
      drawing,
      [&](cairo_t* cr) {
        const XFormD& mm = m;
        cairo_matrix_t cm;
        double x0 = 0, y0 = 0;
        // Mapping (0, 0) yields the coverage's own offset, which is added to the logical-to-device
        // shift so the shape lands in coverage pixels.
        cairo_user_to_device(cr, &x0, &y0);  // the coverage origin offset
        cairo_matrix_init(&cm, mm.m11, mm.m12, mm.m21, mm.m22, mm.dx + x0, mm.dy + y0);
        cairo_set_matrix(cr, &cm);
        // The right and bottom edges are pulled in by one. For example, Rectangle(0, 0, 10, 5)
        // with an identity mapping fills x 0 to 9 and y 0 to 4, while the thin outline plots
        // columns 0 and 9 and rows 0 and 4.
        shapePath(cr, left, top, right - 1, bottom - 1);
      },
      bounds, BrushPaint(state_.brush.get()), false);
  // Without a pen, only the fill is drawn.
  if (PenPaint().kind == Paint::Kind::None) return TRUE;
  if (kind == 0 && ThinPen()) {
    // A thin rectangle is stepped pixel by pixel through the corner pixels from (left, top) to
    // (right - 1, bottom - 1).
    POINT ring[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
    StrokeThin(drawing, ToDevicePoints(ring, 4), true);
    return TRUE;
  }
  StrokePathWith(
      drawing,
      [&](cairo_t* cr) {
        cairo_matrix_t cm;
        double x0 = 0, y0 = 0;
        cairo_user_to_device(cr, &x0, &y0);
        cairo_matrix_init(&cm, m.m11, m.m12, m.m21, m.m22, m.dx + x0, m.dy + y0);
        cairo_set_matrix(cr, &cm);
        // Through the pixel centres of the outline, moved in by half the pen for an inside frame.
        double in = inset / std::max(m.LengthScale(), 1e-9);
        shapePath(cr, left + 0.5 + in, top + 0.5 + in, right - 0.5 - in, bottom - 0.5 - in);
      },
      bounds, true);
  return TRUE;
}

BOOL RasterDC::Rectangle(int left, int top, int right, int bottom) {
  return DrawRectShape(left, top, right, bottom, 0, 0, 0);
}

BOOL RasterDC::Ellipse(int left, int top, int right, int bottom) {
  return DrawRectShape(left, top, right, bottom, 1, 0, 0);
}

BOOL RasterDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  return DrawRectShape(left, top, right, bottom, 2, width, height);
}

// Kind 0 is Arc, 1 Chord, 2 Pie and 3 ArcTo. A box with no width or height draws nothing and still
// succeeds.
BOOL RasterDC::DrawArcShape(int kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const double l = left, t = top, r = right, b = bottom;
  double cx = (l + r) / 2, cy = (t + b) / 2;
  double rx = (r - l) / 2, ry = (b - t) / 2;
  if (rx <= 0 || ry <= 0) return TRUE;
  // The angles of the start and end points are measured on the ellipse stretched to a circle. For
  // box (0, 0, 200, 100), the centre is (100, 50) and the radii 100 and 50, so start (200, 50)
  // gives angle 0 and end (100, 0) gives -pi/2.
  double a0 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
  double a1 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
  // Counter-clockwise on the screen is decreasing angle with y pointing down.
  bool counter = state_.arcDirection == AD_COUNTERCLOCKWISE;
  auto arcPath = [&](cairo_t* cr, double shrink) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The radii shrink by half a pixel but never below 0.01, so the scale stays non-zero.
    cairo_scale(cr, std::max(rx - shrink, 0.01), std::max(ry - shrink, 0.01));
    // A pie starts at the centre, so closing draws both radii; a chord closes straight between the
    // arc's ends.
    if (kind == 2) cairo_move_to(cr, 0, 0);
    // Equal angles make a full turn in the chosen direction.
    if (counter)
      cairo_arc_negative(cr, 0, 0, 1, a0, a1 == a0 ? a0 - 2 * M_PI : a1);
    else
      cairo_arc(cr, 0, 0, 1, a0, a1 == a0 ? a0 + 2 * M_PI : a1);
    if (kind != 0) cairo_close_path(cr);
    cairo_restore(cr);
  };
  // ArcTo leaves the position on the ellipse at the end angle, in logical units.
  double endX = cx + rx * std::cos(a1), endY = cy + ry * std::sin(a1);
  if (kind == 3) state_.position = {RoundCoord(endX), RoundCoord(endY)};
  POINT corners[2] = {{left, top}, {right, bottom}};
  std::vector<DPoint> device = ToDevicePoints(corners, 2);
  DRect bounds = DeviceBoundsOf(device);
  XFormD m = LogicalToDevice();
  auto withMatrix = [&](cairo_t* cr) {
    cairo_matrix_t cm;
    double x0 = 0, y0 = 0;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_matrix_init(&cm, m.m11, m.m12, m.m21, m.m22, m.dx + x0, m.dy + y0);
    cairo_set_matrix(cr, &cm);
  };
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  // Only chords and pies are filled; every kind is outlined, and closed for every kind except 0.
  if (kind == 1 || kind == 2)
    FillPathWith(
        drawing,
        [&](cairo_t* cr) {
          withMatrix(cr);
          arcPath(cr, 0.5);
        },
        bounds, BrushPaint(state_.brush.get()), false);
  StrokePathWith(
      drawing,
      [&](cairo_t* cr) {
        withMatrix(cr);
        arcPath(cr, 0.5);
      },
      bounds, kind != 0);
  return TRUE;
}

BOOL RasterDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(0, l, t, r, b, xs, ys, xe, ye);
}
BOOL RasterDC::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(1, l, t, r, b, xs, ys, xe, ye);
}
BOOL RasterDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(2, l, t, r, b, xs, ys, xe, ye);
}
BOOL RasterDC::ArcTo(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(3, l, t, r, b, xs, ys, xe, ye);
}

BOOL RasterDC::AngleArc(int x, int y, DWORD radius, FLOAT start, FLOAT sweep) {
  // The radius is capped at a million, degrees become radians, and sin is subtracted because y
  // grows downward.
  double r = std::min<double>(radius, 1e6);
  double a0 = start * M_PI / 180, a1 = (start + sweep) * M_PI / 180;
  POINT from{RoundCoord(x + r * std::cos(a0)), RoundCoord(y - r * std::sin(a0))};
  // Draws the line from the current position to the arc's start, or adds it to the path.
  LineTo(from.x, from.y);
  int saved = state_.arcDirection;
  // A non-negative sweep runs counter-clockwise, and the caller's direction is restored
  // afterwards. For example, centre (100, 100), radius 50, start 0 and sweep 90 go from (150, 100)
  // to (100, 50) counter-clockwise.
  state_.arcDirection = sweep >= 0 ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE;
  POINT to{RoundCoord(x + r * std::cos(a1)), RoundCoord(y - r * std::sin(a1))};
  const long long ri = static_cast<long long>(r);
  // Drawn as ArcTo, so the position ends at the arc's end; ClampCoord bounds the box coordinates.
  BOOL ok = DrawArcShape(3, ClampCoord(x - ri), ClampCoord(y - ri), ClampCoord(x + ri), ClampCoord(y + ri), from.x,
                         from.y, to.x, to.y);
  state_.arcDirection = saved;
  return ok;
}

// ---- paths ----

BOOL RasterDC::FillPath() {
  // Only a closed path can be filled. The path is copied and reset before the drawing is checked,
  // so it is consumed even when drawing fails.
  if (!pathClosed_) return FALSE;
  RasterDrawing drawing(*this);
  std::vector<PathFigure> figures = path_;
  ResetPath();
  if (!drawing.Ok()) return FALSE;
  std::vector<DPoint> all;
  for (const PathFigure& f : figures) all.insert(all.end(), f.points.begin(), f.points.end());
  FillPathWith(
      drawing,
      [&](cairo_t* cr) {
        for (const PathFigure& f : figures) {
          // Figures of fewer than two points are skipped, and every other figure is closed for
          // filling whatever its own flag says.
          if (f.points.size() < 2) continue;
          cairo_move_to(cr, f.points[0].x, f.points[0].y);
          for (std::size_t i = 1; i < f.points.size(); ++i) cairo_line_to(cr, f.points[i].x, f.points[i].y);
          cairo_close_path(cr);
        }
      },
      DeviceBoundsOf(all), BrushPaint(state_.brush.get()), state_.polyFillMode == WINDING);
  return TRUE;
}

BOOL RasterDC::StrokePath() {
  if (!pathClosed_) return FALSE;
  RasterDrawing drawing(*this);
  std::vector<PathFigure> figures = path_;
  ResetPath();
  if (!drawing.Ok()) return FALSE;
  for (const PathFigure& f : figures) {
    // Each figure is stroked on its own, thin or with cairo, and closed only where its flag says.
    if (f.points.size() < 2) continue;
    if (ThinPen()) {
      StrokeThin(drawing, f.points, f.closed);
    } else {
      StrokePathWith(
          drawing,
          [&](cairo_t* cr) {
            for (const DPoint& p : f.points) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
            if (f.closed) cairo_close_path(cr);
          },
          DeviceBoundsOf(f.points), f.closed);
    }
  }
  return TRUE;
}

BOOL RasterDC::StrokeAndFillPath() {
  if (!pathClosed_) return FALSE;
  std::vector<PathFigure> figures = path_;
  // FillPath consumes the path, so the copy is put back and marked closed, and every figure is
  // closed before StrokePath strokes it over the fill.
  FillPath();
  path_ = figures;
  pathClosed_ = true;
  for (PathFigure& f : path_) f.closed = true;
  return StrokePath();
}

}  // namespace qf
