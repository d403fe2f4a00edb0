#pragma once
// Internal helpers of the raster DC: coverage masks (which pixels a shape
// touches) and the paint that goes through them (a pen or brush colour, a
// hatch or a pattern), combined with the destination by a ROP2.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"

namespace qf {

// 0x00BBGGRR -> 0x00RRGGBB (the word of a 32-bit pixel).
inline std::uint32_t ColorToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF PixelToColor(std::uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }

// A rectangle of pixels with one coverage byte each (0 or 255).
class Coverage {
 public:
  Coverage(int x0, int y0, int width, int height);
  ~Coverage();
  Coverage(const Coverage&) = delete;
  Coverage& operator=(const Coverage&) = delete;

  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  int X0() const { return x0_; }
  int Y0() const { return y0_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // A cairo context drawing into the mask in device coordinates, antialiasing off.
  cairo_t* Context();
  void Plot(int x, int y) {
    if (x >= x0_ && y >= y0_ && x < x0_ + width_ && y < y0_ + height_)
      data_[static_cast<std::size_t>(y - y0_) * stride_ + (x - x0_)] = 255;
  }
  bool At(int x, int y) const { return data_[static_cast<std::size_t>(y - y0_) * stride_ + (x - x0_)] >= 128; }
  void Finish();                         // ends cairo drawing
  void ClipTo(const Region& region);     // clears pixels outside the region
  void Subtract(const Coverage& other);  // clears pixels the other covers

 private:
  int x0_, y0_, width_, height_, stride_;
  std::vector<std::uint8_t> data_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// What a coverage is painted with.
struct Paint {
  enum class Kind { None, Solid, Hatch, Pattern } kind = Kind::None;
  std::uint32_t color = 0;       // pixel word
  std::uint32_t background = 0;  // for hatches and monochrome patterns
  bool opaqueBackground = false;
  DWORD hatch = 0;
  const Dib* pattern = nullptr;
  std::uint32_t patternFore = 0, patternBack = 0;  // colours of a monochrome pattern's 0 and 1 bits
  int originX = 0, originY = 0;
  // The paint at a pixel, or nothing where a hatch gap is transparent.
  std::optional<std::uint32_t> At(int x, int y) const;
};

bool HatchBit(DWORD hatch, int x, int y);

}  // namespace qf
