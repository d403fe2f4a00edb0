/*
 * A stream interface with a memory and a file-descriptor implementation. TStream builds Size, the
 * all-or-nothing ReadBuffer and WriteBuffer, and CopyFrom from Read, Write, Seek and SetPosition.
 * TMemoryStream keeps its bytes in data_ with its own position_. THandleStream loops over POSIX
 * read, write and lseek on handle_. TFileStream opens a descriptor from a name and mode for
 * THandleStream and closes it when destroyed.
 */
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace qf {

std::int64_t TStream::Size() {
  // Size costs three seeks: it goes to the end and then back to the saved position.
  std::int64_t position = Seek(0, soCurrent);
  std::int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::SetSize(std::int64_t) {}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A zero count never calls Read. Any short transfer becomes an exception instead of a count.
  if (count != 0 && Read(buffer, count) != count) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError(SWriteError);
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // A zero count means the whole source from its start; a negative count copies nothing.
  if (count < 0) return 0;
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::int64_t copied = 0;
  // The buffer is at most 0xF000 bytes, so 0x20000 bytes go over in chunks of 0xF000, 0xF000 and
  // 0x2000. A source that runs short makes ReadBuffer throw partway through.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, 0xF000)));
  while (copied < count) {
    std::int64_t chunk = std::min<std::int64_t>(count - copied, static_cast<std::int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    copied += chunk;
  }
  return copied;
}

// --- TMemoryStream

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  // The position may have been placed before the start.
  if (count <= 0 || position_ < 0) return 0;
  std::int64_t available = Size() - position_;
  if (available <= 0) return 0;
  std::int64_t n = std::min(count, available);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  // Rejects a write whose end would overflow int64, as well as an empty write or a negative
  // position.
  if (count <= 0 || position_ < 0 || count > std::numeric_limits<std::int64_t>::max() - position_) return 0;
  std::int64_t end = position_ + count;
  // Writing past the end grows data_ with zero bytes. With size 4 at position 10, a 2-byte write
  // gives size 12 with bytes 4..9 zero.
  if (end > Size()) SetSize(end);
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
  // Positions far out stop at the ends of the range instead of wrapping.
  if (__builtin_add_overflow(base, offset, &position_)) {
    // On overflow the sign of offset picks the end of the range to stop at.
    position_ = offset > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  // Allocation failures from the vector are turned into EOutOfMemory. The position is pulled back
  // to the new end if it lay beyond it.
  if (size < 0) size = 0;
  try {
    data_.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(SMemoryStreamError);
  } catch (const std::length_error&) {
    throw EOutOfMemory(SMemoryStreamError);
  }
  if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  // Asks the vector to release its storage, not just to empty it.
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  // The source is rewound first, so the whole source is loaded whatever its position.
  source.SetPosition(0);
  std::int64_t size = source.Size();
  SetSize(size);
  // Skipped for size 0, where data_.data() may be null.
  if (size > 0) source.ReadBuffer(data_.data(), size);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& target) const {
  // Writes all the contents whatever position_ is, and leaves position_ unchanged.
  if (!data_.empty()) target.WriteBuffer(data_.data(), static_cast<std::int64_t>(data_.size()));
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// --- THandleStream

std::int64_t THandleStream::Read(void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  // read may return fewer bytes than asked for, so the loop continues. It retries on EINTR and
  // stops at end of file (0) or another error. The short total it returns makes ReadBuffer throw.
  while (done < count) {
    // Each call asks for at most 1 << 30 bytes.
    ssize_t n = ::read(handle_, bytes + done, static_cast<std::size_t>(std::min<std::int64_t>(count - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t THandleStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::write(handle_, bytes + done, static_cast<std::size_t>(std::min<std::int64_t>(count - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  // Returns lseek's new offset, or -1 when lseek fails.
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek(handle_, offset, whence);
}

void THandleStream::SetSize(std::int64_t size) {
  std::int64_t position = Position();
  // ftruncate fills a grown file with zeros. The position is only moved when it would lie past the
  // new end.
  if (::ftruncate(handle_, size) != 0) throw EWriteError(SWriteError);
  if (position > size) SetPosition(size);
}

// --- TFileStream

namespace {

int OpenFile(const std::string& fileName, std::uint16_t mode) {
  // fmCreate may come with a share mode or-ed in.
  if ((mode & fmCreate) == fmCreate) {
    int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw EFCreateError(Format(SFCreateError, {fileName}));
    return fd;
  }
  // Only the low two bits choose the access. Share bits are never passed to open.
  int access = (mode & 3) == fmOpenWrite ? O_WRONLY : (mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  int fd = ::open(fileName.c_str(), access | O_CLOEXEC);
  if (fd < 0) throw EFOpenError(Format(SFOpenError, {fileName}));
  // A folder opens on Linux but is not a file anyone can read.
  struct stat info;
  // A failed fstat also counts as a failed open. The descriptor is closed before throwing, so it
  // does not leak.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw EFOpenError(Format(SFOpenError, {fileName}));
  }
  return fd;
}

}  // namespace

// If OpenFile throws, no stream exists and there is nothing to close.
TFileStream::TFileStream(const std::string& fileName, std::uint16_t mode)
    : THandleStream(OpenFile(fileName, mode)), fileName_(fileName) {}

TFileStream::~TFileStream() {
  if (handle_ >= 0) ::close(handle_);
}

}  // namespace qf
