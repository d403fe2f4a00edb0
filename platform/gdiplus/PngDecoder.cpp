/*
 * Decodes a PNG held in memory with libpng's simplified API. It checks the signature, reads the
 * header, tests the size against the picture limits, then reads the pixels as BGRA straight into
 * the output vector. A guard object frees libpng's state on every return path. Each failure leaves
 * an error text and no pixels.
 */
#include "platform/gdiplus/PngDecoder.h"

#include <png.h>

#include <cstring>

#include "platform/gdi/Dib.h"

namespace qf {

namespace {

// Ends the image whatever way the decoding leaves.
class PngImage {
 public:
  PngImage() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  png_image image;
};

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedPng& out) {
  out = DecodedPng();
  if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
    out.error = "not a PNG file";
    return false;
  }
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, data, size)) {
    out.error = png.image.message;
    return false;
  }
  const std::int64_t width = png.image.width, height = png.image.height;
  // Width and height are 64-bit here, so width * height cannot overflow before it is compared.
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide || width * height > kMaxDibPixels) {
    out.error = "PNG image too large";
    out.tooLarge = true;
    return false;
  }
  out.hasAlpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Blue, green, red, alpha bytes: one little-endian 0xAARRGGBB word per pixel.
  png.image.format = PNG_FORMAT_BGRA;
  out.pixels.resize(static_cast<std::size_t>(width * height));
  // Rows are width * 4 bytes apart, so they lie top-down with no gap, as the vector holds them.
  if (!png_image_finish_read(&png.image, nullptr, out.pixels.data(), static_cast<png_int_32>(width * 4), nullptr)) {
    out.error = png.image.message;
    out.pixels.clear();
    return false;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  return true;
}

}  // namespace qf
