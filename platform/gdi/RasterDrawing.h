#pragma once
// One drawing call of a raster DC on its bitmap: the cairo surface over the
// pixels for the length of the call, and the compositing of coverage masks.
#include <memory>
#include <optional>

#include "platform/gdi/RasterDC.h"

namespace qf {

class RasterDrawing {
 public:
  explicit RasterDrawing(RasterDC& dc);
  ~RasterDrawing();
  RasterDrawing(const RasterDrawing&) = delete;
  RasterDrawing& operator=(const RasterDrawing&) = delete;

  bool Ok() const { return surface_ != nullptr; }
  cairo_surface_t* Surface() const { return surface_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::size_t>(y) * stride_);
  }
  // Inside the surface and the DC's whole clip: its own and, for a window's
  // DC, the window's visible part (and the update region while painting).
  bool InClip(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && (!clip_ || clip_->Contains(x, y));
  }
  // The bounds of the pixels that may change: the surface cut to the clip.
  RECT DrawableBounds() const;

  // A coverage mask for the device rectangle, cut to the surface.
  std::unique_ptr<Coverage> NewCoverage(double left, double top, double right, double bottom) const;
  // Paints the covered pixels inside the DC's clip with `paint` through `rop2`.
  void Composite(Coverage& coverage, const Paint& paint, int rop2);
  // Clips a cairo context on the surface to the DC's clip.
  void ClipCairo(cairo_t* cr) const;
  void MarkDirty() const { cairo_surface_mark_dirty(surface_); }

 private:
  RasterDC& dc_;
  BitmapObject* bitmap_;
  cairo_surface_t* surface_ = nullptr;
  unsigned char* data_ = nullptr;
  int stride_ = 0, width_ = 0, height_ = 0;
  std::optional<Region> clip_;
};

}  // namespace qf
