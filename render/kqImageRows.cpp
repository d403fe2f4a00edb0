#include "render/kqImageRows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/gdi/JpegDib.h"
#include "platform/rtl/Exceptions.h"
#include "platform/zlib/ZLibStreams.h"

namespace {

// Decoded bytes, read in order.
class TkqByteSource {
 public:
  virtual ~TkqByteSource() = default;
  // Up to `count` bytes into `out`; fewer only at the end of the data.
  virtual std::size_t Read(std::uint8_t* out, std::size_t count) = 0;
};

// Bytes in memory, kept alive by `owned` when they are the rows' own.
class TkqMemoryBytes : public TkqByteSource {
 public:
  TkqMemoryBytes(std::string_view data, std::unique_ptr<qf::TMemoryStream> owned = nullptr)
      : owned_(std::move(owned)), data_(data) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    const std::size_t n = std::min(count, data_.size() - at_);
    if (n) std::memcpy(out, data_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::unique_ptr<qf::TMemoryStream> owned_;
  std::string_view data_;
  std::size_t at_ = 0;
};

// zlib data inflated as it is read: damaged data raises the zlib streams'
// error, data cut short ends where it was cut.
class TkqInflatedBytes : public TkqByteSource {
 public:
  TkqInflatedBytes(qf::TMemoryStream& source, std::unique_ptr<qf::TMemoryStream> owned)
      : owned_(std::move(owned)), inflater_((source.SetPosition(0), source)) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    return static_cast<std::size_t>(inflater_.Read(out, static_cast<std::int64_t>(count)));
  }

 private:
  std::unique_ptr<qf::TMemoryStream> owned_;
  qf::TDecompressionStream inflater_;
};

// Bytes whose rows went through a predictor, each row undone as it is read;
// a final short row gives the bytes it has.
class TkqPredictedBytes : public TkqByteSource {
 public:
  TkqPredictedBytes(std::unique_ptr<TkqByteSource> in, const TkqDecodeParams& params)
      : in_(std::move(in)), params_(params), png_(params.Predictor >= 10) {
    const auto rowBytes = static_cast<std::size_t>(PredictorRowBytes(params));
    row_.assign(rowBytes, 0);
    above_.assign(rowBytes, 0);
  }
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    std::size_t done = 0;
    while (done < count) {
      if (at_ == size_ && !NextRow()) break;
      const std::size_t n = std::min(count - done, size_ - at_);
      std::memcpy(out + done, row_.data() + at_, n);
      at_ += n;
      done += n;
    }
    return done;
  }

 private:
  bool NextRow() {
    if (png_) {
      std::uint8_t tag = 0;
      if (in_->Read(&tag, 1) == 0) return false;
      std::swap(row_, above_);
      size_ = in_->Read(row_.data(), row_.size());
      UndoPNGRow(tag, row_.data(), above_.data(), size_,
                 static_cast<std::size_t>((params_.Colors * params_.BitsPerComponent + 7) / 8));
    } else {
      size_ = in_->Read(row_.data(), row_.size());
      const std::string undone = UndoTIFFPredictor(std::string_view(reinterpret_cast<const char*>(row_.data()), size_),
                                                   params_.Columns, params_.Colors, params_.BitsPerComponent);
      std::memcpy(row_.data(), undone.data(), size_);
    }
    at_ = 0;
    return size_ > 0;
  }

  std::unique_ptr<TkqByteSource> in_;
  TkqDecodeParams params_;
  bool png_;
  std::vector<std::uint8_t> row_, above_;  // the row being read, the one before (PNG)
  std::size_t size_ = 0, at_ = 0;
};

class TkqByteRows : public TkqSampleRows {
 public:
  TkqByteRows(std::unique_ptr<TkqByteSource> source, std::size_t rowBytes)
      : TkqSampleRows(rowBytes), source_(std::move(source)) {}

 protected:
  bool Fill(std::uint8_t* row) override { return source_->Read(row, RowBytes()) == RowBytes(); }

 private:
  std::unique_ptr<TkqByteSource> source_;
};

// Rows of one continuous bit stream.
class TkqBitRows : public TkqSampleRows {
 public:
  TkqBitRows(std::string_view data, std::size_t rowBytes, std::uint64_t rowBits)
      : TkqSampleRows(rowBytes), data_(data), rowBits_(rowBits) {}

 protected:
  bool Fill(std::uint8_t* row) override {
    const std::uint64_t first = next_ * rowBits_;
    if (first + rowBits_ > std::uint64_t{data_.size()} * 8) return false;
    ++next_;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data_.data());
    std::memset(row, 0, RowBytes());
    for (std::uint64_t i = 0; i < rowBits_; ++i) {
      const std::uint64_t bit = first + i;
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
  TkqJpegRows(std::unique_ptr<qf::JpegRowReader> reader)
      : TkqSampleRows(static_cast<std::size_t>(reader->Width()) * static_cast<std::size_t>(reader->Components())),
        reader_(std::move(reader)) {}

 protected:
  bool Fill(std::uint8_t* row) override {
    std::string error;
    if (reader_->ReadRow(row, &error)) return true;
    if (!error.empty()) throw qf::Exception("JPEG data does not decode: " + error);
    return false;
  }

 private:
  std::unique_ptr<qf::JpegRowReader> reader_;
};

std::string_view View(qf::TMemoryStream& stream) {
  return {reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size())};
}

}  // namespace

std::unique_ptr<TkqSampleRows> kqMemoryRows(std::string_view data, std::size_t rowBytes, std::uint64_t rowBits) {
  if (rowBits != 0 && rowBits % 8 != 0) return std::make_unique<TkqBitRows>(data, rowBytes, rowBits);
  return std::make_unique<TkqByteRows>(std::make_unique<TkqMemoryBytes>(data), rowBytes);
}

std::unique_ptr<TkqSampleRows> kqStreamRows(qf::TMemoryStream& data, const TkqDecodeFilters& filters,
                                            const std::vector<TkqDecodeParams>& params, std::size_t rowBytes,
                                            std::int64_t limit) {
  std::unique_ptr<TkqByteSource> source;
  if (filters.empty()) {
    source = std::make_unique<TkqMemoryBytes>(View(data));
  } else if (filters.back() == ftFlateDecode) {
    const std::size_t last = filters.size() - 1;
    std::unique_ptr<qf::TMemoryStream> before;
    if (last > 0) {
      before =
          DecodeStream(data, TkqDecodeFilters(filters.begin(), filters.begin() + static_cast<std::ptrdiff_t>(last)),
                       std::vector<TkqDecodeParams>(
                           params.begin(), params.begin() + static_cast<std::ptrdiff_t>(std::min(last, params.size()))),
                       limit);
    }
    qf::TMemoryStream& compressed = before ? *before : data;
    source = std::make_unique<TkqInflatedBytes>(compressed, std::move(before));
    const TkqDecodeParams lastParams = last < params.size() ? params[last] : TkqDecodeParams();
    if (lastParams.Predictor == 2 || lastParams.Predictor >= 10)
      source = std::make_unique<TkqPredictedBytes>(std::move(source), lastParams);
  } else {
    std::unique_ptr<qf::TMemoryStream> decoded = DecodeStream(data, filters, params, limit);
    const std::string_view view = View(*decoded);
    source = std::make_unique<TkqMemoryBytes>(view, std::move(decoded));
  }
  return std::make_unique<TkqByteRows>(std::move(source), rowBytes);
}

std::unique_ptr<TkqSampleRows> kqJpegRows(std::string_view data, int minWidth, int minHeight, int& width, int& height,
                                          int& components) {
  auto reader = std::make_unique<qf::JpegRowReader>();
  if (!reader->Open(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), minWidth, minHeight, nullptr))
    return nullptr;
  width = static_cast<int>(reader->Width());
  height = static_cast<int>(reader->Height());
  components = reader->Components();
  return std::make_unique<TkqJpegRows>(std::move(reader));
}
