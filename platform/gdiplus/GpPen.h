#pragma once
// Pens: colour, width (in the pen's unit; 0 draws the thinnest line the
// device has), caps, join, miter limit and dashes. Dash lengths and the dash
// offset are multiples of the pen's width.
#include <vector>

#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

class GpPen {
 public:
  ARGB color = 0xFF000000;
  REAL width = 1;
  GpUnit unit = UnitWorld;
  GpLineCap startCap = LineCapFlat;
  GpLineCap endCap = LineCapFlat;
  GpDashCap dashCap = DashCapFlat;
  GpLineJoin lineJoin = LineJoinMiter;
  REAL miterLimit = 10;
  GpDashStyle dashStyle = DashStyleSolid;
  REAL dashOffset = 0;
  std::vector<REAL> dashArray;  // empty while solid
  GpPenAlignment alignment = PenAlignmentCenter;
};

// The dash pattern of a named style, in multiples of the width.
std::vector<REAL> DashPatternOf(GpDashStyle style);

// Pens in units other than the world's take UnitPixel, UnitPoint, UnitInch,
// UnitDocument or UnitMillimeter; UnitDisplay is refused.
Status GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
Status GdipClonePen(const GpPen* pen, GpPen** clone);
Status GdipDeletePen(GpPen* pen);
Status GdipSetPenWidth(GpPen* pen, REAL width);
Status GdipGetPenWidth(const GpPen* pen, REAL* width);
Status GdipGetPenUnit(const GpPen* pen, GpUnit* unit);
Status GdipSetPenColor(GpPen* pen, ARGB color);
Status GdipGetPenColor(const GpPen* pen, ARGB* color);
Status GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap, GpDashCap dashCap);
Status GdipSetPenStartCap(GpPen* pen, GpLineCap cap);
Status GdipSetPenEndCap(GpPen* pen, GpLineCap cap);
Status GdipSetPenDashCap197819(GpPen* pen, GpDashCap cap);
Status GdipGetPenStartCap(const GpPen* pen, GpLineCap* cap);
Status GdipGetPenEndCap(const GpPen* pen, GpLineCap* cap);
Status GdipGetPenDashCap197819(const GpPen* pen, GpDashCap* cap);
Status GdipSetPenLineJoin(GpPen* pen, GpLineJoin join);
Status GdipGetPenLineJoin(const GpPen* pen, GpLineJoin* join);
// Limits below 1 are taken as 1.
Status GdipSetPenMiterLimit(GpPen* pen, REAL limit);
Status GdipGetPenMiterLimit(const GpPen* pen, REAL* limit);
// A named style sets its pattern; DashStyleCustom keeps the array set last
// (solid until one is set).
Status GdipSetPenDashStyle(GpPen* pen, GpDashStyle style);
Status GdipGetPenDashStyle(const GpPen* pen, GpDashStyle* style);
Status GdipSetPenDashOffset(GpPen* pen, REAL offset);
Status GdipGetPenDashOffset(const GpPen* pen, REAL* offset);
// At least one element, none negative or not a number; the style becomes
// DashStyleCustom. A pattern of zeros is accepted and draws nothing.
Status GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count);
Status GdipGetPenDashCount(const GpPen* pen, INT* count);
Status GdipGetPenDashArray(const GpPen* pen, REAL* dashes, INT count);

}  // namespace qf
