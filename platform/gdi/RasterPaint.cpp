/*
 * Builds one-byte-per-pixel coverage masks for the raster DC and gives the paint colour at each
 * pixel. A Coverage owns its bytes; Context lazily wraps them in an A8 cairo surface shifted to
 * device coordinates, and shapes are drawn or plotted into it. Finish ends drawing and flushes the
 * surface, which cairo needs before At, ClipTo or Subtract read the bytes. Paint::At picks a solid
 * colour, an 8-by-8 hatch bit or a tiled pattern pixel.
 */
#include "platform/gdi/RasterPaint.h"

#include <algorithm>

namespace qf {

Coverage::Coverage(int x0, int y0, int width, int height)
    : x0_(x0), y0_(y0), width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // Cairo needs the stride it computes for A8 rows; a zero width leaves an empty buffer whatever
  // the height.
  stride_ = width_ ? cairo_format_stride_for_width(CAIRO_FORMAT_A8, width_) : 0;
  data_.assign(static_cast<std::size_t>(stride_) * height_, 0);
}

Coverage::~Coverage() { Finish(); }

cairo_t* Coverage::Context() {
  if (cr_) return cr_;
  if (Empty()) {
    // A throw-away context keeps callers simple; nothing it draws lands anywhere.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  } else {
    // The surface writes straight into data_, so anything the context draws becomes coverage.
    surface_ = cairo_image_surface_create_for_data(data_.data(), CAIRO_FORMAT_A8, width_, height_, stride_);
  }
  cr_ = cairo_create(surface_);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  // Device pixel (x0_, y0_) lands on mask byte (0, 0).
  cairo_translate(cr_, -x0_, -y0_);
  return cr_;
}

void Coverage::Finish() {
  if (cr_) {
    cairo_destroy(cr_);
    cr_ = nullptr;
  }
  if (surface_) {
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
}

void Coverage::ClipTo(const Region& region) {
  // Bytes inside any region rectangle are marked allowed first; then every other byte is cleared
  // in one pass.
  std::vector<std::uint8_t> allowed(data_.size(), 0);
  for (const RECT& r : region.Rects()) {
    int l = std::max<int>(r.left, x0_), t = std::max<int>(r.top, y0_);
    int rr = std::min<int>(r.right, x0_ + width_), b = std::min<int>(r.bottom, y0_ + height_);
    for (int y = t; y < b; ++y)
      std::fill_n(allowed.begin() + static_cast<std::ptrdiff_t>((y - y0_) * stride_ + (l - x0_)), std::max(rr - l, 0),
                  1);
  }
  for (std::size_t i = 0; i < data_.size(); ++i)
    if (!allowed[i]) data_[i] = 0;
}

void Coverage::Subtract(const Coverage& other) {
  for (int y = std::max(y0_, other.y0_); y < std::min(y0_ + height_, other.y0_ + other.height_); ++y)
    for (int x = std::max(x0_, other.x0_); x < std::min(x0_ + width_, other.x0_ + other.width_); ++x)
      if (other.At(x, y)) data_[static_cast<std::size_t>(y - y0_) * stride_ + (x - x0_)] = 0;
}

bool HatchBit(DWORD hatch, int x, int y) {
  // Masking with 7 wraps any coordinate, negative ones included, into one 8-by-8 cell.
  x &= 7;
  y &= 7;
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return y == 7 || x == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

std::optional<std::uint32_t> Paint::At(int x, int y) const {
  switch (kind) {
    case Kind::None: return std::nullopt;
    case Kind::Solid: return color;
    case Kind::Hatch:
      if (HatchBit(hatch, x - originX, y - originY)) return color;
      if (opaqueBackground) return background;
      return std::nullopt;
    case Kind::Pattern: {
      int w = pattern->Width(), h = pattern->Height();
      // The double modulo keeps negative offsets inside the tile: x - originX = -3 with w = 8
      // gives (-3 % 8 + 8) % 8 = 5.
      int px = ((x - originX) % w + w) % w, py = ((y - originY) % h + h) % h;
      if (pattern->BitsPerPixel() == 1) {
        bool one = (pattern->Row(py)[px >> 3] >> (7 - (px & 7))) & 1;
        return one ? patternBack : patternFore;
      }
      return pattern->GetRgb(px, py);
    }
  }
  return std::nullopt;
}

}  // namespace qf
