#pragma once
// A memory DC with a bitmap of its own selected, white all over: the raster
// target of the GDI tests and of the metafile fuzz target.
#include "platform/gdi/Gdi.h"

namespace qf::test {

class RasterCanvas {
 public:
  RasterCanvas(int width, int height, int bitsPerPixel = 32) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, static_cast<UINT>(bitsPerPixel), nullptr);
    SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~RasterCanvas() {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  RasterCanvas(const RasterCanvas&) = delete;
  RasterCanvas& operator=(const RasterCanvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
};

}  // namespace qf::test
