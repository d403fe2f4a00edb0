/*
 * Wraps zlib to compress into, or decompress from, another TStream. TCompressionStream is
 * write-only: Write feeds deflate, output gathers in the 64 KiB buffer_ and goes to the
 * destination whenever it fills, and Finish or the destructor writes the end of the zlib stream.
 * TDecompressionStream is read-only: Read refills buffer_ from the source and inflates straight
 * into the caller's memory. Seek either reads forward and discards the data, or returns to the
 * start through Reset. Both classes reach the z_stream through ZState in the base class.
 */
#include "platform/zlib/ZLibStreams.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace qf {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// zlib counts in unsigned int; larger requests are served in slices.
constexpr std::int64_t kMaxSlice = std::numeric_limits<unsigned>::max() / 2;

// zlib's own message is preferred; without one, the code selects a fixed text.
std::string ZLibMessage(int code, const z_stream& z) {
  if (z.msg != nullptr) return z.msg;
  switch (code) {
    case Z_MEM_ERROR: return "insufficient memory";
    case Z_BUF_ERROR: return "buffer error";
    case Z_STREAM_ERROR: return "stream error";
    case Z_DATA_ERROR: return "data error";
    case Z_VERSION_ERROR: return "incompatible version";
    default: return "error " + std::to_string(code);
  }
}

}  // namespace

struct TCustomZLibStream::ZState {
  z_stream z{};
};

int ZLibLevel(TCompressionLevel level) {
  switch (level) {
    case TCompressionLevel::clNone: return Z_NO_COMPRESSION;
    case TCompressionLevel::clFastest: return Z_BEST_SPEED;
    case TCompressionLevel::clDefault: return Z_DEFAULT_COMPRESSION;
    case TCompressionLevel::clMax: return Z_BEST_COMPRESSION;
  }
  // Reached only for a value outside the enumeration.
  return Z_DEFAULT_COMPRESSION;
}

TCustomZLibStream::TCustomZLibStream(TStream& other)
    : other_(other), z_(std::make_unique<ZState>()), buffer_(kBufferSize) {}

TCustomZLibStream::~TCustomZLibStream() = default;

// --- TCompressionStream

TCompressionStream::TCompressionStream(TCompressionLevel level, TStream& dest) : TCustomZLibStream(dest) {
  int code = deflateInit(&z_->z, ZLibLevel(level));
  // Failure throws before the output buffer is attached.
  if (code != Z_OK) throw ECompressionError(ZLibMessage(code, z_->z));
  z_->z.next_out = buffer_.data();
  z_->z.avail_out = static_cast<uInt>(buffer_.size());
}

TCompressionStream::~TCompressionStream() {
  if (!finished_) {
    try {
      // Finish marks the stream finished before writing, so even a failed Finish is not retried.
      // deflateEnd then runs in every case.
      Finish();
    } catch (const std::exception&) {
      // A destructor cannot report; callers that need the error call Finish().
    }
  }
  deflateEnd(&z_->z);
}

void TCompressionStream::FlushOutput() {
  // pending is what deflate has written into buffer_. For example, avail_out 1000 of 65536 gives
  // 64536 bytes. The buffer is then handed back to deflate whole.
  std::int64_t pending = static_cast<std::int64_t>(buffer_.size() - z_->z.avail_out);
  if (pending > 0) other_.WriteBuffer(buffer_.data(), pending);
  z_->z.next_out = buffer_.data();
  z_->z.avail_out = static_cast<uInt>(buffer_.size());
}

std::int64_t TCompressionStream::Write(const void* buffer, std::int64_t count) {
  if (finished_) throw ECompressionError(SInvalidZStreamOperation);
  if (count <= 0) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    std::int64_t slice = std::min(count - done, kMaxSlice);
    z_->z.next_in = const_cast<Bytef*>(bytes + done);
    z_->z.avail_in = static_cast<uInt>(slice);
    // Loops until deflate has taken the whole slice. Z_BUF_ERROR only means no progress, which the
    // flush of a full buffer resolves. On success the full count is returned.
    while (z_->z.avail_in > 0) {
      int code = deflate(&z_->z, Z_NO_FLUSH);
      if (code != Z_OK && code != Z_BUF_ERROR) throw ECompressionError(ZLibMessage(code, z_->z));
      if (z_->z.avail_out == 0) FlushOutput();
    }
    done += slice;
  }
  return count;
}

void TCompressionStream::Finish() {
  if (finished_) return;
  // Marked first: a failing write must not make the destructor try again.
  finished_ = true;
  z_->z.next_in = nullptr;
  z_->z.avail_in = 0;
  for (;;) {
    // Z_FINISH stops whenever buffer_ fills, so the buffer is flushed between calls until
    // Z_STREAM_END. The last flush writes the final bytes.
    int code = deflate(&z_->z, Z_FINISH);
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
      throw ECompressionError(ZLibMessage(code, z_->z));
    }
    if (code == Z_STREAM_END) break;
    FlushOutput();
  }
  FlushOutput();
}

std::int64_t TCompressionStream::Read(void*, std::int64_t) { throw ECompressionError(SInvalidZStreamOperation); }

std::int64_t TCompressionStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  // Only asking for the position is allowed. The answer is the number of uncompressed bytes taken
  // so far.
  if (offset == 0 && origin == soCurrent) return static_cast<std::int64_t>(z_->z.total_in);
  throw ECompressionError(SInvalidZStreamOperation);
}

double TCompressionStream::CompressionRate() const {
  if (z_->z.total_in == 0) return 0;
  // Output as a percentage of input. For example, 1000 bytes in and 250 out gives 25.0. Before any
  // input the rate is 0.
  return 100.0 * static_cast<double>(z_->z.total_out) / static_cast<double>(z_->z.total_in);
}

// --- TDecompressionStream

TDecompressionStream::TDecompressionStream(TStream& source)
    : TCustomZLibStream(source), sourceStart_(source.Position()) {
  // sourceStart_ keeps the source position at construction, so Reset can rewind to the start of
  // the compressed data.
  int code = inflateInit(&z_->z);
  if (code != Z_OK) throw EDecompressionError(ZLibMessage(code, z_->z));
}

TDecompressionStream::~TDecompressionStream() { inflateEnd(&z_->z); }

std::int64_t TDecompressionStream::Read(void* buffer, std::int64_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t done = 0;
  // The source is read only once zlib has used all its input; a read of 0 or less marks
  // sourceDone_. After the end of the zlib stream, ended_ stops this Read and every later one,
  // which then return 0.
  while (done < count && !ended_) {
    if (z_->z.avail_in == 0 && !sourceDone_) {
      std::int64_t got = other_.Read(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
      if (got <= 0) {
        sourceDone_ = true;
      } else {
        z_->z.next_in = buffer_.data();
        z_->z.avail_in = static_cast<uInt>(got);
      }
    }
    std::int64_t slice = std::min(count - done, kMaxSlice);
    z_->z.next_out = out + done;
    z_->z.avail_out = static_cast<uInt>(slice);
    int code = inflate(&z_->z, Z_NO_FLUSH);
    const std::int64_t produced = slice - static_cast<std::int64_t>(z_->z.avail_out);
    done += produced;
    if (code == Z_STREAM_END) {
      ended_ = true;
    } else if (code == Z_NEED_DICT) {
      throw EDecompressionError("preset dictionary needed");
    } else if (code != Z_OK && code != Z_BUF_ERROR) {
      throw EDecompressionError(ZLibMessage(code, z_->z));
    }
    // The source ended inside the zlib stream: once zlib has given what it
    // still held (a small read leaves some of it inside), what was inflated
    // stands.
    if (sourceDone_ && z_->z.avail_in == 0 && produced == 0) break;
  }
  return done;
}

std::int64_t TDecompressionStream::Write(const void*, std::int64_t) {
  throw EDecompressionError(SInvalidZStreamOperation);
}

void TDecompressionStream::Reset() {
  // Resets the zlib state and rewinds the source, so reading starts again at the first byte. The
  // source must be able to seek.
  int code = inflateReset(&z_->z);
  if (code != Z_OK) throw EDecompressionError(ZLibMessage(code, z_->z));
  z_->z.next_in = nullptr;
  z_->z.avail_in = 0;
  ended_ = false;
  sourceDone_ = false;
  other_.SetPosition(sourceStart_);
}

std::int64_t TDecompressionStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t position = static_cast<std::int64_t>(z_->z.total_out);
  std::int64_t target;
  // Only seeking to 0 or forward is possible; any other backward move throws. For example, at 100,
  // Seek(20000, soBeginning) reads 8192, 8192 and then 3516 bytes. The position reached is
  // returned, which is short of the target if the data ends first.
  if (origin == soBeginning && offset == 0) {
    Reset();
    return 0;
  } else if (origin == soBeginning && offset >= position) {
    target = offset;
  } else if (origin == soCurrent && offset >= 0) {
    target = position + offset;
  } else {
    throw EDecompressionError(SInvalidZStreamOperation);
  }
  std::uint8_t scratch[8192];
  while (position < target) {
    std::int64_t got = Read(scratch, std::min<std::int64_t>(target - position, sizeof scratch));
    if (got <= 0) break;
    position += got;
  }
  return position;
}

}  // namespace qf
