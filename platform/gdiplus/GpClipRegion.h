#pragma once
// Clip paths as regions of device pixels: a pixel belongs to the region when
// its centre lies inside the path under its fill mode. Axis-aligned
// rectangles become one rectangle; other shapes one rectangle per run of
// equal pixel rows. Rows outside `rows` (top inclusive, bottom exclusive)
// are not looked at: a clip only matters where something can be drawn.
// A shape that would take more work than kMaxClipWork edge crossings, or
// more pieces than a region keeps, becomes its bounding box over those rows.
#include "platform/gdi/Region.h"
#include "platform/gdiplus/GpGeometry.h"

namespace qf {

constexpr std::size_t kMaxClipWork = 1'000'000;
// Rows (and columns) a clip shape is rasterized over when nothing narrower
// is known: beyond any page at the screen's resolution (the largest PDF page
// is 200 inches, 19,200 pixels).
constexpr LONG kClipRowRange = 1 << 15;

Region RegionFromFigures(const DeviceFigures& figures, GpFillMode fillMode, LONG rowsTop, LONG rowsBottom);

// Combining two regions costs about the product of their pieces; past this many,
// the result is a region that contains the exact one: the first region cut
// to the second's bounding box (intersection), the first region (the first
// less the second), the second less nothing (the second less the first), or
// the bounding box of both (union, exclusive or).
constexpr std::size_t kMaxCombineWork = 1'000'000;
// `a` combined with `b` by an RGN_ mode, within that work.
Region CombineRegions(const Region& a, const Region& b, int mode);

}  // namespace qf
