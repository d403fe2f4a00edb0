/*
 * Stores bitmap pixels in any supported depth and converts them to and from the packed DIB form.
 * Create sizes the top-down row buffer and the default palette. GetRgb and SetRgb translate one
 * pixel to and from 0x00RRGGBB, with SetRgb mapping indexed depths through NearestIndex. ToRgb32
 * and FromRgb32 build on them, with direct paths for 24 and 32 bits. LoadPacked checks a header
 * and its table against the given byte counts, then fills the rows: bit fields are decoded through
 * MaskChannel and JPEG data goes to LoadJpeg. SavePacked writes the reverse, bottom-up.
 */
#include "platform/gdi/Dib.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/JpegDib.h"

namespace qf {

namespace {

// Reads little-endian whatever the host order. The top byte is widened first, so shifting it by 24
// never reaches an int's sign bit.
std::uint32_t ReadLe32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Accepts a null error and returns void, so callers can write return SetError(...), false.
void SetError(std::string* error, const char* text) {
  if (error) *error = text;
}

// Extracts an 8-bit channel from a pixel value through a bit mask.
struct MaskChannel {
  // The channel's bits in the pixel word.
  std::uint32_t mask = 0;
  // Index of the lowest set bit of the mask.
  int shift = 0;
  // Length of the run of set bits starting at shift; set bits above a gap are not counted. For
  // 0x03E0, shift is 5 and bits is 5.
  int bits = 0;
  explicit MaskChannel(std::uint32_t m) : mask(m) {
    // The zero test is needed: with no set bit the first loop would never end. A zero mask leaves
    // bits at 0, so Get yields 0.
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  // Scales the channel value to 0 to 255 with rounding. A 5-bit value of 16 gives (16*255+15)/31 =
  // 132. The multiply is done in 64 bits because a 32-bit channel value times 255 overflows 32
  // bits.
  std::uint32_t Get(std::uint32_t value) const {
    if (!bits) return 0;
    std::uint32_t v = (value & mask) >> shift;
    std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
  }
};

}  // namespace

// BI_BITFIELDS counts three DWORD masks, so 12 bytes. For 8 bits with biClrUsed 300, the count is
// capped at 256, giving 1024 bytes.
std::size_t DibTableBytes(const BITMAPINFOHEADER& h) {
  if (h.biCompression == BI_BITFIELDS) return 12;
  if (h.biCompression == BI_JPEG || h.biCompression == BI_PNG || h.biBitCount == 0 || h.biBitCount > 8) return 0;
  const DWORD most = DWORD{1} << h.biBitCount;
  return (h.biClrUsed ? std::min(h.biClrUsed, most) : most) * std::size_t{4};
}

// For a width of 3 at 24 bpp the stride is 12 bytes, so 5 rows need 60 bytes.
std::size_t DibBitsBytes(const BITMAPINFOHEADER& h, std::size_t rows) {
  if (h.biCompression == BI_JPEG || h.biCompression == BI_PNG) return h.biSizeImage;
  return Dib::StrideFor(h.biWidth, h.biBitCount) * rows;
}

// Rounds each row up to whole 32-bit words. A width of 10 at 1 bpp gives (10+31)/32 = 1 word, so 4
// bytes.
std::size_t Dib::StrideFor(LONG width, int bitsPerPixel) {
  return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

bool Dib::SupportedBitCount(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return true;
    default: return false;
  }
}

// Clears first, so any failure leaves an empty Dib. A width or height of 0 is accepted and gives
// an empty buffer. Indexed depths get a black palette, except 1 bpp, which gets black and white.
bool Dib::Create(LONG width, LONG height, int bitsPerPixel) {
  Clear();
  if (width < 0 || height < 0 || width > kMaxDibSide || height > kMaxDibSide) return false;
  // The product is taken in 64 bits: 65535*65535 is past the range of a 32-bit LONG.
  if (static_cast<std::int64_t>(width) * height > kMaxDibPixels) return false;
  if (!SupportedBitCount(bitsPerPixel)) return false;
  width_ = width;
  height_ = height;
  bpp_ = bitsPerPixel;
  stride_ = StrideFor(width, bitsPerPixel);
  bits_.assign(stride_ * static_cast<std::size_t>(height), 0);
  if (bitsPerPixel <= 8) {
    palette_.assign(std::size_t{1} << bitsPerPixel, RGBQUAD{});
    if (bitsPerPixel == 1) palette_[1] = {255, 255, 255, 0};
  }
  return true;
}

// Does no bounds checks, so x and y must lie within Width and Height. An index past the palette
// reads as black. At 1 bpp the leftmost pixel is the byte's high bit. At 16 bpp each 5-bit channel
// is rounded up to 8 bits, so 31 becomes 255 and 16 becomes 132.
std::uint32_t Dib::GetRgb(LONG x, LONG y) const {
  const std::uint8_t* row = Row(y);
  auto fromPalette = [&](unsigned index) -> std::uint32_t {
    if (index >= palette_.size()) return 0;
    const RGBQUAD& q = palette_[index];
    return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
  };
  switch (bpp_) {
    case 1: return fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return fromPalette((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8: return fromPalette(row[x]);
    case 16: {
      std::uint16_t v = ReadLe16(row + x * 2);
      std::uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      return (((r * 255 + 15) / 31) << 16) | (((g * 255 + 15) / 31) << 8) | ((b * 255 + 15) / 31);
    }
    case 24: {
      const std::uint8_t* p = row + x * 3;
      return (p[2] << 16) | (p[1] << 8) | p[0];
    }
    // The fourth byte is dropped.
    case 32: return ReadLe32(row + x * 4) & 0xFFFFFF;
    default: return 0;
  }
}

// Uses squared RGB distance. Only a strictly smaller distance replaces the best, so ties keep the
// lowest index, and an exact match stops the search. An empty palette gives 0.
int Dib::NearestIndex(std::uint32_t rgb) const {
  int best = 0;
  long bestDistance = -1;
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const RGBQUAD& q = palette_[i];
    long d = (q.rgbRed - r) * (q.rgbRed - r) + (q.rgbGreen - g) * (q.rgbGreen - g) + (q.rgbBlue - b) * (q.rgbBlue - b);
    if (bestDistance < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
      if (d == 0) break;
    }
  }
  return best;
}

// At 1 bpp the bit is set whenever the nearest index is not 0. At 4 bpp an even x fills the high
// nibble. At 16 bpp each channel keeps its top 5 bits, so red 0xFF becomes 31. At 32 bpp the
// fourth byte is left as it was.
void Dib::SetRgb(LONG x, LONG y, std::uint32_t rgb) {
  std::uint8_t* row = Row(y);
  switch (bpp_) {
    case 1: {
      std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
      if (NearestIndex(rgb))
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= static_cast<std::uint8_t>(~bit);
      break;
    }
    case 4: {
      std::uint8_t index = static_cast<std::uint8_t>(NearestIndex(rgb));
      std::uint8_t& byte = row[x >> 1];
      byte = (x & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | index)
                     : static_cast<std::uint8_t>((byte & 0x0F) | (index << 4));
      break;
    }
    case 8: row[x] = static_cast<std::uint8_t>(NearestIndex(rgb)); break;
    case 16: {
      std::uint16_t v =
          static_cast<std::uint16_t>((((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31));
      row[x * 2] = static_cast<std::uint8_t>(v);
      row[x * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
      break;
    }
    case 24: {
      std::uint8_t* p = row + x * 3;
      p[0] = static_cast<std::uint8_t>(rgb);
      p[1] = static_cast<std::uint8_t>(rgb >> 8);
      p[2] = static_cast<std::uint8_t>(rgb >> 16);
      break;
    }
    case 32: {
      std::uint8_t* p = row + x * 4;
      p[0] = static_cast<std::uint8_t>(rgb);
      p[1] = static_cast<std::uint8_t>(rgb >> 8);
      p[2] = static_cast<std::uint8_t>(rgb >> 16);
      break;
    }
    default: break;
  }
}

// The target must hold Height rows of Width*4 bytes at targetStride. Converted pixels get alpha
// 0xFF, but the 32-bit path copies the stored fourth byte unchanged.
void Dib::ToRgb32(std::uint8_t* target, std::size_t targetStride) const {
  for (LONG y = 0; y < height_; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<std::size_t>(y) * targetStride);
    if (bpp_ == 32) {
      std::memcpy(out, Row(y), static_cast<std::size_t>(width_) * 4);
      continue;
    }
    if (bpp_ == 24) {
      const std::uint8_t* p = Row(y);
      for (LONG x = 0; x < width_; ++x, p += 3) out[x] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
      continue;
    }
    for (LONG x = 0; x < width_; ++x) out[x] = 0xFF000000u | GetRgb(x, y);
  }
}

// The Dib must already have its size and depth. At 32 bpp the alpha byte is copied; at other
// depths it is dropped.
void Dib::FromRgb32(const std::uint8_t* source, std::size_t sourceStride) {
  for (LONG y = 0; y < height_; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(source + static_cast<std::size_t>(y) * sourceStride);
    if (bpp_ == 32) {
      std::memcpy(Row(y), in, static_cast<std::size_t>(width_) * 4);
      continue;
    }
    if (bpp_ == 24) {
      std::uint8_t* p = Row(y);
      for (LONG x = 0; x < width_; ++x, p += 3) {
        p[0] = static_cast<std::uint8_t>(in[x]);
        p[1] = static_cast<std::uint8_t>(in[x] >> 8);
        p[2] = static_cast<std::uint8_t>(in[x] >> 16);
      }
      continue;
    }
    for (LONG x = 0; x < width_; ++x) SetRgb(x, y, in[x] & 0xFFFFFF);
  }
}

// Everything is read from bytes through the little-endian readers. Every failure calls Clear, so
// the Dib is empty afterwards.
bool Dib::LoadPacked(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits, std::size_t bitsSize,
                     std::string* error) {
  Clear();
  if (!info || infoSize < 12) return SetError(error, "bitmap header missing"), false;
  // 12 is the core header. 40 and larger are info headers, and sizes in between are refused.
  // Requiring headerSize <= infoSize guarantees the 40 bytes read below are present.
  std::uint32_t headerSize = ReadLe32(info);
  if (headerSize > infoSize || (headerSize != 12 && headerSize < 40))
    return SetError(error, "bitmap header size out of range"), false;
  LONG width, height;
  int bpp;
  std::uint32_t compression = BI_RGB, colorsUsed = 0;
  std::size_t entrySize = 4;
  if (headerSize == 12) {
    width = ReadLe16(info + 4);
    // In the core header the width is unsigned 16-bit and the height is signed 16-bit, through the
    // cast.
    height = static_cast<std::int16_t>(ReadLe16(info + 6));
    bpp = ReadLe16(info + 10);
    entrySize = 3;
  } else {
    width = static_cast<LONG>(ReadLe32(info + 4));
    height = static_cast<LONG>(ReadLe32(info + 8));
    bpp = ReadLe16(info + 14);
    compression = ReadLe32(info + 16);
    colorsUsed = ReadLe32(info + 32);
  }
  bool topDown = height < 0;
  // INT32_MIN is refused before the negation below, which would overflow on it.
  if (height == INT32_MIN || width <= 0 || height == 0) return SetError(error, "bitmap size out of range"), false;
  if (topDown) height = -height;
  if (width > kMaxDibSide || height > kMaxDibSide || static_cast<std::int64_t>(width) * height > kMaxDibPixels)
    return SetError(error, "bitmap too large"), false;
  // The JPEG branch comes before the compression test, which would refuse it.
  if (compression == BI_JPEG && headerSize >= 40) return LoadJpeg(width, height, topDown, bits, bitsSize, error);
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    return SetError(error, "bitmap compression not supported"), false;

  std::size_t tableOffset = headerSize;
  // Start as the 5-5-5 layout for 16 bits, replaced by 8-8-8 for 32 bits; BI_BITFIELDS overrides
  // both.
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (compression == BI_BITFIELDS) {
    // Version 4 and 5 headers hold the masks inside; the 40-byte header has them after it.
    std::size_t at = headerSize >= 52 ? 40 : headerSize;
    if (at + 12 > infoSize) return SetError(error, "bitmap bit fields missing"), false;
    for (int i = 0; i < 3; ++i) masks[i] = ReadLe32(info + at + 4 * i);
    if (headerSize < 52) tableOffset += 12;
  }
  int storeBpp = bpp;
  if (!SupportedBitCount(bpp)) return SetError(error, "bitmap bit count not supported"), false;
  if (!Create(width, height, storeBpp)) return SetError(error, "bitmap too large"), false;
  // The colour count comes from biClrUsed, capped at 2^bpp, and entries past it stay black.
  // Core-header entries are 3 bytes, info-header entries 4; the fourth byte is ignored.
  if (bpp <= 8) {
    std::size_t maxEntries = std::size_t{1} << bpp;
    std::size_t entries = colorsUsed ? colorsUsed : maxEntries;
    if (entries > maxEntries) entries = maxEntries;
    if (tableOffset + entries * entrySize > infoSize) {
      Clear();
      return SetError(error, "bitmap colour table truncated"), false;
    }
    palette_.assign(maxEntries, RGBQUAD{});
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = info + tableOffset + i * entrySize;
      palette_[i] = {e[0], e[1], e[2], 0};
    }
  }
  std::size_t sourceStride = StrideFor(width, bpp);
  // Compares by division, so a huge stride times height cannot overflow. sourceStride is never 0
  // here because width and bpp are at least 1.
  if (!bits || bitsSize / sourceStride < static_cast<std::size_t>(height)) {
    Clear();
    return SetError(error, "bitmap bits truncated"), false;
  }
  // With standard masks the stored layout equals the source's, and stride_ equals sourceStride, so
  // rows are copied as bytes.
  bool standardMasks = compression == BI_RGB ||
                       (bpp == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x1F) ||
                       (bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
  MaskChannel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (LONG y = 0; y < height; ++y) {
    // Bottom-up sources are read from the last row back, so the stored rows end up top-down.
    const std::uint8_t* source = bits + sourceStride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    if (standardMasks) {
      std::memcpy(Row(y), source, stride_);
      continue;
    }
    for (LONG x = 0; x < width; ++x) {
      std::uint32_t v = bpp == 16 ? ReadLe16(source + x * 2) : ReadLe32(source + x * 4);
      // Other masks are decoded per channel. A 5-6-5 word is read with masks 0xF800, 0x07E0 and
      // 0x001F, then stored by SetRgb as 5-5-5, since the stored depth is still 16.
      SetRgb(x, y, (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v));
    }
  }
  return true;
}

bool Dib::LoadJpeg(LONG width, LONG height, bool topDown, const std::uint8_t* bits, std::size_t bitsSize,
                   std::string* error) {
  // JPEG data holds its rows top-down whatever the header's sign says.
  if (topDown) return SetError(error, "bitmap JPEG height negative"), false;
  // DecodeJpeg fills this Dib; the header's size is then compared with the decoded one.
  if (!DecodeJpeg(bits, bitsSize, *this, error)) return false;
  if (width_ != width || height_ != height) {
    Clear();
    return SetError(error, "bitmap JPEG size differs from its header"), false;
  }
  return true;
}

// The header is built in a local and copied into the front of info, with the palette copied after
// byte 40. A targetBpp that differs from the stored depth is written as 3 bytes per pixel at a
// step of bpp/8.
void Dib::SavePacked(std::vector<std::uint8_t>& info, std::vector<std::uint8_t>& bits, int targetBpp) const {
  int bpp = targetBpp ? targetBpp : bpp_;
  BITMAPINFOHEADER h;
  h.biWidth = width_;
  h.biHeight = height_;
  h.biBitCount = static_cast<WORD>(bpp);
  h.biCompression = BI_RGB;
  std::size_t stride = StrideFor(width_, bpp);
  h.biSizeImage = static_cast<DWORD>(stride * height_);
  h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;  // 96 dpi
  // A colour table is written only for indexed output, and biClrUsed gives its exact length.
  std::size_t paletteEntries = bpp <= 8 ? palette_.size() : 0;
  h.biClrUsed = static_cast<DWORD>(paletteEntries);
  info.resize(sizeof h + paletteEntries * 4);
  std::memcpy(info.data(), &h, sizeof h);
  for (std::size_t i = 0; i < paletteEntries; ++i) std::memcpy(info.data() + 40 + i * 4, &palette_[i], 4);
  bits.assign(stride * height_, 0);
  if (bits.empty()) return;  // no pixels (a width of 0)
  for (LONG y = 0; y < height_; ++y) {
    // Stored row y goes to output row height_-1-y, because the packed form is bottom-up.
    std::uint8_t* out = bits.data() + stride * static_cast<std::size_t>(height_ - 1 - y);
    if (bpp == bpp_) {
      std::memcpy(out, Row(y), stride);
      continue;
    }
    // Pixels are written as blue, green, red. At 32 bits the fourth byte stays 0 from the assign
    // above.
    for (LONG x = 0; x < width_; ++x) {
      std::uint32_t rgb = GetRgb(x, y);
      std::uint8_t* p = out + x * (bpp / 8);
      p[0] = static_cast<std::uint8_t>(rgb);
      p[1] = static_cast<std::uint8_t>(rgb >> 8);
      p[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
  }
}

}  // namespace qf
