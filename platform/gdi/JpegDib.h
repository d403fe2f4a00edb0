#pragma once
// JPEG data to and from DIBs, on libjpeg's version 62 interface (Debian's
// libjpeg62-turbo). Decoding takes baseline, progressive, grayscale, CMYK and
// the inverted CMYK that Adobe applications write; it gives 24-bit DIBs.
// Metafile records that carry JPEG data (BI_JPEG) and TJPEGImage both decode
// here, so a picture shows the same wherever it is decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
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

// A JPEG picture decoded a row at a time, scaled by libjpeg to 1/1, 1/2,
// 1/4 or 1/8 of its size: a large photograph read for a small place is
// never held whole. Rows are RGB (gray pictures gray), CMYK turned as
// DecodeJpeg turns it.
class JpegRowReader {
 public:
  JpegRowReader();
  ~JpegRowReader();
  JpegRowReader(const JpegRowReader&) = delete;
  JpegRowReader& operator=(const JpegRowReader&) = delete;

  // Reads the header and starts decoding at the smallest of the scales that
  // still gives at least `minWidth` x `minHeight` pixels (the picture's own
  // size if it is smaller). False, with libjpeg's message, when the data is
  // no JPEG picture within the picture limits.
  bool Open(const std::uint8_t* data, std::size_t size, LONG minWidth, LONG minHeight, std::string* error);
  // The scaled picture.
  LONG Width() const;
  LONG Height() const;
  int Components() const;  // of each row's pixels: 1 or 3
  // The next row (Width() x Components() bytes) into `out`; false at the
  // end, or with libjpeg's message when the data fails to decode.
  bool ReadRow(std::uint8_t* out, std::string* error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qf
