#include "pdf/kqFilterStreams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "pdf/kqPDFTypes.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/Format.h"

namespace {

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void Fail(const char* message) { throw qf::Exception(message); }

bool IsBlank(int c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

// The bytes of a stage's source, taken a buffer at a time, for the decoders
// that work byte by byte.
class TkqInput {
 public:
  explicit TkqInput(qf::TStream& source) : source_(source) {}

  // The next byte, or -1 at the end of the data.
  int Next() {
    if (at_ == end_ && !Fill()) return -1;
    return buffer_[at_++];
  }
  // The next byte without taking it, or -1.
  int Peek() {
    if (at_ == end_ && !Fill()) return -1;
    return buffer_[at_];
  }

 private:
  bool Fill() {
    if (done_) return false;
    if (buffer_.empty()) buffer_.resize(kBufferSize);
    at_ = 0;
    end_ = static_cast<std::size_t>(std::max<std::int64_t>(0, source_.Read(buffer_.data(), kBufferSize)));
    done_ = end_ == 0;
    return !done_;
  }

  static constexpr std::int64_t kBufferSize = 64 * 1024;
  qf::TStream& source_;
  std::vector<std::uint8_t> buffer_;
  std::size_t at_ = 0, end_ = 0;
  bool done_ = false;
};

// Reads until `count` bytes are in or the source ends.
std::int64_t ReadUpTo(qf::TStream& source, std::uint8_t* buffer, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    const std::int64_t got = source.Read(buffer + done, count - done);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

// --- Raw bytes

class TkqBytesStream final : public TkqDecodingStream {
 public:
  TkqBytesStream(const std::uint8_t* data, std::int64_t size, std::int64_t limit)
      : TkqDecodingStream(limit), data_(data), size_(size) {}

 protected:
  std::int64_t Decode(std::uint8_t* buffer, std::int64_t count) override {
    const std::int64_t n = std::min(count, size_ - at_);
    if (n > 0) std::memcpy(buffer, data_ + at_, static_cast<std::size_t>(n));
    at_ += n;
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::int64_t size_;
  std::int64_t at_ = 0;
};

// --- Flate

class TkqInflateStream final : public TkqDecodingStream {
 public:
  TkqInflateStream(qf::TStream& source, std::int64_t limit) : TkqDecodingStream(limit), inflater_(source) {}

 protected:
  // zlib's end ends the data; so does the end of its input, a stream cut
  // short giving the bytes inflated before the cut.
  std::int64_t Decode(std::uint8_t* buffer, std::int64_t count) override { return inflater_.Read(buffer, count); }

 private:
  qf::TDecompressionStream inflater_;
};

// --- The decoders that work a byte at a time. Each keeps what one step gave
// beyond the reader's buffer for the next read.

class TkqByteDecoder : public TkqDecodingStream {
 public:
  TkqByteDecoder(qf::TStream& source, std::int64_t limit, bool lineEndsCut)
      : TkqDecodingStream(limit), input_(source), lineEndsCut_(lineEndsCut) {}

 protected:
  // Decodes the next piece of data into Pending; false at the end.
  virtual bool Step() = 0;

  std::int64_t Decode(std::uint8_t* buffer, std::int64_t count) final {
    std::int64_t done = 0;
    while (done < count) {
      if (pendingAt_ == pending_.size()) {
        pending_.clear();
        pendingAt_ = 0;
        if (ended_ || !Step()) {
          ended_ = true;
          break;
        }
        continue;
      }
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count - done, pending_.size() - pendingAt_));
      std::memcpy(buffer + done, pending_.data() + pendingAt_, n);
      pendingAt_ += n;
      done += static_cast<std::int64_t>(n);
    }
    return done;
  }

  // Reads to the end of the data after its end-of-data marker: only line
  // ends may follow it (none when lineEndsCut is clear), else `message`.
  void DrainAfterMarker(const char* message) {
    for (int c = input_.Next(); c >= 0; c = input_.Next()) {
      if (!lineEndsCut_ || !IsLineEnd(c)) Fail(message);
    }
  }

  TkqInput input_;
  const bool lineEndsCut_;
  std::string pending_;

 private:
  std::size_t pendingAt_ = 0;
  bool ended_ = false;
};

// Pairs of hex digits up to ">" or the end of the data; blanks are skipped
// and a lone last digit is completed with 0.
class TkqAsciiHexStream final : public TkqByteDecoder {
 public:
  using TkqByteDecoder::TkqByteDecoder;

 protected:
  bool Step() override {
    int high = -1;
    for (;;) {
      const int c = input_.Next();
      if (c < 0 || c == '>') {
        if (high < 0) return false;
        pending_ += static_cast<char>(high << 4);
        return true;
      }
      if (IsBlank(c)) continue;
      const int digit = kqHexDigitValue(static_cast<char>(c));
      if (digit < 0) Fail(SkqIllegalCharacter);
      if (high < 0) {
        high = digit;
        continue;
      }
      pending_ += static_cast<char>(high << 4 | digit);
      return true;
    }
  }
};

// Base-85 groups up to "~>", which must end the data.
class TkqAscii85Stream final : public TkqByteDecoder {
 public:
  using TkqByteDecoder::TkqByteDecoder;

 protected:
  bool Step() override {
    if (done_) return false;
    std::uint64_t value = 0;
    int count = 0;
    for (;;) {
      const int c = input_.Next();
      if (c < 0) Fail(SkqEndOfDataMarkerWrong);
      if (c == '~' && input_.Peek() == '>') {
        input_.Next();
        break;
      }
      if (IsBlank(c)) continue;
      if (c == 'z') {
        if (count != 0) Fail(SkqZAtWrongPosition);
        pending_.append(4, '\0');
        return true;
      }
      if (c < '!' || c > 'u') Fail(SkqIllegalCharacter);
      value = value * 85 + static_cast<std::uint64_t>(c - '!');
      if (++count == 5) {
        Emit(value, 4);
        return true;
      }
    }
    done_ = true;
    if (count == 1) Fail(SkqSingleFinalCharacter);
    if (lineEndsCut_) CheckEnding();
    if (count == 0) return false;
    // The encoder dropped characters of a group completed with zero bytes;
    // taking each missing digit as the highest one ("u") rounds the value up
    // so that the kept bytes come out exact, carries included.
    for (int i = count; i < 5; ++i) value = value * 85 + 84;
    Emit(value, count - 1);
    return true;
  }

 private:
  void Emit(std::uint64_t group, int bytes) {
    for (int i = 0; i < bytes; ++i) pending_ += static_cast<char>(group >> (24 - 8 * i));
  }

  // Decoding stops at the first "~>", but the data must end with one once
  // its trailing line ends are cut: the last two bytes before such a run
  // are kept as the rest is read.
  void CheckEnding() {
    char last[2] = {'~', '>'};
    int lineEnd = -1;  // the last byte of a run of line ends, which counts only when more follows
    for (int c = input_.Next(); c >= 0; c = input_.Next()) {
      if (IsLineEnd(c)) {
        lineEnd = c;
        continue;
      }
      last[0] = lineEnd >= 0 ? static_cast<char>(lineEnd) : last[1];
      last[1] = static_cast<char>(c);
      lineEnd = -1;
    }
    if (last[0] != '~' || last[1] != '>') Fail(SkqEndOfDataMarkerWrong);
  }

  bool done_ = false;
};

// Runs and literal blocks up to the byte 128, which must end the data.
class TkqRunLengthStream final : public TkqByteDecoder {
 public:
  using TkqByteDecoder::TkqByteDecoder;

 protected:
  bool Step() override {
    if (done_) return false;
    const int length = input_.Next();
    if (length < 0) Fail(SkqRLEEndOfDataMarkerWrong);
    if (length == 128) {
      done_ = true;
      DrainAfterMarker(SkqPrematureEndOfData);
      return false;
    }
    if (length < 128) {
      for (int i = 0; i <= length; ++i) {
        const int c = input_.Next();
        if (c < 0) Fail(SkqUnexpectedEndOfFile);
        pending_ += static_cast<char>(c);
      }
    } else {
      const int c = input_.Next();
      if (c < 0) Fail(SkqUnexpectedEndOfFile);
      pending_.append(static_cast<std::size_t>(257 - length), static_cast<char>(c));
    }
    // A block must leave room for the end-of-data byte.
    if (input_.Peek() < 0) Fail(SkqUnexpectedEndOfFile);
    return true;
  }

 private:
  bool done_ = false;
};

// Variable-width LZW codes of 9 to 12 bits, most significant bit first.
class TkqLZWStream final : public TkqByteDecoder {
 public:
  TkqLZWStream(qf::TStream& source, std::int64_t limit, int earlyChange)
      : TkqByteDecoder(source, limit, false), earlyChange_(earlyChange != 0) {
    table_.reserve(kMaxTableSize);
    ResetTable();
  }

 protected:
  bool Step() override {
    for (;;) {
      while (bitCount_ <= 16) {
        const int c = input_.Next();
        if (c < 0) break;
        bits_ = bits_ << 8 | static_cast<std::uint8_t>(c);
        bitCount_ += 8;
      }
      if (bitCount_ < width_) return false;
      const int code = static_cast<int>(bits_ >> (bitCount_ - width_)) & ((1 << width_) - 1);
      bitCount_ -= width_;
      bits_ &= (std::uint64_t{1} << bitCount_) - 1;
      if (code == kClearCode) {
        ResetTable();
        width_ = 9;
        previous_ = -1;
        continue;
      }
      if (code == kEndOfData) return false;
      return Entry(code);
    }
  }

 private:
  static constexpr int kClearCode = 256;
  static constexpr int kEndOfData = 257;
  static constexpr std::size_t kMaxTableSize = 4096;  // every 12-bit code
  static constexpr std::uint16_t kNoPrefix = 0xFFFF;

  // The code table: each entry is its prefix entry plus one last byte.
  struct TableEntry {
    std::uint16_t prefix;
    std::uint8_t last;
    std::uint8_t first;
    std::uint16_t length;
  };

  void ResetTable() {
    table_.resize(257);
    for (int i = 0; i < 256; ++i) {
      table_[static_cast<std::size_t>(i)] = {kNoPrefix, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 1};
    }
    // Code 256 is the clear code; its entry only keeps the places in line.
    table_[256] = {kNoPrefix, 0, 0, 1};
  }

  // The string of table entry `code` into Pending, then `extra` when given.
  void Append(int code, int extra) {
    const std::size_t length = table_[static_cast<std::size_t>(code)].length;
    pending_.resize(length + (extra >= 0 ? 1 : 0));
    if (extra >= 0) pending_[length] = static_cast<char>(extra);
    // Entries are prefix chains: fill the string from its last byte back.
    for (std::size_t i = length; i-- > 0;) {
      const TableEntry& entry = table_[static_cast<std::size_t>(code)];
      pending_[i] = static_cast<char>(entry.last);
      code = entry.prefix;
    }
  }

  bool Entry(int code) {
    const std::size_t size = table_.size();
    std::uint8_t first;
    if (static_cast<std::size_t>(code) < size) {
      first = table_[static_cast<std::size_t>(code)].first;
      Append(code, -1);
    } else if (static_cast<std::size_t>(code) == size && previous_ >= 0) {
      // The code the encoder made from the previous string and its own first byte.
      first = table_[static_cast<std::size_t>(previous_)].first;
      Append(previous_, first);
    } else {
      // A code the table cannot have made: the data is damaged; what was
      // decoded so far stands.
      return false;
    }
    if (size < kMaxTableSize) {
      if (previous_ >= 0) {
        const TableEntry& before = table_[static_cast<std::size_t>(previous_)];
        table_.push_back({static_cast<std::uint16_t>(previous_), first, before.first,
                          static_cast<std::uint16_t>(before.length + 1)});
      } else {
        // The first code after a clear fills place 257, so that the next
        // entry lands on 258 as in the encoder's table.
        table_.push_back({kNoPrefix, first, first, 1});
      }
    }
    previous_ = code;
    if (width_ < 12 && table_.size() + (earlyChange_ ? 1u : 0u) >= (std::size_t{1} << width_)) ++width_;
    return true;
  }

  const bool earlyChange_;
  std::vector<TableEntry> table_;
  int width_ = 9;
  int previous_ = -1;  // no previous code: the start, or just after a clear
  std::uint64_t bits_ = 0;
  int bitCount_ = 0;
};

// --- Predictors

// A stage that decodes a row at a time and hands it out as it is read.
class TkqRowStream : public TkqDecodingStream {
 protected:
  TkqRowStream(qf::TStream& source, std::int64_t limit) : TkqDecodingStream(limit), source_(source) {}

  // Decodes the next row; false at the end of the data.
  virtual bool NextRow() = 0;
  // The row NextRow decoded, handed out from its start.
  void SetRow(const std::uint8_t* row, std::size_t length) {
    row_ = row;
    rowAt_ = 0;
    rowLength_ = length;
  }

  std::int64_t Decode(std::uint8_t* buffer, std::int64_t count) final {
    std::int64_t done = 0;
    while (done < count) {
      if (rowAt_ == rowLength_ && !NextRow()) break;
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count - done, rowLength_ - rowAt_));
      std::memcpy(buffer + done, row_ + rowAt_, n);
      rowAt_ += n;
      done += static_cast<std::int64_t>(n);
    }
    return done;
  }

  qf::TStream& source_;

 private:
  const std::uint8_t* row_ = nullptr;
  std::size_t rowAt_ = 0, rowLength_ = 0;
};

// Rows of a tag byte and `columns` bytes, each byte predicted from the byte
// `bytesPerPixel` before it, the byte above and the byte above that one.
class TkqPNGPredictorStream final : public TkqRowStream {
 public:
  TkqPNGPredictorStream(qf::TStream& source, std::int64_t columns, int bytesPerPixel, std::int64_t limit)
      : TkqRowStream(source, limit) {
    // 64 bytes: 32 colours of 16 bits.
    if (columns < 1 || columns > kqMaxPredictorColumns || bytesPerPixel < 1 || bytesPerPixel > 64) {
      throw qf::Exception(qf::Format(SkqInvalidPredictorColumns, {columns}));
    }
    bpp_ = static_cast<std::size_t>(bytesPerPixel);
    raw_.resize(static_cast<std::size_t>(columns) + 1);
    above_.assign(static_cast<std::size_t>(columns), 0);
    row_.assign(static_cast<std::size_t>(columns), 0);
  }

 private:
  // The next decoded row into above_ (the row the next one is predicted
  // from); a final short row decodes the bytes it has.
  bool NextRow() override {
    const auto got = static_cast<std::size_t>(ReadUpTo(source_, raw_.data(), static_cast<std::int64_t>(raw_.size())));
    if (got == 0) return false;
    const std::uint8_t tag = raw_[0];
    if (tag > 4) throw EImproperPNGAlgorithm(SkqImproperPNGAlgorithm);
    const std::size_t n = got - 1;
    for (std::size_t j = 0; j < n; ++j) {
      const std::uint8_t left = j >= bpp_ ? row_[j - bpp_] : 0;
      const std::uint8_t aboveLeft = j >= bpp_ ? above_[j - bpp_] : 0;
      std::uint8_t predicted = 0;
      switch (tag) {
        case 1: predicted = left; break;
        case 2: predicted = above_[j]; break;
        case 3: predicted = static_cast<std::uint8_t>((left + above_[j]) / 2); break;
        case 4: predicted = PaethPredictor(left, above_[j], aboveLeft); break;
        default: break;
      }
      row_[j] = static_cast<std::uint8_t>(raw_[j + 1] + predicted);
    }
    std::swap(above_, row_);
    SetRow(above_.data(), n);
    return true;
  }

  std::size_t bpp_ = 1;
  std::vector<std::uint8_t> raw_, above_, row_;
};

// TIFF predictor 2: each sample the difference to the same sample of the
// pixel before, rows starting on a byte.
class TkqTIFFPredictorStream final : public TkqRowStream {
 public:
  TkqTIFFPredictorStream(qf::TStream& source, std::int64_t rowBytes, std::int64_t columns, int colors, int bits,
                         std::int64_t limit)
      : TkqRowStream(source, limit),
        samplesPerRow_(static_cast<std::size_t>(columns * colors)),
        colors_(static_cast<std::size_t>(colors)),
        bits_(bits) {
    row_.resize(static_cast<std::size_t>(rowBytes));
  }

 private:
  bool NextRow() override {
    const auto n = static_cast<std::size_t>(ReadUpTo(source_, row_.data(), static_cast<std::int64_t>(row_.size())));
    if (n == 0) return false;
    std::uint8_t* row = row_.data();
    const std::size_t c = colors_;
    if (bits_ == 8) {
      for (std::size_t j = c; j < n; ++j) row[j] = static_cast<std::uint8_t>(row[j] + row[j - c]);
    } else if (bits_ == 16) {
      for (std::size_t j = 2 * c; j + 1 < n; j += 2) {
        const unsigned sum = (row[j] << 8 | row[j + 1]) + (row[j - 2 * c] << 8 | row[j + 1 - 2 * c]);
        row[j] = static_cast<std::uint8_t>(sum >> 8);
        row[j + 1] = static_cast<std::uint8_t>(sum);
      }
    } else {
      // Samples of 1, 2 or 4 bits, most significant first, never across a byte.
      const auto bits = static_cast<std::size_t>(bits_);
      const unsigned mask = (1u << bits) - 1;
      auto shiftOf = [&](std::size_t i) { return 8 - bits - i * bits % 8; };
      auto get = [&](std::size_t i) { return row[i * bits / 8] >> shiftOf(i) & mask; };
      const std::size_t samples = std::min(samplesPerRow_, n * 8 / bits);
      for (std::size_t i = c; i < samples; ++i) {
        const unsigned value = (get(i) + get(i - c)) & mask;
        std::uint8_t& byte = row[i * bits / 8];
        byte = static_cast<std::uint8_t>((byte & ~(mask << shiftOf(i))) | value << shiftOf(i));
      }
    }
    SetRow(row, n);
    return true;
  }

  std::size_t samplesPerRow_, colors_;
  int bits_;
  std::vector<std::uint8_t> row_;
};

void CheckSampleLayout(int colors, int bitsPerComponent) {
  const bool bitsValid = bitsPerComponent == 1 || bitsPerComponent == 2 || bitsPerComponent == 4 ||
                         bitsPerComponent == 8 || bitsPerComponent == 16;
  if (colors < 1 || colors > 32 || !bitsValid) {
    throw qf::Exception(qf::Format(SkqInvalidPredictorParams, {colors, bitsPerComponent}));
  }
}

// Bytes of one row of `columns` pixels, checked as the PNG predictor checks
// its row length.
std::int64_t PredictorRowBytes(std::int64_t columns, int colors, int bitsPerComponent) {
  if (columns < 1 || columns > kqMaxPredictorColumns) {
    throw qf::Exception(qf::Format(SkqInvalidPredictorColumns, {columns}));
  }
  const std::int64_t rowBytes = (columns * colors * bitsPerComponent + 7) / 8;
  if (rowBytes > kqMaxPredictorColumns) throw qf::Exception(qf::Format(SkqInvalidPredictorColumns, {rowBytes}));
  return rowBytes;
}

}  // namespace

// --- TkqDecodingStream

std::int64_t TkqDecodingStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // One byte beyond the limit is asked for, so that reaching the limit is
  // told apart from passing it; it is never handed out.
  const std::int64_t room = limit_ - produced_;
  std::int64_t got;
  if (count <= room) {
    got = Decode(static_cast<std::uint8_t*>(buffer), count);
  } else {
    got = room > 0 ? Decode(static_cast<std::uint8_t*>(buffer), room) : 0;
    std::uint8_t probe;
    if (got == room && Decode(&probe, 1) > 0) {
      throw EDecodedStreamTooLarge(qf::Format(SkqDecodedStreamTooLarge, {limit_ / (1024 * 1024)}));
    }
  }
  produced_ += got;
  return got;
}

std::int64_t TkqDecodingStream::Write(const void*, std::int64_t) { throw qf::EReadError(SkqDecodedStreamReadOnly); }

std::int64_t TkqDecodingStream::Seek(std::int64_t offset, qf::TSeekOrigin origin) {
  std::int64_t target;
  if (origin == qf::soCurrent && offset >= 0) {
    target = produced_ + offset;
  } else if (origin == qf::soBeginning && offset >= produced_) {
    target = offset;
  } else {
    throw qf::EReadError(SkqDecodedStreamReadOnly);
  }
  std::uint8_t scratch[8192];
  while (produced_ < target) {
    if (Read(scratch, std::min<std::int64_t>(target - produced_, sizeof scratch)) <= 0) break;
  }
  return produced_;
}

// --- Opening stages

std::unique_ptr<TkqDecodingStream> OpenFilterStream(TkqDecodeFilter filter, qf::TStream& source,
                                                    const TkqDecodeParams& params, std::int64_t limit,
                                                    bool lineEndsCut) {
  switch (filter) {
    case ftASCIIHexDecode: return std::make_unique<TkqAsciiHexStream>(source, limit, lineEndsCut);
    case ftASCII85Decode: return std::make_unique<TkqAscii85Stream>(source, limit, lineEndsCut);
    case ftFlateDecode: return std::make_unique<TkqInflateStream>(source, limit);
    case ftRunLengthDecode: return std::make_unique<TkqRunLengthStream>(source, limit, lineEndsCut);
    case ftLZWDecode: return std::make_unique<TkqLZWStream>(source, limit, params.EarlyChange);
    case ftCCITTFaxDecode:
    case ftDCTDecode: return nullptr;
  }
  return nullptr;
}

std::unique_ptr<TkqDecodingStream> OpenPNGPredictorStream(qf::TStream& source, std::int64_t columns, int bytesPerPixel,
                                                          std::int64_t limit) {
  return std::make_unique<TkqPNGPredictorStream>(source, columns, bytesPerPixel, limit);
}

std::unique_ptr<TkqDecodingStream> OpenTIFFPredictorStream(qf::TStream& source, std::int64_t columns, int colors,
                                                           int bitsPerComponent, std::int64_t limit) {
  CheckSampleLayout(colors, bitsPerComponent);
  const std::int64_t rowBytes = PredictorRowBytes(columns, colors, bitsPerComponent);
  return std::make_unique<TkqTIFFPredictorStream>(source, rowBytes, columns, colors, bitsPerComponent, limit);
}

std::unique_ptr<TkqDecodingStream> OpenPredictorStream(qf::TStream& source, const TkqDecodeParams& params,
                                                       std::int64_t limit) {
  if (params.Predictor == 2) {
    return OpenTIFFPredictorStream(source, params.Columns, params.Colors, params.BitsPerComponent, limit);
  }
  if (params.Predictor < 10 || params.Predictor > 15) return nullptr;
  // PNG: every row carries its own tag, so /Predictor 10 to 15 decode alike.
  CheckSampleLayout(params.Colors, params.BitsPerComponent);
  const std::int64_t rowBytes = PredictorRowBytes(params.Columns, params.Colors, params.BitsPerComponent);
  return OpenPNGPredictorStream(source, rowBytes, (params.Colors * params.BitsPerComponent + 7) / 8, limit);
}

std::unique_ptr<TkqDecodingStream> OpenBytesStream(std::string_view data, std::int64_t limit) {
  return std::make_unique<TkqBytesStream>(reinterpret_cast<const std::uint8_t*>(data.data()),
                                          static_cast<std::int64_t>(data.size()), limit);
}

// --- Chains

TkqDecodedStream::TkqDecodedStream(qf::TStream& data, const TkqDecodeFilters& filters,
                                   const std::vector<TkqDecodeParams>& params, std::int64_t limit)
    : TkqDecodingStream(limit) {
  auto* memory = dynamic_cast<qf::TMemoryStream*>(&data);
  if (memory == nullptr) {
    copy_ = std::make_unique<qf::TMemoryStream>();
    copy_->LoadFromStream(data);
    memory = copy_.get();
  }
  const bool decodes = std::any_of(filters.begin(), filters.end(),
                                   [](TkqDecodeFilter f) { return f != ftDCTDecode && f != ftCCITTFaxDecode; });
  // The raw bytes are the file's own; only data that passes through as it
  // is counts against the limit.
  stages_.push_back(std::make_unique<TkqBytesStream>(memory->Memory(), memory->Size(), decodes ? kNoLimit : limit));
  const TkqDecodeParams defaults;
  for (std::size_t i = 0; i < filters.size(); ++i) {
    const TkqDecodeParams& stageParams = i < params.size() ? params[i] : defaults;
    std::unique_ptr<TkqDecodingStream> stage = OpenFilterStream(filters[i], *stages_.back(), stageParams, limit, true);
    if (!stage) continue;
    stages_.push_back(std::move(stage));
    // The predictors count after Flate and LZW stages only.
    if (filters[i] != ftFlateDecode && filters[i] != ftLZWDecode) continue;
    if (std::unique_ptr<TkqDecodingStream> predictor = OpenPredictorStream(*stages_.back(), stageParams, limit)) {
      stages_.push_back(std::move(predictor));
    }
  }
}

TkqDecodedStream::~TkqDecodedStream() {
  // Each stage reads the one before it: the last made goes first.
  while (!stages_.empty()) stages_.pop_back();
}

std::int64_t TkqDecodedStream::Decode(std::uint8_t* buffer, std::int64_t count) {
  if (!refusalHolder_) return stages_.back()->Read(buffer, count);
  try {
    return stages_.back()->Read(buffer, count);
  } catch (const EDecodedStreamTooLarge& e) {
    refusalHolder_->SetDecodeRefusal({e.Message(), Limit(), true});
    throw;
  } catch (const qf::Exception& e) {
    refusalHolder_->SetDecodeRefusal({e.Message(), kNoLimit, false});
    throw;
  }
}

// --- Stream objects

std::unique_ptr<TkqDecodedStream> OpenDecodedStream(qf::TStream& data, const TkqDecodeFilters& filters,
                                                    const std::vector<TkqDecodeParams>& params, std::int64_t limit) {
  return std::make_unique<TkqDecodedStream>(data, filters, params, limit);
}

std::unique_ptr<TkqDecodedStream> OpenDecodedStream(const TkqPDFStreamObject& stream, const TkqPDFObjectStore* store,
                                                    std::int64_t limit) {
  if (const TkqPDFStreamObject::TDecodeRefusal* refusal = stream.DecodeRefusal(); refusal && limit <= refusal->Limit) {
    if (refusal->TooLarge) throw EDecodedStreamTooLarge(refusal->Message);
    throw qf::Exception(refusal->Message);
  }
  const TkqPDFDictObject* dict = stream.Dict();
  const TkqDecodeFilters filters = GetDecodeFilters(dict->GetValueByName("/Filter"), store);
  auto decoded = std::make_unique<TkqDecodedStream>(
      *stream.Data(), filters, GetDecodeParams(dict->GetValueByName("/DecodeParms"), filters.size(), store), limit);
  decoded->refusalHolder_ = &stream;
  return decoded;
}

std::unique_ptr<qf::TMemoryStream> ReadDecoded(TkqDecodingStream& decoded, std::int64_t sizeHint) {
  // Read straight into the result's memory, which grows by doubling. The
  // first guess is four times the encoded size, a common ratio for page
  // content, so that most streams need one or two allocations; small ones
  // start at 16 KiB.
  auto output = std::make_unique<qf::TMemoryStream>();
  const std::int64_t firstGuess = std::max<std::int64_t>(16 * 1024, std::min<std::int64_t>(sizeHint, 1 << 24) * 4);
  const std::int64_t ceiling = decoded.Limit();
  std::int64_t used = 0;
  for (;;) {
    if (used == output->Size()) {
      const std::int64_t grown = std::min(ceiling, used == 0 ? firstGuess : used * 2);
      if (grown <= used) {
        // Full at the limit: a byte more raises the limit's error.
        std::uint8_t probe;
        decoded.Read(&probe, 1);
        break;
      }
      output->SetSize(grown);
    }
    const std::int64_t want = output->Size() - used;
    const std::int64_t got = decoded.Read(output->Memory() + used, want);
    used += got;
    if (got < want) break;
  }
  output->SetSize(used);
  output->SetPosition(0);
  return output;
}
