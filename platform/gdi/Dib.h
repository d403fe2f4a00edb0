#pragma once
// Device-independent bitmap storage: rows top-down, each padded to 4 bytes,
// in one of the formats 1, 4, 8 (colour table), 16 (5-5-5), 24 (BGR) or
// 32 (BGRX/BGRA) bits per pixel. Conversion from and to the packed DIB form
// (BITMAPINFO + bits) that BMP files and metafile records carry checks every
// size against the data that is there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace qf {

// Limits for pictures from files.
constexpr LONG kMaxDibSide = 65535;
constexpr std::int64_t kMaxDibPixels = 100'000'000;

// The rows a BITMAPINFOHEADER height stands for (negative: top-down); 0 for
// the one height without a positive counterpart, which no bitmap has.
constexpr LONG DibRows(LONG height) { return height == INT32_MIN ? 0 : height < 0 ? -height : height; }

// Bytes after the header of a packed DIB whose header is `h`: its colour
// table (biClrUsed entries, or 2^biBitCount when 0, never more) or its bit
// fields. Compressed pictures (BI_JPEG, BI_PNG) have none.
std::size_t DibTableBytes(const BITMAPINFOHEADER& h);
// Bytes of `rows` rows of its bits; for BI_JPEG and BI_PNG the size of the
// compressed data, which the header's biSizeImage gives.
std::size_t DibBitsBytes(const BITMAPINFOHEADER& h, std::size_t rows);

class Dib {
 public:
  Dib() = default;
  // A bitmap of the given format; pixels start as 0 (index 0, or black).
  // Returns false (leaving the Dib empty) for an unsupported format or a size past the limits.
  bool Create(LONG width, LONG height, int bitsPerPixel);

  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  int BitsPerPixel() const { return bpp_; }
  std::size_t Stride() const { return stride_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  static std::size_t StrideFor(LONG width, int bitsPerPixel);
  // 1, 4, 8, 16, 24 or 32: the bit counts a DIB can have.
  static bool SupportedBitCount(int bitsPerPixel);

  std::uint8_t* Row(LONG y) { return bits_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(LONG y) const { return bits_.data() + static_cast<std::size_t>(y) * stride_; }
  std::uint8_t* Bits() { return bits_.data(); }
  const std::uint8_t* Bits() const { return bits_.data(); }
  std::size_t BitsSize() const { return bits_.size(); }

  std::vector<RGBQUAD>& Palette() { return palette_; }
  const std::vector<RGBQUAD>& Palette() const { return palette_; }

  // Pixel as 0x00RRGGBB (the cairo / BGRA order read as a little-endian word).
  std::uint32_t GetRgb(LONG x, LONG y) const;
  void SetRgb(LONG x, LONG y, std::uint32_t rgb);
  // The nearest colour-table index of an RGB value.
  int NearestIndex(std::uint32_t rgb) const;

  // Whole-image conversion to and from 32-bit rows of 0xAARRGGBB words with
  // the given stride (a cairo RGB24/ARGB32 image).
  void ToRgb32(std::uint8_t* target, std::size_t targetStride) const;
  void FromRgb32(const std::uint8_t* source, std::size_t sourceStride);

  // Reads a packed DIB: header (40 bytes or larger; 12-byte core headers too),
  // colour table or bit fields, then `bits`; BI_JPEG bits are decoded (to
  // 24 bits), and must give a picture of the header's size. On failure returns false and
  // sets `error`.
  bool LoadPacked(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits, std::size_t bitsSize,
                  std::string* error = nullptr);
  // The packed form: a 40-byte BITMAPINFOHEADER with the colour table, and
  // bottom-up bits, in this bitmap's format (or `targetBpp` when given: 24 or 32).
  void SavePacked(std::vector<std::uint8_t>& info, std::vector<std::uint8_t>& bits, int targetBpp = 0) const;

  void Clear() { *this = Dib(); }

 private:
  bool LoadJpeg(LONG width, LONG height, bool topDown, const std::uint8_t* bits, std::size_t bitsSize,
                std::string* error);
  LONG width_ = 0, height_ = 0;
  int bpp_ = 0;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> bits_;
  std::vector<RGBQUAD> palette_;
};

}  // namespace qf
