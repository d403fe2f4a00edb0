// The drawing records of the metafile DC.
#include <algorithm>
#include <cmath>

#include "platform/gdi/MetafileDC.h"

namespace qf {

namespace {

// BitBlt and StretchBlt send any ROP for which this returns false to PatBlt, so no source bitmap
// is read or stored for it.
bool RopUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }

// Right is below left and bottom is below top, so AddBounds ignores this box and it never widens
// the running bounds.
RECT EmptyBounds() { return {0, 0, -1, -1}; }

}  // namespace

// ---- bounds ----

RECT MetafileDC::DeviceBounds(const POINT* points, std::size_t count, bool withPen) const {
  // With no points the box is empty, and AddBounds skips it.
  if (!count) return EmptyBounds();
  // Each point is mapped to device space before the min/max, so rotations and scales in the
  // transform are reflected in the box.
  XFormD m = LogicalToDevice();
  double l = 0, t = 0, r = 0, b = 0;
  for (std::size_t i = 0; i < count; ++i) {
    DPoint p = m.Apply(points[i].x, points[i].y);
    // The first point seeds all four edges; without this the zero starting values would pull the
    // box toward the origin.
    if (i == 0) l = r = p.x, t = b = p.y;
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  }
  double pad = 0;
  // Only a visible pen pads the box. Geometric pens and non-extended pens add half their width
  // scaled to device units; extended cosmetic pens add nothing. For example, a width of 10 at a
  // length scale of 1 gives a pad of 5, which widens each side by 5.
  if (withPen && state_.pen->Style() != PS_NULL)
    pad = state_.pen->IsGeometric() || !state_.pen->extended ? state_.pen->width * m.LengthScale() / 2 : 0;
  // Left and top are floored and right and bottom are ceiled, so fractional device coordinates
  // widen the box outward. For example, l = 2.4 becomes 2 and r = 7.2 becomes 8.
  return {RoundCoord(std::floor(l - pad)), RoundCoord(std::floor(t - pad)), RoundCoord(std::ceil(r + pad)),
          RoundCoord(std::ceil(b + pad))};
}

RECT MetafileDC::DeviceBoundsOfRect(int left, int top, int right, int bottom, bool withPen) const {
  // All four corners are passed, not two, so a rotated or sheared transform still yields the full
  // covering box.
  POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  // The pen is added only when withPen is set; all shape callers in this file pass false.
  RECT r = DeviceBounds(corners, 4, withPen);
  // Rectangles exclude their right and bottom edges.
  if (r.right > r.left) --r.right;
  if (r.bottom > r.top) --r.bottom;
  return r;
}

void MetafileDC::AddBounds(const RECT& b) {
  // Boxes with right < left or bottom < top, such as EmptyBounds, add nothing.
  if (b.right < b.left || b.bottom < b.top) return;
  // While a path is open, drawing widens the path's own box rather than the metafile's box.
  RECT& target = pathOpen_ ? pathBounds_ : bounds_;
  bool& has = pathOpen_ ? hasPathBounds_ : hasBounds_;
  // The first box is copied rather than merged, so whatever the target held before does not enter
  // the union.
  if (!has) {
    target = b;
    has = true;
    return;
  }
  target.left = std::min(target.left, b.left);
  target.top = std::min(target.top, b.top);
  target.right = std::max(target.right, b.right);
  target.bottom = std::max(target.bottom, b.bottom);
}

// The bounds go right after the record's EMR header, where records with a bounds field keep it.
// They are also merged into the running bounds, so callers need only this one call.
void MetafileDC::SetBoundsField(std::uint8_t* record, const RECT& bounds) {
  std::memcpy(record + sizeof(EMR), &bounds, sizeof bounds);
  AddBounds(bounds);
}

// ---- lines and polygons ----

bool MetafileDC::PointsFit16(const POINT* points, std::size_t count) const {
  // A single coordinate outside the 16-bit range sends the whole point set to the 32-bit record
  // type.
  for (std::size_t i = 0; i < count; ++i)
    if (points[i].x < -32768 || points[i].x > 32767 || points[i].y < -32768 || points[i].y > 32767) return false;
  return true;
}

// Each of the poly helpers below picks the 16-bit type when every point fits and the 32-bit type
// otherwise.
void MetafileDC::RecordPoly(DWORD type16, DWORD type32, const POINT* points, int count) {
  std::size_t n = static_cast<std::size_t>(count);
  bool small = PointsFit16(points, n);
  // The extra bytes hold the points after the fixed part: 4 per point as two int16 values, or 8 as
  // a POINT. For example, 3 small points add 12 bytes.
  auto* r = AppendFixed<EMRPOLY>(small ? type16 : type32, n * (small ? 4 : 8));
  r->cpts = static_cast<DWORD>(n);
  if (small) {
    // The x and y values are interleaved as int16 pairs starting right after the fixed part of the
    // record.
    auto* out = reinterpret_cast<std::int16_t*>(r + 1);
    for (std::size_t i = 0; i < n; ++i) {
      out[2 * i] = static_cast<std::int16_t>(points[i].x);
      out[2 * i + 1] = static_cast<std::int16_t>(points[i].y);
    }
  } else {
    CopyIn(static_cast<void*>(r + 1), points, n * 8);
  }
  // The bounds are taken from the caller's 32-bit points and padded for the pen, whichever record
  // size was chosen.
  SetBoundsField(reinterpret_cast<std::uint8_t*>(r), DeviceBounds(points, n, true));
}

// The payload holds the per-figure counts, then all points of all figures back to back. The points
// array is read for the sum of the counts.
void MetafileDC::RecordPolyPoly(DWORD type16, DWORD type32, const POINT* points, const DWORD* counts, int polys) {
  std::size_t total = 0;
  for (int i = 0; i < polys; ++i) total += counts[i];
  bool small = PointsFit16(points, total);
  std::size_t np = static_cast<std::size_t>(polys);
  // For example, two figures of 3 and 4 points, all small, add 2*4 + 7*4 = 36 bytes.
  auto* r = AppendFixed<EMRPOLYPOLY>(small ? type16 : type32, np * 4 + total * (small ? 4 : 8));
  r->nPolys = static_cast<DWORD>(np);
  r->cpts = static_cast<DWORD>(total);
  auto* out = reinterpret_cast<std::uint8_t*>(r + 1);
  CopyIn(out, counts, np * 4);
  out += np * 4;
  if (small) {
    auto* p16 = reinterpret_cast<std::int16_t*>(out);
    for (std::size_t i = 0; i < total; ++i) {
      p16[2 * i] = static_cast<std::int16_t>(points[i].x);
      p16[2 * i + 1] = static_cast<std::int16_t>(points[i].y);
    }
  } else {
    CopyIn(out, points, total * 8);
  }
  SetBoundsField(reinterpret_cast<std::uint8_t*>(r), DeviceBounds(points, total, true));
}

// The box spans the current position and the new end point, although the record stores only the
// end point. The position is moved last, so the bounds still see the old one.
BOOL MetafileDC::LineTo(int x, int y) {
  POINT pts[2] = {state_.position, {x, y}};
  RecordPoint(EMR_LINETO, x, y);
  AddBounds(DeviceBounds(pts, 2, true));
  state_.position = {x, y};
  return TRUE;
}

// A polyline needs at least two points.
BOOL MetafileDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  RecordPoly(EMR_POLYLINE16, EMR_POLYLINE, points, count);
  return TRUE;
}

// The record's own bounds cover only the given points. The current position, where the line
// starts, is merged into the running bounds afterwards. The position then becomes the last point.
BOOL MetafileDC::PolylineTo(const POINT* points, int count) {
  if (!points || count < 1) return FALSE;
  RecordPoly(EMR_POLYLINETO16, EMR_POLYLINETO, points, count);
  AddBounds(DeviceBounds(&state_.position, 1, true));
  state_.position = points[count - 1];
  return TRUE;
}

BOOL MetafileDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  RecordPoly(EMR_POLYGON16, EMR_POLYGON, points, count);
  return TRUE;
}

BOOL MetafileDC::PolyBezier(const POINT* points, int count) {
  // One start point plus three per segment. For example, 4 and 7 are accepted, while 6 fails
  // because (6-1) % 3 is not 0.
  if (!points || count < 4 || (count - 1) % 3) return FALSE;
  RecordPoly(EMR_POLYBEZIER16, EMR_POLYBEZIER, points, count);
  return TRUE;
}

BOOL MetafileDC::PolyBezierTo(const POINT* points, int count) {
  // The curve starts at the current position, so only three points per segment are passed and the
  // count must be a positive multiple of 3.
  if (!points || count < 3 || count % 3) return FALSE;
  RecordPoly(EMR_POLYBEZIERTO16, EMR_POLYBEZIERTO, points, count);
  AddBounds(DeviceBounds(&state_.position, 1, true));
  state_.position = points[count - 1];
  return TRUE;
}

BOOL MetafileDC::PolyPolygon(const POINT* points, const INT* counts, int polygons) {
  if (!points || !counts || polygons < 1) return FALSE;
  // The INT counts are copied into DWORDs for RecordPolyPoly. Any figure under two points,
  // negative counts included, rejects the whole call before anything is recorded.
  std::vector<DWORD> c(static_cast<std::size_t>(polygons));
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    c[static_cast<std::size_t>(i)] = static_cast<DWORD>(counts[i]);
  }
  RecordPolyPoly(EMR_POLYPOLYGON16, EMR_POLYPOLYGON, points, c.data(), polygons);
  return TRUE;
}

// The counts are already DWORDs and go through unchanged after the per-figure check.
BOOL MetafileDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
  if (!points || !counts || polylines < 1) return FALSE;
  for (int i = 0; i < polylines; ++i)
    if (counts[i] < 2) return FALSE;
  RecordPolyPoly(EMR_POLYPOLYLINE16, EMR_POLYPOLYLINE, points, counts, polylines);
  return TRUE;
}

// The payload is the points, then one type byte per point. For example, 5 small points add 20 + 5
// = 25 bytes. The position becomes the last point whatever its type byte says.
BOOL MetafileDC::PolyDraw(const POINT* points, const BYTE* types, int count) {
  if (!points || !types || count < 1) return FALSE;
  std::size_t n = static_cast<std::size_t>(count);
  bool small = PointsFit16(points, n);
  auto* r = AppendFixed<EMRPOLYDRAW>(small ? EMR_POLYDRAW16 : EMR_POLYDRAW, n * (small ? 4 : 8) + n);
  r->cpts = static_cast<DWORD>(n);
  auto* out = reinterpret_cast<std::uint8_t*>(r + 1);
  if (small) {
    auto* p16 = reinterpret_cast<std::int16_t*>(out);
    for (std::size_t i = 0; i < n; ++i) {
      p16[2 * i] = static_cast<std::int16_t>(points[i].x);
      p16[2 * i + 1] = static_cast<std::int16_t>(points[i].y);
    }
    out += n * 4;
  } else {
    CopyIn(out, points, n * 8);
    out += n * 8;
  }
  CopyIn(out, types, n);
  SetBoundsField(reinterpret_cast<std::uint8_t*>(r), DeviceBounds(points, n, true));
  state_.position = points[n - 1];
  return TRUE;
}

// ---- shapes ----

BOOL MetafileDC::Rectangle(int left, int top, int right, int bottom) {
  // RecordRect writes the box. The bounds here skip the pen and exclude the far edges.
  RecordRect(EMR_RECTANGLE, {left, top, right, bottom});
  AddBounds(DeviceBoundsOfRect(left, top, right, bottom, false));
  return TRUE;
}

BOOL MetafileDC::Ellipse(int left, int top, int right, int bottom) {
  RecordRect(EMR_ELLIPSE, {left, top, right, bottom});
  AddBounds(DeviceBoundsOfRect(left, top, right, bottom, false));
  return TRUE;
}

// The corner size is stored but plays no part in the bounds, which cover the whole box.
BOOL MetafileDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  auto* r = AppendFixed<EMRROUNDRECT>(EMR_ROUNDRECT);
  r->rclBox = {left, top, right, bottom};
  r->szlCorner = {width, height};
  AddBounds(DeviceBoundsOfRect(left, top, right, bottom, false));
  return TRUE;
}

// Arc, ArcTo, Chord and Pie share this layout. The bounds cover the entire ellipse box, not just
// the drawn part.
void MetafileDC::RecordArcLike(DWORD type, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  auto* r = AppendFixed<EMRARC>(type);
  r->rclBox = {left, top, right, bottom};
  r->ptlStart = {xs, ys};
  r->ptlEnd = {xe, ye};
  AddBounds(DeviceBoundsOfRect(left, top, right, bottom, false));
}

BOOL MetafileDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  RecordArcLike(EMR_ARC, l, t, r, b, xs, ys, xe, ye);
  return TRUE;
}

BOOL MetafileDC::ArcTo(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  RecordArcLike(EMR_ARCTO, l, t, r, b, xs, ys, xe, ye);
  // The position moves to the arc's end: the point of the ellipse on the ray to (xe, ye).
  const double dl = l, dt = t, dr = r, db = b;
  // Scaling the direction by the opposite radius makes atan2 return the ellipse parameter whose
  // point lies on the ray from the centre. A zero radius is replaced by 1 to keep atan2 defined.
  // For example, with the box (0,0,200,100) and end (100,0): cx = 100, cy = 50, angle =
  // atan2(-50*100, 0) = -pi/2, giving a position of (100,0).
  double cx = (dl + dr) / 2, cy = (dt + db) / 2, rx = (dr - dl) / 2, ry = (db - dt) / 2;
  double angle = std::atan2((ye - cy) * (rx ? rx : 1), (xe - cx) * (ry ? ry : 1));
  state_.position = {RoundCoord(cx + rx * std::cos(angle)), RoundCoord(cy + ry * std::sin(angle))};
  return TRUE;
}

BOOL MetafileDC::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  RecordArcLike(EMR_CHORD, l, t, r, b, xs, ys, xe, ye);
  return TRUE;
}

BOOL MetafileDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  RecordArcLike(EMR_PIE, l, t, r, b, xs, ys, xe, ye);
  return TRUE;
}

// The record keeps the caller's values as given. Only the bounds and the position use the capped
// radius below.
BOOL MetafileDC::AngleArc(int x, int y, DWORD radius, FLOAT start, FLOAT sweep) {
  auto* r = AppendFixed<EMRANGLEARC>(EMR_ANGLEARC);
  r->ptlCenter = {x, y};
  r->nRadius = radius;
  r->eStartAngle = start;
  r->eSweepAngle = sweep;
  // The radius is capped before the signed arithmetic so x - rad and x + rad stay in long long
  // range, and ClampCoord brings them back into int range.
  const long long rad = std::min<DWORD>(radius, 0x3FFFFFFF);
  // The bounds are the full circle's box, whatever the sweep.
  AddBounds(
      DeviceBoundsOfRect(ClampCoord(x - rad), ClampCoord(y - rad), ClampCoord(x + rad), ClampCoord(y + rad), false));
  // The angles are in degrees and count counterclockwise, so y is subtracted with y growing
  // downward. For example, a centre (0,0), radius 10, start 0 and sweep 90 leave the position at
  // (0,-10).
  double end = (start + sweep) * M_PI / 180.0;
  state_.position = {RoundCoord(x + rad * std::cos(end)), RoundCoord(y - rad * std::sin(end))};
  return TRUE;
}

// The caller's colour is returned as if it had been set. The bounds are the single point with no
// pen.
COLORREF MetafileDC::SetPixel(int x, int y, COLORREF color) {
  auto* r = AppendFixed<EMRSETPIXELV>(EMR_SETPIXELV);
  r->ptlPixel = {x, y};
  r->crColor = color;
  POINT p{x, y};
  AddBounds(DeviceBounds(&p, 1, false));
  return color;
}

// ---- fills and regions ----

BOOL MetafileDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  // PatBlt is stored as a BITBLT record with an identity-free, zeroed source transform. Its bounds
  // come from the destination rectangle alone.
  auto* r = AppendFixed<EMRBITBLT>(EMR_BITBLT);
  r->xDest = x;
  r->yDest = y;
  r->cxDest = width;
  r->cyDest = height;
  r->dwRop = rop;
  r->xformSrc = XFORM{};
  SetBoundsField(reinterpret_cast<std::uint8_t*>(r), BlitBounds(x, y, width, height));
  return TRUE;
}

// The brush is selected around the PATCOPY so the recorded selections come before and after the
// fill, and the previous brush is active again afterwards. No selection is recorded when the brush
// is already current.
BOOL MetafileDC::FillRect(const RECT& rect, HBRUSH brush) {
  if (!GdiCast<BrushObject>(brush)) return FALSE;
  HGDIOBJ old = state_.brush.handle();
  bool swap = old != brush;
  if (swap) SelectObject(brush);
  PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
  if (swap) SelectObject(old);
  return TRUE;
}

BOOL MetafileDC::FrameRect(const RECT& rect, HBRUSH brush) {
  if (!GdiCast<BrushObject>(brush)) return FALSE;
  // An empty or inverted rectangle records nothing but still reports success.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return TRUE;
  HGDIOBJ old = state_.brush.handle();
  bool swap = old != brush;
  if (swap) SelectObject(brush);
  // The sides are computed in long long and clamped so right - left cannot overflow int. Four
  // strips 1 unit thick follow. For example, (0,0,10,5) gives top (0,0,10,1), bottom (0,4,10,1),
  // left (0,0,1,5) and right (9,0,1,5).
  int w = ClampCoord(static_cast<long long>(rect.right) - rect.left);
  int h = ClampCoord(static_cast<long long>(rect.bottom) - rect.top);
  PatBlt(rect.left, rect.top, w, 1, PATCOPY);
  PatBlt(rect.left, rect.bottom - 1, w, 1, PATCOPY);
  PatBlt(rect.left, rect.top, 1, h, PATCOPY);
  PatBlt(rect.right - 1, rect.top, 1, h, PATCOPY);
  if (swap) SelectObject(old);
  return TRUE;
}

// DSTINVERT only inverts the destination, so no brush is selected here.
BOOL MetafileDC::InvertRect(const RECT& rect) {
  return PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, DSTINVERT);
}

// Both handles must resolve to the right object types or nothing is recorded. The brush goes into
// the record through HandleFor.
BOOL MetafileDC::FillRgn(HRGN handle, HBRUSH brush) {
  RegionObject* region = GdiCast<RegionObject>(handle);
  BrushObject* b = GdiCast<BrushObject>(brush);
  if (!region || !b) return FALSE;
  RecordRegion(EMR_FILLRGN, region->region, HandleFor(b), nullptr);
  return TRUE;
}

// The width and height are passed as the frame stroke size. FillRgn and the two calls below pass
// none.
BOOL MetafileDC::FrameRgn(HRGN handle, HBRUSH brush, int width, int height) {
  RegionObject* region = GdiCast<RegionObject>(handle);
  BrushObject* b = GdiCast<BrushObject>(brush);
  if (!region || !b) return FALSE;
  SIZE stroke{width, height};
  RecordRegion(EMR_FRAMERGN, region->region, HandleFor(b), &stroke);
  return TRUE;
}

// PaintRgn and InvertRgn record no brush handle (0) and no stroke.
BOOL MetafileDC::PaintRgn(HRGN handle) {
  RegionObject* region = GdiCast<RegionObject>(handle);
  if (!region) return FALSE;
  RecordRegion(EMR_PAINTRGN, region->region, 0, nullptr);
  return TRUE;
}

BOOL MetafileDC::InvertRgn(HRGN handle) {
  RegionObject* region = GdiCast<RegionObject>(handle);
  if (!region) return FALSE;
  RecordRegion(EMR_INVERTRGN, region->region, 0, nullptr);
  return TRUE;
}

// ---- text ----

RECT MetafileDC::BlitBounds(int x, int y, int width, int height) const {
  // The far corner is computed in long long and clamped, so x + width cannot overflow. A negative
  // width puts the corner left of x, and DeviceBounds' min/max orders the edges.
  return DeviceBoundsOfRect(x, y, ClampCoord(x + static_cast<long long>(width)),
                            ClampCoord(y + static_cast<long long>(height)), false);
}

// With ETO_PDY each character has an x,y pair, so the vector holds 2n entries. Measured or
// fallback values fill only the x entries, and the y entries stay 0.
std::vector<INT> MetafileDC::TextAdvances(std::u16string_view text, UINT options, const INT* dx) {
  const std::size_t n = text.size();
  const bool pdy = (options & ETO_PDY) != 0;
  std::vector<INT> advances(pdy ? n * 2 : n);
  if (dx) {
    // The caller's array is read for as many entries as the vector holds, 2n under ETO_PDY.
    std::copy(dx, dx + advances.size(), advances.begin());
  } else if (n) {
    std::vector<int> measured;
    // Measurements are used only when the count matches the text length; otherwise every character
    // gets the fallback width.
    if (GetCharAdvances(text, measured) && measured.size() == n) {
      for (std::size_t i = 0; i < n; ++i) advances[pdy ? 2 * i : i] = measured[i];
    } else {
      // No font service: half the em per character keeps the record well formed.
      LONG em = ClampCoord(std::llabs(SelectedFont().lfHeight));
      // For example, lfHeight -24 gives 12 per character. A zero height still gives 1, so every
      // character advances.
      for (std::size_t i = 0; i < n; ++i) advances[pdy ? 2 * i : i] = std::max<LONG>(1, em / 2);
    }
  }
  return advances;
}

RECT MetafileDC::TextBounds(POINT reference, long long width, bool empty, UINT options, const RECT* rect) {
  // The text cell box from the advances and the font's cell, under the
  // escapement.
  TEXTMETRICW tm;
  // These are the cell height and ascent that place the box vertically below.
  LONG height = 0, ascent = 0;
  if (GetTextMetricsW(&tm)) {
    height = tm.tmHeight;
    ascent = tm.tmAscent;
  } else {
    height = ClampCoord(std::llabs(SelectedFont().lfHeight));
    // A zero font height falls back to 16, with an ascent of 4/5 of the height. For example, a
    // height of 20 gives an ascent of 16.
    if (!height) height = 16;
    ascent = static_cast<LONG>(height * 4LL / 5);
  }
  // Caller advances may add up to anything: the box is worked out in doubles.
  double left = reference.x, top = reference.y;
  // Masking with TA_CENTER yields left, right or center, since the centre flag contains the right
  // flag's bit. Center shifts the box by half the total advance.
  UINT h = state_.textAlign & TA_CENTER;
  if (h == TA_CENTER)
    left -= static_cast<double>(width / 2);
  else if (h == TA_RIGHT)
    left -= static_cast<double>(width);
  // For baseline alignment the reference is on the baseline, so the top sits one ascent above it;
  // for bottom alignment it sits one cell height above.
  UINT v = state_.textAlign & TA_BASELINE;
  if (v == TA_BASELINE)
    top -= ascent;
  else if (v == TA_BOTTOM)
    top -= height;
  // The escapement is in tenths of a degree. Each corner is rotated about the reference point, and
  // y takes -sin because device y grows downward. For example, an escapement of 900 maps the
  // corner (width, 0) to (ref.x, ref.y - width), so the text runs upward.
  double angle = SelectedFont().lfEscapement * M_PI / 1800.0;
  double c = std::cos(angle), s = std::sin(angle);
  POINT corners[4];
  double local[4][2] = {{0, 0},
                        {static_cast<double>(width), 0},
                        {static_cast<double>(width), static_cast<double>(height)},
                        {0, static_cast<double>(height)}};
  for (int i = 0; i < 4; ++i) {
    double lx = left - reference.x + local[i][0], ly = top - reference.y + local[i][1];
    corners[i] = {RoundCoord(reference.x + lx * c + ly * s), RoundCoord(reference.y - lx * s + ly * c)};
  }
  // Empty text has no cell box, but an opaque rectangle can still give the record bounds below.
  RECT bounds = !empty ? DeviceBounds(corners, 4, false) : EmptyBounds();
  // The cell covers pixels up to, not including, its far edges.
  if (!empty && bounds.right > bounds.left) --bounds.right;
  if (!empty && bounds.bottom > bounds.top) --bounds.bottom;
  // Only ETO_OPAQUE widens the bounds; a rectangle given just for ETO_CLIPPED does not.
  if (rect && (options & ETO_OPAQUE)) {
    RECT opaque = DeviceBoundsOfRect(rect->left, rect->top, rect->right, rect->bottom, false);
    if (!empty) {
      bounds.left = std::min(bounds.left, opaque.left);
      bounds.top = std::min(bounds.top, opaque.top);
      bounds.right = std::max(bounds.right, opaque.right);
      bounds.bottom = std::max(bounds.bottom, opaque.bottom);
    } else {
      bounds = opaque;
    }
  }
  return bounds;
}

// The payload is the UTF-16 string padded to a 4-byte boundary, then the advances at offDx.
BOOL MetafileDC::ExtTextOutW(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx) {
  const std::size_t n = text.size();
  const bool pdy = (options & ETO_PDY) != 0;
  const std::vector<INT> advances = TextAdvances(text, options, dx);
  // For example, 3 characters take 6 bytes, which round up to 8.
  std::size_t stringBytes = ((n * 2) + 3) & ~std::size_t{3};
  auto* r = AppendFixed<EMREXTTEXTOUTW>(EMR_EXTTEXTOUTW, stringBytes + advances.size() * 4);
  r->iGraphicsMode = static_cast<DWORD>(state_.graphicsMode);
  if (state_.graphicsMode == GM_COMPATIBLE) {
    // Page units to 0.01 mm, as the original platform writes them.
    r->exScale = static_cast<FLOAT>(2540.0 / GetDeviceCaps(LOGPIXELSX));
    r->eyScale = static_cast<FLOAT>(2540.0 / GetDeviceCaps(LOGPIXELSY));
  }
  POINT reference{x, y};
  // With TA_UPDATECP the x and y arguments are ignored and the current position is the reference.
  if (state_.textAlign & TA_UPDATECP) reference = state_.position;
  r->emrtext.ptlReference = reference;
  r->emrtext.nChars = static_cast<DWORD>(n);
  r->emrtext.offString = sizeof(EMREXTTEXTOUTW);
  r->emrtext.fOptions = options;
  // The rectangle is kept only when it is used for opaquing or clipping; otherwise an empty
  // rectangle is written.
  r->emrtext.rcl = rect && (options & (ETO_OPAQUE | ETO_CLIPPED)) ? *rect : RECT{0, 0, -1, -1};
  r->emrtext.offDx = static_cast<DWORD>(sizeof(EMREXTTEXTOUTW) + stringBytes);
  auto* base = reinterpret_cast<std::uint8_t*>(r);
  if (n) std::memcpy(base + r->emrtext.offString, text.data(), n * 2);
  if (!advances.empty()) std::memcpy(base + r->emrtext.offDx, advances.data(), advances.size() * 4);

  long long width = 0;
  // Only the x advances are summed, which are the even entries under ETO_PDY. The position moves
  // along x only, even under an escapement.
  for (std::size_t i = 0; i < n; ++i) width += advances[pdy ? 2 * i : i];
  SetBoundsField(base, TextBounds(reference, width, n == 0, options, rect));
  if (state_.textAlign & TA_UPDATECP) state_.position.x = ClampCoord(state_.position.x + width);
  return TRUE;
}

// ---- bitmaps ----

std::uint8_t* MetafileDC::RecordDibRecord(DWORD type, int x, int y, int width, int height, int xSrc, int ySrc,
                                          int widthSrc, int heightSrc, const void* bits, const BITMAPINFO* info,
                                          DWORD rop, UINT startScan, UINT scans, DibBits how) {
  // The bitmap info is the header plus its colour table. SetDIBitsToDevice stores only the scans
  // passed in, while the stretch record stores the full height.
  const BITMAPINFOHEADER& h = info->bmiHeader;
  std::size_t cbBmi = h.biSize + DibTableBytes(h);
  LONG absHeight = DibRows(h.biHeight);
  std::size_t rows = type == EMR_SETDIBITSTODEVICE ? scans : static_cast<std::size_t>(absHeight);
  // No bits are sized when the caller gave none, so the record then carries the header alone.
  std::size_t cbBits = bits || how != DibBits::Given ? DibBitsBytes(h, rows) : 0;
  std::size_t fixed = type == EMR_STRETCHDIBITS ? sizeof(EMRSTRETCHDIBITS) : sizeof(EMRSETDIBITSTODEVICE);
  // Bits the caller writes are always kept; others not while measuring.
  const bool held = how == DibBits::Room || !measuring_;
  // The first size counts the whole record. The second leaves out the bits when they are not held,
  // which is why the return value is null in that case.
  std::uint8_t* base = Append(type, fixed + cbBmi + cbBits, fixed + cbBmi + (held ? cbBits : 0));
  std::memcpy(base + fixed, info, cbBmi);
  // Given bits are copied only when held. Room and Made records leave the bits area for the caller
  // to write through the returned pointer.
  if (cbBits && bits && held) std::memcpy(base + fixed + cbBmi, bits, cbBits);
  RECT bounds = BlitBounds(x, y, width, height);
  if (type == EMR_STRETCHDIBITS) {
    auto* r = reinterpret_cast<EMRSTRETCHDIBITS*>(base);
    r->xDest = x, r->yDest = y, r->xSrc = xSrc, r->ySrc = ySrc, r->cxSrc = widthSrc, r->cySrc = heightSrc;
    r->offBmiSrc = static_cast<DWORD>(fixed), r->cbBmiSrc = static_cast<DWORD>(cbBmi);
    r->offBitsSrc = static_cast<DWORD>(fixed + cbBmi), r->cbBitsSrc = static_cast<DWORD>(cbBits);
    r->iUsageSrc = DIB_RGB_COLORS, r->dwRop = rop, r->cxDest = width, r->cyDest = height;
  } else {
    auto* r = reinterpret_cast<EMRSETDIBITSTODEVICE*>(base);
    r->xDest = x, r->yDest = y, r->xSrc = xSrc, r->ySrc = ySrc, r->cxSrc = widthSrc, r->cySrc = heightSrc;
    r->offBmiSrc = static_cast<DWORD>(fixed), r->cbBmiSrc = static_cast<DWORD>(cbBmi);
    r->offBitsSrc = static_cast<DWORD>(fixed + cbBmi), r->cbBitsSrc = static_cast<DWORD>(cbBits);
    r->iUsageSrc = DIB_RGB_COLORS, r->iStartScan = startScan, r->cScans = scans;
  }
  SetBoundsField(base, bounds);
  return held ? base + fixed + cbBmi : nullptr;
}

// The pixels are not copied in. A record is reserved for the whole bitmap, and the caller writes
// exactly the bytes DibBitsBytes sized into the returned area. Null means the header was refused.
std::uint8_t* MetafileDC::StretchDIBitsInPlace(int x, int y, int width, int height, const BITMAPINFO& info, DWORD rop) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  // The header must be the plain header size, with a positive width, a nonzero height, and width
  // times rows within kMaxDibPixels.
  if (h.biSize != sizeof h || h.biWidth <= 0 || h.biHeight == 0 ||
      std::int64_t{h.biWidth} * DibRows(h.biHeight) > kMaxDibPixels)
    return nullptr;
  // 24 and 32 bits, 1 and 8 bits with their colour table after the header,
  // or JPEG data of the size the header gives (never more than the largest
  // picture would take as 24-bit pixels, so that the record's size holds).
  const bool direct = h.biCompression == BI_RGB && (h.biBitCount == 24 || h.biBitCount == 32);
  // For example, 8-bit data may declare up to 256 colours and 1-bit data up to 2.
  const bool indexed = h.biCompression == BI_RGB && (h.biBitCount == 1 || h.biBitCount == 8) &&
                       h.biClrUsed <= (DWORD{1} << h.biBitCount);
  const bool jpeg = h.biCompression == BI_JPEG && h.biBitCount == 0 && h.biHeight > 0 && h.biSizeImage > 0 &&
                    std::int64_t{h.biSizeImage} <= kMaxDibPixels * 3;
  if (!direct && !indexed && !jpeg) return nullptr;
  // The source rectangle is the whole bitmap, from (0,0) to its width and row count.
  return RecordDibRecord(EMR_STRETCHDIBITS, x, y, width, height, 0, 0, h.biWidth, DibRows(h.biHeight), nullptr, &info,
                         rop, 0, 0, DibBits::Room);
}

// The pixels are produced by make straight into the record. The return value is heightSrc on
// success and 0 when the header is refused or make fails.
int MetafileDC::StretchMadeDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                                  const BITMAPINFO& info, DWORD rop, const DibBitsMaker& make) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  if (h.biSize != sizeof h || h.biWidth <= 0 || h.biHeight == 0 || h.biCompression != BI_RGB ||
      (h.biBitCount != 24 && h.biBitCount != 32) || std::int64_t{h.biWidth} * DibRows(h.biHeight) > kMaxDibPixels)
    return 0;
  // The bounds are saved before recording so that a failed make can undo the record's effect on
  // them.
  const RECT bounds = bounds_;
  const bool hasBounds = hasBounds_;
  std::uint8_t* bits = RecordDibRecord(EMR_STRETCHDIBITS, x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, nullptr,
                                       &info, rop, 0, 0, DibBits::Made);
  // When the bits are not held, no area exists, so make is never called and the call counts as
  // done.
  if (!bits || make(bits)) return heightSrc;
  // The record is the last one, whole: its bits follow its header.
  std::uint8_t* record = bits - sizeof(EMRSTRETCHDIBITS) - sizeof h;
  EMR emr;
  std::memcpy(&emr, record, sizeof emr);
  if (sink_) {
    // The record's size was measured and counted: a comment of that size,
    // which readers pass over, keeps the count.
    std::memset(record, 0, emr.nSize);
    // The comment's data length is the record size less the comment's fixed part. The memset above
    // has zeroed the rest.
    const EMRGDICOMMENT comment{{EMR_GDICOMMENT, emr.nSize}, emr.nSize - static_cast<DWORD>(sizeof(EMRGDICOMMENT))};
    std::memcpy(record, &comment, sizeof comment);
    return 0;
  }
  // Without a sink, the record is the tail of data_, so cutting data_ at its start and dropping
  // the count removes it entirely.
  data_.resize(static_cast<std::size_t>(record - data_.data()));
  --records_;
  bounds_ = bounds;
  hasBounds_ = hasBounds;
  return 0;
}

int MetafileDC::StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                              const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  // Only RGB usage with at least a 40-byte header is recorded. Null bits record the header alone.
  // The return value is the number of source rows.
  if (!info || info->bmiHeader.biSize < 40 || usage != DIB_RGB_COLORS) return 0;
  RecordDibRecord(EMR_STRETCHDIBITS, x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, bits, info, rop, 0, 0);
  return heightSrc;
}

int MetafileDC::SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                                  UINT scans, const void* bits, const BITMAPINFO* info, UINT usage) {
  // Bits are required here. The destination size doubles as the source size, and the return value
  // is the number of scans recorded.
  if (!info || !bits || info->bmiHeader.biSize < 40 || usage != DIB_RGB_COLORS) return 0;
  RecordDibRecord(EMR_SETDIBITSTODEVICE, x, y, static_cast<int>(width), static_cast<int>(height), xSrc, ySrc,
                  static_cast<int>(width), static_cast<int>(height), bits, info, 0, startScan, scans);
  return static_cast<int>(scans);
}

// The blit reads the source bitmap now, so the record is independent of later changes to the
// source.
BOOL MetafileDC::RecordBitmapBlt(DWORD type, int x, int y, int width, int height, DeviceContext* source, int xSrc,
                                 int ySrc, int widthSrc, int heightSrc, DWORD rop, int targetBpp) {
  BitmapObject* bitmap = source ? source->Bitmap() : nullptr;
  if (!bitmap) return FALSE;
  // The part of the source bitmap the blit reads, as its own DIB.
  Dib part;
  // The copy is |widthSrc| by |heightSrc|. Its origin is the source point mapped through the
  // source DC's transform.
  int pw = std::abs(widthSrc), ph = std::abs(heightSrc);
  if (!part.Create(pw, ph, targetBpp)) return FALSE;
  XFormD m = source->LogicalToDevice();
  DPoint origin = m.Apply(xSrc, ySrc);
  int ox = RoundCoord(origin.x), oy = RoundCoord(origin.y);
  const Dib& src = bitmap->dib;
  for (int row = 0; row < ph; ++row)
    for (int col = 0; col < pw; ++col) {
      int sx = ox + col, sy = oy + row;
      // Source pixels outside the bitmap are skipped and keep whatever Create put in the copy. For
      // example, with a 100-wide source and an origin x of 90, columns 10 and beyond of a 20-wide
      // copy are left untouched.
      if (sx >= 0 && sy >= 0 && sx < src.Width() && sy < src.Height()) {
        std::uint32_t rgb = src.GetRgb(sx, sy);
        // When both sides are 32-bit, the raw pixel replaces the GetRgb value so its top byte,
        // such as alpha, survives.
        if (targetBpp == 32 && src.BitsPerPixel() == 32) rgb = reinterpret_cast<const std::uint32_t*>(src.Row(sy))[sx];
        if (targetBpp == 32)
          reinterpret_cast<std::uint32_t*>(part.Row(row))[col] = rgb;
        else
          part.SetRgb(col, row, rgb);
      }
    }
  std::vector<std::uint8_t> info, bits;
  part.SavePacked(info, bits);
  // Every type other than EMR_BITBLT uses the EMRSTRETCHBLT layout, which begins with the
  // EMRBITBLT fields, so the shared fields are written through one pointer.
  std::size_t fixed = type == EMR_BITBLT ? sizeof(EMRBITBLT) : sizeof(EMRSTRETCHBLT);
  std::uint8_t* base = Append(type, fixed + info.size() + bits.size());
  auto* r = reinterpret_cast<EMRBITBLT*>(base);
  // dwRop carries the packed blend function for AlphaBlend and the transparent colour for
  // TransparentBlt.
  r->xDest = x, r->yDest = y, r->cxDest = width, r->cyDest = height, r->dwRop = rop;
  // The stored bitmap starts at the blit's source point, so the source offset is 0.
  r->xSrc = 0, r->ySrc = 0;
  r->xformSrc = XFORM{};
  r->crBkColorSrc = source->State().bkColor;
  r->iUsageSrc = DIB_RGB_COLORS;
  r->offBmiSrc = static_cast<DWORD>(fixed), r->cbBmiSrc = static_cast<DWORD>(info.size());
  r->offBitsSrc = static_cast<DWORD>(fixed + info.size()), r->cbBitsSrc = static_cast<DWORD>(bits.size());
  if (type != EMR_BITBLT) {
    auto* s = reinterpret_cast<EMRSTRETCHBLT*>(base);
    s->cxSrc = widthSrc;
    s->cySrc = heightSrc;
  }
  CopyIn(base + fixed, info.data(), info.size());
  CopyIn(base + fixed + info.size(), bits.data(), bits.size());
  SetBoundsField(base, BlitBounds(x, y, width, height));
  return TRUE;
}

// ROPs that do not read the source become PatBlt records with no bitmap. The rest copy a 24-bit
// part of the source.
BOOL MetafileDC::BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, DWORD rop) {
  if (!RopUsesSource(rop)) return PatBlt(x, y, width, height, rop);
  return RecordBitmapBlt(EMR_BITBLT, x, y, width, height, source, xSrc, ySrc, width, height, rop, 24);
}

BOOL MetafileDC::StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc,
                            int widthSrc, int heightSrc, DWORD rop) {
  if (!RopUsesSource(rop)) return PatBlt(x, y, width, height, rop);
  return RecordBitmapBlt(EMR_STRETCHBLT, x, y, width, height, source, xSrc, ySrc, widthSrc, heightSrc, rop, 24);
}

BOOL MetafileDC::AlphaBlend(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc,
                            int widthSrc, int heightSrc, BLENDFUNCTION blend) {
  // BlendOp goes in byte 0, flags in byte 1, constant alpha in byte 2 and the alpha format in byte
  // 3. For example, 0, 0, 255 and 1 pack to 0x01FF0000.
  DWORD packed = blend.BlendOp | (blend.BlendFlags << 8) | (blend.SourceConstantAlpha << 16) |
                 (static_cast<DWORD>(blend.AlphaFormat) << 24);
  // 32 bits per pixel keep the source alpha that the blend may use.
  return RecordBitmapBlt(EMR_ALPHABLEND, x, y, width, height, source, xSrc, ySrc, widthSrc, heightSrc, packed, 32);
}

BOOL MetafileDC::TransparentBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc,
                                int widthSrc, int heightSrc, UINT transparent) {
  return RecordBitmapBlt(EMR_TRANSPARENTBLT, x, y, width, height, source, xSrc, ySrc, widthSrc, heightSrc, transparent,
                         24);
}

BOOL MetafileDC::GradientFill(const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                              DWORD mode) {
  // Only the two rectangle modes and the triangle mode are accepted.
  if (!vertices || !mesh || !vertexCount || mode > GRADIENT_FILL_TRIANGLE) return FALSE;
  // Each triangle holds three 4-byte indices and each rectangle two. For example, 3 vertices of 16
  // bytes and one triangle add 48 + 12 = 60 bytes.
  std::size_t meshBytes = meshCount * (mode == GRADIENT_FILL_TRIANGLE ? 12 : 8);
  auto* r = AppendFixed<EMRGRADIENTFILL>(EMR_GRADIENTFILL, vertexCount * 16 + meshBytes);
  r->nVer = vertexCount;
  r->nTri = meshCount;
  r->ulMode = mode;
  auto* out = reinterpret_cast<std::uint8_t*>(r + 1);
  CopyIn(out, vertices, vertexCount * 16);
  CopyIn(out + vertexCount * 16, mesh, meshBytes);
  // The bounds come from the vertex positions alone, with no pen.
  std::vector<POINT> points(vertexCount);
  for (ULONG i = 0; i < vertexCount; ++i) points[i] = {vertices[i].x, vertices[i].y};
  SetBoundsField(reinterpret_cast<std::uint8_t*>(r), DeviceBounds(points.data(), points.size(), false));
  return TRUE;
}

}  // namespace qf
