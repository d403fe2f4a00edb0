/*
 * Decodes BMP, JPEG or PNG bytes read from a stream into a GpImage of 0xAARRGGBB pixels, and
 * provides the flat calls that create, clone, query and free images and image attributes. The
 * loader chooses a decoder by the leading signature bytes. Loading runs ReadRest, then Decode,
 * then WithinLimits, and hands the image out only after all three succeed. MakeKeptPixels rebuilds
 * pixels for a picture held only as JPEG data or as a DIB. ApplyColorMatrix maps one pixel through
 * the matrix that GdipSetImageAttributesColorMatrix stores in the attributes.
 */
#include "platform/gdiplus/GpImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/gdi/JpegDib.h"
#include "platform/gdiplus/GpStartup.h"
#include "platform/gdiplus/PngDecoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace qf {

namespace {

// Larger streams are not pictures this system makes or reads.
constexpr std::int64_t kMaxImageStream = std::int64_t{1} << 31;

// A negative remainder or one above kMaxImageStream returns false, and the caller reports that as
// OutOfMemory; a short read also returns false. An empty remainder succeeds without calling Read
// and leaves bytes empty, which Decode then reports as UnknownImageFormat.
bool ReadRest(TStream& stream, std::vector<std::uint8_t>& bytes) {
  std::int64_t size = stream.Size() - stream.Position();
  if (size < 0 || size > kMaxImageStream) return false;
  bytes.resize(static_cast<std::size_t>(size));
  return size == 0 || stream.Read(bytes.data(), size) == size;
}

// The sides are checked against kMaxDibSide before the product is taken, so the int64
// multiplication only sees sides already in range.
bool WithinLimits(std::int64_t width, std::int64_t height) {
  return width >= 0 && height >= 0 && width <= kMaxDibSide && height <= kMaxDibSide && width * height <= kMaxDibPixels;
}

// Row y starts at y*width in the output. ORing 0xFF000000 sets the alpha byte, so every pixel
// comes out opaque whatever GetRgb leaves in the top byte.
void OpaquePixels(const Dib& dib, std::vector<std::uint32_t>& pixels) {
  pixels.resize(static_cast<std::size_t>(dib.Width()) * static_cast<std::size_t>(dib.Height()));
  for (LONG y = 0; y < dib.Height(); ++y) {
    std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(dib.Width());
    for (LONG x = 0; x < dib.Width(); ++x) out[x] = 0xFF000000u | dib.GetRgb(x, y);
  }
}

void FromDib(const Dib& dib, GpImage& image) {
  image.width = static_cast<UINT>(dib.Width());
  image.height = static_cast<UINT>(dib.Height());
  OpaquePixels(dib, image.pixels);
}

// A BMP file: the file header, then a packed DIB.
bool DecodeBmp(const std::vector<std::uint8_t>& bytes, Dib& dib) {
  BITMAPFILEHEADER fh;
  // The buffer must hold the file header and at least 12 more bytes. bfOffBits must fall between
  // the end of the file header and the end of the data. Example: with a 14-byte header and
  // bfOffBits 54, the 40 bytes in between go to LoadPacked as the header part and the bytes from
  // offset 54 on as the pixel data.
  if (bytes.size() < sizeof fh + 12) return false;
  std::memcpy(&fh, bytes.data(), sizeof fh);
  if (fh.bfOffBits < sizeof fh || fh.bfOffBits > bytes.size()) return false;
  return dib.LoadPacked(bytes.data() + sizeof fh, fh.bfOffBits - sizeof fh, bytes.data() + fh.bfOffBits,
                        bytes.size() - fh.bfOffBits);
}

// The signatures are tried in the order BMP ("BM"), JPEG (FF D8 FF), then PNG. BMP and JPEG are
// reported as 24bpp RGB. PNG is reported as 32bpp ARGB only when it has alpha, and a PNG flagged
// tooLarge becomes OutOfMemory rather than GenericError.
Status Decode(const std::vector<std::uint8_t>& bytes, GpImage& image) {
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    Dib dib;
    if (!DecodeBmp(bytes, dib)) return GenericError;
    FromDib(dib, image);
    image.pixelFormat = PixelFormat24bppRGB;
    return Ok;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    Dib dib;
    if (!DecodeJpeg(bytes.data(), bytes.size(), dib, nullptr)) return GenericError;
    FromDib(dib, image);
    image.pixelFormat = PixelFormat24bppRGB;
    return Ok;
  }
  if (bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
    DecodedPng png;
    if (!DecodePng(bytes.data(), bytes.size(), png)) return png.tooLarge ? OutOfMemory : GenericError;
    image.width = static_cast<UINT>(png.width);
    image.height = static_cast<UINT>(png.height);
    image.pixels = std::move(png.pixels);
    image.pixelFormat = png.hasAlpha ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    return Ok;
  }
  return UnknownImageFormat;
}

// Rounds to the nearest integer and saturates at 255. Example: 127.6 gives 128, 300 gives 255, and
// -4 gives 0.
BYTE ClampChannel(double v) {
  if (!(v > 0)) return 0;  // NaN too
  return v >= 255 ? 255 : static_cast<BYTE>(std::lround(v));
}

}  // namespace

// JPEG data takes precedence over the indexed DIB when both are present. In either case the
// picture must match the image's own width and height, otherwise the result is false.
bool MakeKeptPixels(const GpImage& image, std::vector<std::uint32_t>& pixels) {
  if (!image.jpeg.empty()) {
    Dib decoded;
    if (!DecodeJpeg(image.jpeg.data(), image.jpeg.size(), decoded, nullptr) ||
        decoded.Width() != static_cast<LONG>(image.width) || decoded.Height() != static_cast<LONG>(image.height))
      return false;
    OpaquePixels(decoded, pixels);
    return true;
  }
  if (image.indexed.Width() != static_cast<LONG>(image.width) ||
      image.indexed.Height() != static_cast<LONG>(image.height))
    return false;
  OpaquePixels(image.indexed, pixels);
  return true;
}

// Each channel is scaled to 0..1, and the row vector (r, g, b, a, 1) is multiplied by the 5x5
// matrix, so row 4 adds a constant offset. Output columns 0 to 3 are red, green, blue and alpha,
// scaled back by 255 and clamped. Example: an identity matrix with m[4][0] = 0.2 adds 51 to red,
// so red 100 becomes 151.
std::uint32_t ApplyColorMatrix(const ColorMatrix& m, std::uint32_t pixel) {
  const double in[5] = {RedOf(pixel) / 255.0, GreenOf(pixel) / 255.0, BlueOf(pixel) / 255.0, AlphaOf(pixel) / 255.0, 1};
  double out[4];
  for (int c = 0; c < 4; ++c) {
    double sum = 0;
    for (int r = 0; r < 5; ++r) sum += in[r] * m.m[r][c];
    out[c] = sum * 255;
  }
  return MakeARGB(ClampChannel(out[3]), ClampChannel(out[0]), ClampChannel(out[1]), ClampChannel(out[2]));
}

// *image is cleared before any work, so every failure after the argument and startup checks
// returns a null image. The unique_ptr frees a decoded image that is rejected. bad_alloc maps to
// OutOfMemory and the runtime's Exception maps to GenericError; any other exception is not caught
// here.
Status GdipLoadImageFromStream(IStream* stream, GpImage** image) {
  if (!stream || !image) return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  *image = nullptr;
  std::vector<std::uint8_t> bytes;
  try {
    if (!ReadRest(*stream, bytes)) return OutOfMemory;
    auto decoded = std::make_unique<GpImage>();
    Status status = Decode(bytes, *decoded);
    if (status != Ok) return status;
    if (!WithinLimits(decoded->width, decoded->height)) return OutOfMemory;
    *image = decoded.release();
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (const Exception&) {
    return GenericError;
  }
}

Status GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  return GdipLoadImageFromStream(stream, bitmap);
}

Status GdipCloneImage(const GpImage* image, GpImage** clone) {
  if (!image || !clone) return InvalidParameter;
  *clone = new (std::nothrow) GpImage(*image);
  return *clone ? Ok : OutOfMemory;
}

Status GdipDisposeImage(GpImage* image) {
  if (!image) return InvalidParameter;
  delete image;
  return Ok;
}

Status GdipGetImageWidth(const GpImage* image, UINT* width) {
  if (!image || !width) return InvalidParameter;
  *width = image->width;
  return Ok;
}

Status GdipGetImageHeight(const GpImage* image, UINT* height) {
  if (!image || !height) return InvalidParameter;
  *height = image->height;
  return Ok;
}

// Every image loaded here is a bitmap, so the type is fixed.
Status GdipGetImageType(const GpImage* image, ImageType* type) {
  if (!image || !type) return InvalidParameter;
  *type = ImageTypeBitmap;
  return Ok;
}

Status GdipGetImagePixelFormat(const GpImage* image, PixelFormatId* format) {
  if (!image || !format) return InvalidParameter;
  *format = image->pixelFormat;
  return Ok;
}

Status GdipCreateImageAttributes(GpImageAttributes** attributes) {
  if (!attributes) return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  *attributes = new (std::nothrow) GpImageAttributes();
  return *attributes ? Ok : OutOfMemory;
}

Status GdipCloneImageAttributes(const GpImageAttributes* attributes, GpImageAttributes** clone) {
  if (!attributes || !clone) return InvalidParameter;
  *clone = new (std::nothrow) GpImageAttributes(*attributes);
  return *clone ? Ok : OutOfMemory;
}

Status GdipDisposeImageAttributes(GpImageAttributes* attributes) {
  if (!attributes) return InvalidParameter;
  delete attributes;
  return Ok;
}

// The checks run in a fixed order. Type and flags are validated first. Other adjustment types then
// return Ok without storing anything. Disabling clears only hasColorMatrix and needs no matrix. A
// null matrix is rejected only when enabling. The gray matrix argument is never read.
Status GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                         const ColorMatrix* colorMatrix, const ColorMatrix*, ColorMatrixFlags flags) {
  if (!attributes || type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount) return InvalidParameter;
  if (flags < ColorMatrixFlagsDefault || flags > ColorMatrixFlagsAltGray) return InvalidParameter;
  if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) return Ok;
  if (!enable) {
    attributes->hasColorMatrix = false;
    return Ok;
  }
  if (!colorMatrix) return InvalidParameter;
  if (flags == ColorMatrixFlagsAltGray) return NotImplemented;
  attributes->hasColorMatrix = true;
  attributes->colorMatrix = *colorMatrix;
  attributes->matrixFlags = flags;
  return Ok;
}

}  // namespace qf
