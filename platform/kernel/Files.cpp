#include "platform/kernel/Files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/rtl/FileNames.h"

namespace qf {

bool DeleteFile(const std::string& fileName) {
  struct stat info;
  if (::lstat(fileName.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return ::unlink(fileName.c_str()) == 0;
}

namespace {

// Closes a descriptor when the scope ends, unless it was closed (and the
// result checked) already.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool Fail(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
  return false;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies every byte of `from` into `to`; errno tells why when false.
bool CopyBytes(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

bool CopyFileA(const std::string& existing, const std::string& target, bool failIfExists, std::string* error) {
  TFileDescriptor source(::open(existing.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.Get() < 0) return Fail(error, existing, errno);
  struct stat info;
  if (::fstat(source.Get(), &info) != 0) return Fail(error, existing, errno);
  if (!S_ISREG(info.st_mode)) return Fail(error, existing, EINVAL);

  const std::string folder = ExtractFilePath(target);
  std::string temporary = (folder.empty() ? std::string("./") : folder) + ".qfcopy-XXXXXX";
  TFileDescriptor copy(::mkostemp(temporary.data(), O_CLOEXEC));
  if (copy.Get() < 0) return Fail(error, target, errno);
  // From here on the half-made copy is removed on every failure.
  auto discard = [&](int code) {
    ::unlink(temporary.c_str());
    return Fail(error, target, code);
  };
  // mkostemp makes the file for this user only; a copy gets ordinary rights.
  if (::fchmod(copy.Get(), 0666 & ~CurrentUmask()) != 0) return discard(errno);
  if (!CopyBytes(source.Get(), copy.Get())) return discard(errno);
  if (!copy.Close()) return discard(errno);
  if (failIfExists) {
    // link() refuses an existing name in one step, so no race can replace it.
    if (::link(temporary.c_str(), target.c_str()) != 0) return discard(errno);
    ::unlink(temporary.c_str());
    return true;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) return discard(errno);
  return true;
}

}  // namespace qf
