/*
 * Implements the pen calls. Creation checks the width and unit and that a start-up is in force.
 * Each setter checks every argument before writing, so a refused call leaves the pen as it was;
 * getters copy a field out. Dash style and dash array move together: a named style replaces the
 * array with DashPatternOf's pattern, setting an array makes the style custom, and custom with no
 * array falls back to solid. Clone copies every field, the dash array included.
 */
#include "platform/gdiplus/GpPen.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/gdiplus/GpStartup.h"

namespace qf {

namespace {

// Zero is allowed; NaN and infinities fail isfinite, and negatives fail the second test.
bool ValidWidth(REAL width) { return std::isfinite(width) && width >= 0; }

bool ValidLineCap(GpLineCap cap) {
  // Two separate ranges plus LineCapCustom, so values lying between LineCapTriangle and
  // LineCapNoAnchor are refused.
  return (cap >= LineCapFlat && cap <= LineCapTriangle) || (cap >= LineCapNoAnchor && cap <= LineCapArrowAnchor) ||
         cap == LineCapCustom;
}

bool ValidDashCap(GpDashCap cap) { return cap == DashCapFlat || cap == DashCapRound || cap == DashCapTriangle; }

}  // namespace

// Lengths alternate on and off in multiples of the width; with DashStyleDash and width 2 this
// gives 6 drawn, 2 skipped. Solid, custom and any other value give an empty pattern.
std::vector<REAL> DashPatternOf(GpDashStyle style) {
  switch (style) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    default: return {};
  }
}

Status GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  // Argument checks come before the start-up check, so a bad width answers InvalidParameter even
  // before GdiplusStartup.
  if (!pen || !ValidWidth(width) || unit < UnitWorld || unit > UnitMillimeter || unit == UnitDisplay)
    return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  *pen = new (std::nothrow) GpPen();
  if (!*pen) return OutOfMemory;
  (*pen)->color = color;
  (*pen)->width = width;
  (*pen)->unit = unit;
  return Ok;
}

Status GdipClonePen(const GpPen* pen, GpPen** clone) {
  if (!pen || !clone) return InvalidParameter;
  *clone = new (std::nothrow) GpPen(*pen);
  return *clone ? Ok : OutOfMemory;
}

Status GdipDeletePen(GpPen* pen) {
  if (!pen) return InvalidParameter;
  delete pen;
  return Ok;
}

Status GdipSetPenWidth(GpPen* pen, REAL width) {
  if (!pen || !ValidWidth(width)) return InvalidParameter;
  pen->width = width;
  return Ok;
}

Status GdipGetPenWidth(const GpPen* pen, REAL* width) {
  if (!pen || !width) return InvalidParameter;
  *width = pen->width;
  return Ok;
}

Status GdipGetPenUnit(const GpPen* pen, GpUnit* unit) {
  if (!pen || !unit) return InvalidParameter;
  *unit = pen->unit;
  return Ok;
}

Status GdipSetPenColor(GpPen* pen, ARGB color) {
  if (!pen) return InvalidParameter;
  pen->color = color;
  return Ok;
}

Status GdipGetPenColor(const GpPen* pen, ARGB* color) {
  if (!pen || !color) return InvalidParameter;
  *color = pen->color;
  return Ok;
}

Status GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap, GpDashCap dashCap) {
  if (!pen || !ValidLineCap(startCap) || !ValidLineCap(endCap) || !ValidDashCap(dashCap)) return InvalidParameter;
  pen->startCap = startCap;
  pen->endCap = endCap;
  pen->dashCap = dashCap;
  return Ok;
}

Status GdipSetPenStartCap(GpPen* pen, GpLineCap cap) {
  if (!pen || !ValidLineCap(cap)) return InvalidParameter;
  pen->startCap = cap;
  return Ok;
}

Status GdipSetPenEndCap(GpPen* pen, GpLineCap cap) {
  if (!pen || !ValidLineCap(cap)) return InvalidParameter;
  pen->endCap = cap;
  return Ok;
}

Status GdipSetPenDashCap197819(GpPen* pen, GpDashCap cap) {
  if (!pen || !ValidDashCap(cap)) return InvalidParameter;
  pen->dashCap = cap;
  return Ok;
}

Status GdipGetPenStartCap(const GpPen* pen, GpLineCap* cap) {
  if (!pen || !cap) return InvalidParameter;
  *cap = pen->startCap;
  return Ok;
}

Status GdipGetPenEndCap(const GpPen* pen, GpLineCap* cap) {
  if (!pen || !cap) return InvalidParameter;
  *cap = pen->endCap;
  return Ok;
}

Status GdipGetPenDashCap197819(const GpPen* pen, GpDashCap* cap) {
  if (!pen || !cap) return InvalidParameter;
  *cap = pen->dashCap;
  return Ok;
}

Status GdipSetPenLineJoin(GpPen* pen, GpLineJoin join) {
  if (!pen || join < LineJoinMiter || join > LineJoinMiterClipped) return InvalidParameter;
  pen->lineJoin = join;
  return Ok;
}

Status GdipGetPenLineJoin(const GpPen* pen, GpLineJoin* join) {
  if (!pen || !join) return InvalidParameter;
  *join = pen->lineJoin;
  return Ok;
}

Status GdipSetPenMiterLimit(GpPen* pen, REAL limit) {
  if (!pen || std::isnan(limit)) return InvalidParameter;
  // NaN is refused, but other values below 1 are raised to 1 (0.5 becomes 1); +infinity is kept as
  // it is.
  pen->miterLimit = std::max<REAL>(limit, 1);
  return Ok;
}

Status GdipGetPenMiterLimit(const GpPen* pen, REAL* limit) {
  if (!pen || !limit) return InvalidParameter;
  *limit = pen->miterLimit;
  return Ok;
}

Status GdipSetPenDashStyle(GpPen* pen, GpDashStyle style) {
  if (!pen || style < DashStyleSolid || style > DashStyleCustom) return InvalidParameter;
  pen->dashStyle = style;
  // For custom, an existing array is kept. With none, the style is stored as solid, so on a fresh
  // pen setting DashStyleCustom and then reading the style gives DashStyleSolid.
  if (style != DashStyleCustom)
    pen->dashArray = DashPatternOf(style);
  else if (pen->dashArray.empty())
    pen->dashStyle = DashStyleSolid;
  return Ok;
}

Status GdipGetPenDashStyle(const GpPen* pen, GpDashStyle* style) {
  if (!pen || !style) return InvalidParameter;
  *style = pen->dashStyle;
  return Ok;
}

Status GdipSetPenDashOffset(GpPen* pen, REAL offset) {
  if (!pen || !std::isfinite(offset)) return InvalidParameter;
  pen->dashOffset = offset;
  return Ok;
}

Status GdipGetPenDashOffset(const GpPen* pen, REAL* offset) {
  if (!pen || !offset) return InvalidParameter;
  *offset = pen->dashOffset;
  return Ok;
}

Status GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count) {
  if (!pen || !dashes || count <= 0) return InvalidParameter;
  for (INT i = 0; i < count; ++i)
    if (!std::isfinite(dashes[i]) || dashes[i] < 0) return InvalidParameter;
  pen->dashArray.assign(dashes, dashes + count);
  pen->dashStyle = DashStyleCustom;
  return Ok;
}

Status GdipGetPenDashCount(const GpPen* pen, INT* count) {
  if (!pen || !count) return InvalidParameter;
  *count = static_cast<INT>(pen->dashArray.size());
  return Ok;
}

Status GdipGetPenDashArray(const GpPen* pen, REAL* dashes, INT count) {
  if (!pen || !dashes || count < 0) return InvalidParameter;
  // The count must match the array length exactly. On a solid pen that is 0, and a non-null buffer
  // with count 0 succeeds and copies nothing.
  if (static_cast<std::size_t>(count) != pen->dashArray.size()) return InvalidParameter;
  std::copy(pen->dashArray.begin(), pen->dashArray.end(), dashes);
  return Ok;
}

}  // namespace qf
