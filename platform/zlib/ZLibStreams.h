#pragma once
// Streams that compress into, or decompress from, another stream through
// zlib (the zlib format: header, deflate data, Adler-32 checksum).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace qf {

QF_DECLARE_EXCEPTION(EZLibError, Exception);
QF_DECLARE_EXCEPTION(ECompressionError, EZLibError);
QF_DECLARE_EXCEPTION(EDecompressionError, EZLibError);

inline constexpr const char* SInvalidZStreamOperation = "Invalid ZStream operation!";

// The four compression steps and the zlib levels they stand for: 0, 1,
// zlib's default (-1) and 9. Scoped: the colour constants clNone and
// clDefault share the namespace.
// (GCC's -Wshadow takes scoped enumerators for a shadowing of those.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class TCompressionLevel { clNone, clFastest, clDefault, clMax };
#pragma GCC diagnostic pop
int ZLibLevel(TCompressionLevel level);

// Shared state of both directions: the borrowed other stream and zlib's
// stream record.
class TCustomZLibStream : public TStream {
 public:
  ~TCustomZLibStream() override;
  TCustomZLibStream(const TCustomZLibStream&) = delete;
  TCustomZLibStream& operator=(const TCustomZLibStream&) = delete;

 protected:
  explicit TCustomZLibStream(TStream& other);

  struct ZState;  // z_stream, kept out of this header
  TStream& other_;
  std::unique_ptr<ZState> z_;
  std::vector<std::uint8_t> buffer_;  // 64 KB of output (compressing) or input (decompressing)
};

// Write-only: every byte written is deflated into `dest`, through a 64 KB
// output buffer. Finish() writes the rest of the data and the checksum; the
// destructor finishes a stream that was not finished, but can then report no
// error, so callers that care about write errors call Finish() themselves.
// Reading, and seeking anywhere but to the current position, raise
// ECompressionError "Invalid ZStream operation!".
class TCompressionStream : public TCustomZLibStream {
 public:
  TCompressionStream(TCompressionLevel level, TStream& dest);
  ~TCompressionStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  // Seek(0, soCurrent) answers the number of bytes written so far.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void Finish();
  // Compressed size over uncompressed size, in percent (0 before any input).
  double CompressionRate() const;

 private:
  void FlushOutput();
  bool finished_ = false;
};

// Read-only: inflates the zlib data that `source` holds from its position at
// creation, through a 64 KB input buffer. When the source ends before zlib's
// end of stream (a stream cut short), reads give the bytes inflated so far and
// then 0; damaged data raises EDecompressionError with zlib's message.
// The position moves only forward (seeking forward reads and drops bytes) or
// back to 0, which starts inflating again from the source's first byte. Any
// other seek, and every write, raises EDecompressionError
// "Invalid ZStream operation!".
class TDecompressionStream : public TCustomZLibStream {
 public:
  explicit TDecompressionStream(TStream& source);
  ~TDecompressionStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  // True once zlib reported the end of its stream.
  bool Finished() const { return ended_; }

 private:
  void Reset();
  std::int64_t sourceStart_;
  bool ended_ = false;
  bool sourceDone_ = false;
};

}  // namespace qf
