#pragma once
// An image's samples a row at a time, as its filters give them. A large
// image is read while it is averaged down, never held whole: a small file
// can hold a picture of a hundred million samples, and a page needs at most
// a few million pixels of it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "pdf/kqFilters.h"

class TkqPDFStreamObject;
class TkqPDFObjectStore;

class TkqSampleRows {
 public:
  explicit TkqSampleRows(std::size_t rowBytes) : row_(rowBytes) {}
  virtual ~TkqSampleRows() = default;
  TkqSampleRows(const TkqSampleRows&) = delete;
  TkqSampleRows& operator=(const TkqSampleRows&) = delete;

  // Bytes of a row: every row starts on a byte.
  std::size_t RowBytes() const { return row_.size(); }
  // The next whole row, valid until the next call; null once the data holds
  // no more (a part of a row at its end is not a row).
  const std::uint8_t* Next() {
    started_ = true;
    return Fill(row_.data()) ? row_.data() : nullptr;
  }
  // Whether a row was asked for.
  bool Started() const { return started_; }

 protected:
  // Writes the next row into `row`; false at the end of the data.
  virtual bool Fill(std::uint8_t* row) = 0;

 private:
  std::vector<std::uint8_t> row_;
  bool started_ = false;
};

// Rows of samples held in memory (not copied: `data` outlives the rows):
// each `rowBytes` bytes, or with `rowBits` non-zero one continuous bit
// stream with a new row every `rowBits` bits (Group 4 output), each row
// given on a byte of its own.
std::unique_ptr<TkqSampleRows> kqMemoryRows(std::string_view data, std::size_t rowBytes, std::uint64_t rowBits = 0);

// Rows of a stream object's data decoded through its filters as they are
// asked for (each stage reading the one under it only as far as needed), no
// stage giving more than `limit` bytes. The stream outlives the rows.
std::unique_ptr<TkqSampleRows> kqStreamRows(const TkqPDFStreamObject& stream, const TkqPDFObjectStore* store,
                                            std::size_t rowBytes, std::int64_t limit);

// Rows of JPEG data decoded by libjpeg at the smallest of its scales that
// keeps at least `minWidth` x `minHeight` pixels: 8-bit RGB samples (gray
// for a gray picture), CMYK turned into RGB. Nil when the data is no JPEG
// picture; `width`, `height` and `components` tell the rows. A decoding
// error while reading raises the general exception with libjpeg's message.
std::unique_ptr<TkqSampleRows> kqJpegRows(std::string_view data, int minWidth, int minHeight, int& width, int& height,
                                          int& components);
