/*
 * Reads an image's sample rows one at a time from one of four sources: a decoded filter stream,
 * bytes in memory, a bit stream in memory, or a JPEG decoder. Each source class overrides Fill to
 * write exactly one row into the buffer that TkqSampleRows sizes at construction, and Next hands
 * that buffer out. The three factory functions at the end pick the source and give it to the
 * caller as a TkqSampleRows.
 */
#include "render/kqImageRows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "pdf/kqFilterStreams.h"
#include "platform/gdi/JpegDib.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Rows read from a stream of decoded bytes.
class TkqDecodedRows : public TkqSampleRows {
 public:
  TkqDecodedRows(std::unique_ptr<qf::TStream> source, std::size_t rowBytes)
      : TkqSampleRows(rowBytes), source_(std::move(source)) {}

 protected:
  bool Fill(std::uint8_t* row) override {
    // A short read, including a partial row at the end of the data, counts as the end of the rows.
    return source_->Read(row, static_cast<std::int64_t>(RowBytes())) == static_cast<std::int64_t>(RowBytes());
  }

 private:
  std::unique_ptr<qf::TStream> source_;
};

// Rows of bytes in memory.
class TkqByteRows : public TkqSampleRows {
 public:
  TkqByteRows(std::string_view data, std::size_t rowBytes) : TkqSampleRows(rowBytes), data_(data) {}

 protected:
  bool Fill(std::uint8_t* row) override {
    // This cannot underflow, because at_ only ever moves forward by whole rows that this check has
    // already allowed.
    if (data_.size() - at_ < RowBytes()) return false;
    std::memcpy(row, data_.data() + at_, RowBytes());
    at_ += RowBytes();
    return true;
  }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

// Rows of one continuous bit stream.
class TkqBitRows : public TkqSampleRows {
 public:
  TkqBitRows(std::string_view data, std::size_t rowBytes, std::uint64_t rowBits)
      : TkqSampleRows(rowBytes), data_(data), rowBits_(rowBits) {}

 protected:
  bool Fill(std::uint8_t* row) override {
    const std::uint64_t first = next_ * rowBits_;
    // Row n starts at bit n*rowBits_ and must end inside the data. With rowBits_ 10 and 3 bytes
    // (24 bits), row 1 ends at bit 20 and is read, but row 2 would end at bit 30 and gives the end
    // of the rows.
    if (first + rowBits_ > std::uint64_t{data_.size()} * 8) return false;
    ++next_;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data_.data());
    // Clearing the row first leaves the bits past rowBits_ in the last byte as 0.
    std::memset(row, 0, RowBytes());
    for (std::uint64_t i = 0; i < rowBits_; ++i) {
      const std::uint64_t bit = first + i;
      // Bits are taken and written most significant first. Source bit 13 is in byte 1 at shift
      // 7-5=2.
      if ((bytes[bit >> 3] >> (7 - (bit & 7))) & 1) row[i >> 3] |= static_cast<std::uint8_t>(0x80 >> (i & 7));
    }
    return true;
  }

 private:
  std::string_view data_;
  std::uint64_t rowBits_;
  std::uint64_t next_ = 0;
};

class TkqJpegRows : public TkqSampleRows {
 public:
  // A row holds every component of every pixel, so an RGB picture 100 wide gives 300 bytes.
  TkqJpegRows(std::unique_ptr<qf::JpegRowReader> reader)
      : TkqSampleRows(static_cast<std::size_t>(reader->Width()) * static_cast<std::size_t>(reader->Components())),
        reader_(std::move(reader)) {}

 protected:
  bool Fill(std::uint8_t* row) override {
    std::string error;
    if (reader_->ReadRow(row, &error)) return true;
    // A false result with no message is the normal end of the rows; a false result with a message
    // means the data failed to decode.
    if (!error.empty()) throw qf::Exception("JPEG data does not decode: " + error);
    return false;
  }

 private:
  std::unique_ptr<qf::JpegRowReader> reader_;
};

}  // namespace

std::unique_ptr<TkqSampleRows> kqMemoryRows(std::string_view data, std::size_t rowBytes, std::uint64_t rowBits) {
  // A rowBits value that is a multiple of 8 already starts each row on a byte, so plain byte rows
  // are used for it.
  if (rowBits != 0 && rowBits % 8 != 0) return std::make_unique<TkqBitRows>(data, rowBytes, rowBits);
  return std::make_unique<TkqByteRows>(data, rowBytes);
}

std::unique_ptr<TkqSampleRows> kqStreamRows(const TkqPDFStreamObject& stream, const TkqPDFObjectStore* store,
                                            std::size_t rowBytes, std::int64_t limit) {
  return std::make_unique<TkqDecodedRows>(OpenDecodedStream(stream, store, limit), rowBytes);
}

std::unique_ptr<TkqSampleRows> kqJpegRows(std::string_view data, int minWidth, int minHeight, int& width, int& height,
                                          int& components) {
  auto reader = std::make_unique<qf::JpegRowReader>();
  // On failure, width, height and components are left as the caller had them.
  if (!reader->Open(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), minWidth, minHeight, nullptr))
    return nullptr;
  width = static_cast<int>(reader->Width());
  height = static_cast<int>(reader->Height());
  components = reader->Components();
  return std::make_unique<TkqJpegRows>(std::move(reader));
}
