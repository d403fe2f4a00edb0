/*
 * Flat calls for solid brushes, each returning a Status. Creation refuses null output and an
 * unstarted GDI+, allocates without throwing and reports OutOfMemory on failure. Clone builds a
 * new GpSolidFill from the source's type and colour. Delete frees through the base pointer.
 */
#include "platform/gdiplus/GpBrush.h"

#include <new>

#include "platform/gdiplus/GpStartup.h"

namespace qf {

Status GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  *brush = new (std::nothrow) GpSolidFill();
  if (!*brush) return OutOfMemory;
  (*brush)->color = color;
  return Ok;
}

Status GdipCloneBrush(const GpBrush* brush, GpBrush** clone) {
  if (!brush || !clone) return InvalidParameter;
  // The copy is always a GpSolidFill; type and colour are all a brush holds, so copying both gives
  // an equal brush.
  auto* copy = new (std::nothrow) GpSolidFill();
  if (!copy) return OutOfMemory;
  copy->type = brush->type;
  copy->color = brush->color;
  *clone = copy;
  return Ok;
}

Status GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  // GpBrush's destructor is virtual, so deleting through the base pointer frees a GpSolidFill
  // correctly.
  delete brush;
  return Ok;
}

Status GdipGetBrushType(const GpBrush* brush, GpBrushType* type) {
  if (!brush || !type) return InvalidParameter;
  *type = brush->type;
  return Ok;
}

Status GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  if (!brush) return InvalidParameter;
  brush->color = color;
  return Ok;
}

Status GdipGetSolidFillColor(const GpSolidFill* brush, ARGB* color) {
  if (!brush || !color) return InvalidParameter;
  *color = brush->color;
  return Ok;
}

}  // namespace qf
