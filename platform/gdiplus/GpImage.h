#pragma once
// Images loaded from a stream (BMP, JPEG, PNG), held as 32-bit pixels, and
// image attributes with a colour matrix.
//
// Loading reads the stream from its position to its end. Data whose
// signature is none of the three formats gives UnknownImageFormat; a file of
// a known format that cannot be decoded gives GenericError, and one whose
// picture exceeds the picture limits (platform/gdi/Dib.h) OutOfMemory.
#include <cstdint>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

class GpImage {
 public:
  UINT width = 0, height = 0;
  PixelFormatId pixelFormat = PixelFormat24bppRGB;
  // 0xAARRGGBB, straight alpha, rows top-down.
  std::vector<std::uint32_t> pixels;
  std::uint32_t Pixel(UINT x, UINT y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  // An opaque picture kept in the form a metafile record carries it, with
  // no `pixels` at all: a 1- or 8-bit DIB of width x height with its colour
  // table, or a 24-bit one (`indexed`), or the JPEG data of a picture of
  // width x height (`jpeg`). A large scan or photograph drawn upright onto a
  // metafile goes into its record as it is, at a third of its size in
  // `pixels` or less; any other drawing makes its pixels when it needs them
  // (MakeKeptPixels).
  Dib indexed;
  std::vector<std::uint8_t> jpeg;
  bool Kept() const { return pixels.empty() && (!indexed.Empty() || !jpeg.empty()); }
};

// The pixels of a kept picture (opaque, rows top-down); false when its JPEG
// data does not decode to a picture of its size.
bool MakeKeptPixels(const GpImage& image, std::vector<std::uint32_t>& pixels);

class GpImageAttributes {
 public:
  bool hasColorMatrix = false;
  ColorMatrix colorMatrix;
  ColorMatrixFlags matrixFlags = ColorMatrixFlagsDefault;
};

// The colour matrix applied to one pixel (0xAARRGGBB), channels clamped to 0..255.
std::uint32_t ApplyColorMatrix(const ColorMatrix& matrix, std::uint32_t pixel);

Status GdipLoadImageFromStream(IStream* stream, GpImage** image);
Status GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
Status GdipCloneImage(const GpImage* image, GpImage** clone);
Status GdipDisposeImage(GpImage* image);
Status GdipGetImageWidth(const GpImage* image, UINT* width);
Status GdipGetImageHeight(const GpImage* image, UINT* height);
Status GdipGetImageType(const GpImage* image, ImageType* type);
Status GdipGetImagePixelFormat(const GpImage* image, PixelFormatId* format);

Status GdipCreateImageAttributes(GpImageAttributes** attributes);
Status GdipCloneImageAttributes(const GpImageAttributes* attributes, GpImageAttributes** clone);
Status GdipDisposeImageAttributes(GpImageAttributes* attributes);
// For the bitmap and default adjustment types; the other types (which
// concern brushes, pens and text, not drawn through attributes here) are
// accepted and kept apart. Gray matrices (ColorMatrixFlagsAltGray) are not
// supported: NotImplemented.
Status GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                         const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                                         ColorMatrixFlags flags);

}  // namespace qf
