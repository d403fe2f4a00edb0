/*
 * Prepares a bitmap's pixels for cairo drawing and creates bitmap objects. BeginDraw wraps the DIB
 * in a cairo RGB24 image surface, either directly over 32-bit pixels or over a converted shadow
 * copy for other depths. EndDraw flushes the surface, writes a changed shadow back and releases
 * it, so the two calls bracket any drawing. CreateBitmap and CreateDIBSection build a BitmapObject
 * and register it in the GDI object table, which hands out the handle.
 */
#include <cairo.h>

#include <cstring>

#include "platform/gdi/GdiObjects.h"

namespace qf {

BitmapObject::~BitmapObject() {
  // A surface left open because EndDraw was never called is released here.
  if (surface_) cairo_surface_destroy(surface_);
}

cairo_surface_t* BitmapObject::BeginDraw() {
  // A second BeginDraw before EndDraw returns the same surface, and a single EndDraw releases it.
  if (surface_) return surface_;
  if (dib.Empty()) return nullptr;
  int width = dib.Width(), height = dib.Height();
  if (dib.BitsPerPixel() == 32) {
    // Same layout as a cairo RGB24 image: draw on the pixels themselves.
    surface_ = cairo_image_surface_create_for_data(dib.Bits(), CAIRO_FORMAT_RGB24, width, height,
                                                   static_cast<int>(dib.Stride()));
  } else {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // The shadow is sized with cairo's own stride, which can differ from the DIB's; ToRgb32 is
    // told that stride for each row.
    shadow_.assign(static_cast<std::size_t>(stride) * height, 0);
    dib.ToRgb32(shadow_.data(), static_cast<std::size_t>(stride));
    surface_ = cairo_image_surface_create_for_data(shadow_.data(), CAIRO_FORMAT_RGB24, width, height, stride);
  }
  // A failed create still returns a surface object that needs destroying; the caller then gets
  // nullptr.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  return surface_;
}

void BitmapObject::EndDraw(bool changed) {
  if (!surface_) return;
  cairo_surface_flush(surface_);
  // A 32-bit surface was drawn in place, and an unchanged shadow has nothing new, so only a
  // changed shadow of another depth is converted back.
  if (changed && dib.BitsPerPixel() != 32)
    dib.FromRgb32(shadow_.data(), static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)));
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  // The shadow's memory is freed between drawing sessions instead of being kept for the bitmap's
  // life.
  shadow_.clear();
  shadow_.shrink_to_fit();
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  auto bitmap = std::make_unique<BitmapObject>();
  // A zero-sized bitmap is the 1x1 monochrome default of a memory DC.
  if (width == 0 || height == 0) width = height = 1, bitsPerPixel = 1;
  // A 15-bit request is stored as a 16-bit DIB.
  if (bitsPerPixel == 15) bitsPerPixel = 16;
  if (!bitmap->dib.Create(width, height, static_cast<int>(bitsPerPixel))) return nullptr;
  if (bits) {
    // Device-dependent bitmap bits: rows padded to 2 bytes, top-down.
    std::size_t rowBytes = ((static_cast<std::size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    const auto* source = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y)
      std::memcpy(bitmap->dib.Row(y), source + rowBytes * y, std::min(rowBytes, bitmap->dib.Stride()));
  } else if (bitsPerPixel == 1) {
    // Monochrome bitmaps start black; colour ones too. Nothing to do.
  }
  return GdiObjectTable::Instance().Add(std::move(bitmap));
}

HBITMAP CreateDIBSection(const BITMAPINFO* info, void** bits) {
  if (bits) *bits = nullptr;
  // A header smaller than the 40-byte BITMAPINFOHEADER is refused, and *bits stays null.
  if (!info || info->bmiHeader.biSize < 40) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return nullptr;
  LONG height = DibRows(h.biHeight);
  auto bitmap = std::make_unique<BitmapObject>();
  if (!bitmap->dib.Create(h.biWidth, height, h.biBitCount)) return nullptr;
  if (h.biBitCount <= 8) {
    // biClrUsed 0 means a full table. A nonzero value is capped at the palette size, so a table
    // that claims too many entries reads no more than the palette holds.
    std::size_t entries =
        h.biClrUsed ? std::min<std::size_t>(h.biClrUsed, bitmap->dib.Palette().size()) : bitmap->dib.Palette().size();
    for (std::size_t i = 0; i < entries; ++i) bitmap->dib.Palette()[i] = info->bmiColors[i];
  }
  // The caller gets the bitmap's own pixel memory to write into directly.
  if (bits) *bits = bitmap->dib.Bits();
  return GdiObjectTable::Instance().Add(std::move(bitmap));
}

}  // namespace qf
