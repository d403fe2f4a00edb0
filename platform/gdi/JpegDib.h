#pragma once
// JPEG data to and from DIBs, on libjpeg's version 62 interface (Debian's
// libjpeg62-turbo). Decoding takes baseline, progressive, grayscale, CMYK and
// the inverted CMYK that Adobe applications write; it gives 24-bit DIBs.
// Metafile records that carry JPEG data (BI_JPEG) and TJPEGImage both decode
// here, so a picture shows the same wherever it is decoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"

namespace qf {

// What a JPEG's header says of its picture.
struct JpegInfo {
  LONG width = 0, height = 0;
  int components = 0;  // 1 gray, 3 colour, 4 CMYK
};

// Reads the header only, without decoding the picture; false when the data
// does not start as a JPEG picture within the picture limits.
bool ReadJpegInfo(const std::uint8_t* data, std::size_t size, JpegInfo& info);
// The picture as a 24-bit DIB; on failure false, with libjpeg's message in `error`.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Dib& dib, std::string* error);
// The DIB (of any depth, its rows expanded to RGB one at a time) compressed
// at `quality` (1..100), in gray when `grayscale`; at least `minimumRows`
// rows are written, the last one repeated.
bool EncodeJpeg(const Dib& pixels, int quality, bool grayscale, std::vector<std::uint8_t>& out, std::string* error,
                LONG minimumRows = 0);

}  // namespace qf
