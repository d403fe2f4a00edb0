/*
 * A brush is a type tag and an ARGB colour; GpSolidFill adds nothing, and the create and clone
 * calls hand out only GpSolidFill objects.
 */
#pragma once
// Brushes: solid colours, the only kind the system paints with.
#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

class GpBrush {
 public:
  virtual ~GpBrush() = default;
  GpBrushType type = BrushTypeSolidColor;
  // Opaque black: alpha 0xFF, red, green and blue zero.
  ARGB color = 0xFF000000;
};

class GpSolidFill : public GpBrush {};

Status GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
Status GdipCloneBrush(const GpBrush* brush, GpBrush** clone);
Status GdipDeleteBrush(GpBrush* brush);
Status GdipGetBrushType(const GpBrush* brush, GpBrushType* type);
Status GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
Status GdipGetSolidFillColor(const GpSolidFill* brush, ARGB* color);

}  // namespace qf
