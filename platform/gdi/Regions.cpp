/*
 * Implements the handle-level region and palette calls on top of Region and the GDI object table.
 * Calls that take a handle resolve it with GdiCast and fail with RGN_ERROR or FALSE when it is not
 * the right kind of object. Those that change or query a region answer its complexity afterwards.
 */
#include <algorithm>

#include "platform/gdi/GdiObjects.h"

namespace qf {

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_unique<RegionObject>();
  // The original platform normalises the corners.
  region->region =
      Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return GdiObjectTable::Instance().Add(std::move(region));
}

HRGN CreateRectRgnIndirect(const RECT& r) { return CreateRectRgn(r.left, r.top, r.right, r.bottom); }

int CombineRgn(HRGN target, HRGN a, HRGN b, int mode) {
  RegionObject* t = GdiCast<RegionObject>(target);
  RegionObject* ra = GdiCast<RegionObject>(a);
  // RGN_COPY ignores b, so a null or stale b does not fail the copy.
  RegionObject* rb = mode == RGN_COPY ? ra : GdiCast<RegionObject>(b);
  if (!t || !ra || !rb || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  // Combining into a copy lets target be the same handle as a or b.
  Region result = ra->region;
  if (mode != RGN_COPY) result.Combine(rb->region, mode);
  t->region = std::move(result);
  return t->region.Complexity();
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
  RegionObject* r = GdiCast<RegionObject>(handle);
  if (!r) return FALSE;
  // Corners are swapped as in CreateRectRgn: (10, 5, 2, 8) gives {2, 5, 10, 8}.
  r->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return TRUE;
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  RegionObject* r = GdiCast<RegionObject>(handle);
  return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  RegionObject* r = GdiCast<RegionObject>(handle);
  if (!r) return RGN_ERROR;
  r->region.Offset(dx, dy);
  return r->region.Complexity();
}

int GetRgnBox(HRGN handle, RECT* rect) {
  RegionObject* r = GdiCast<RegionObject>(handle);
  if (!r || !rect) return RGN_ERROR;
  *rect = r->region.Bounds();
  return r->region.Complexity();
}

HPALETTE CreatePalette(const RGBQUAD* entries, int count) {
  // At most 256 entries; a count of 0 may come with null entries.
  if (count < 0 || count > 256 || (count && !entries)) return nullptr;
  auto palette = std::make_unique<PaletteObject>();
  palette->entries.assign(entries, entries + count);
  return GdiObjectTable::Instance().Add(std::move(palette));
}

}  // namespace qf
