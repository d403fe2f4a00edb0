#include "platform/kernel/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/kernel/TerminationCleanup.h"

namespace qf {

namespace {

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return runtime;
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  return base;
}

std::string SafeFileName(const std::string& name) {
  std::string safe;
  for (char c : name) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    safe += ok ? c : '_';
  }
  return safe.empty() ? std::string("_") : safe;
}

}  // namespace

TInstanceLock::TInstanceLock(const std::string& name) {
  // Outside the private runtime folder the user's id keeps users apart.
  bool privateFolder = std::getenv("XDG_RUNTIME_DIR") != nullptr && std::getenv("XDG_RUNTIME_DIR")[0] == '/';
  std::string file = SafeFileName(name) + ".lock";
  if (!privateFolder) file = "qf-" + std::to_string(static_cast<unsigned long>(geteuid())) + "-" + file;
  path_ = RuntimeFolder() + "/" + file;
  // A copy that ends removes its file while it holds it; a lock taken on
  // the file it removed meanwhile holds nothing, so the lock counts only
  // while the name still leads to the file locked.
  for (int attempt = 0; attempt < 3; ++attempt) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;  // no lock to be had: behave as the only copy
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      alreadyHeld_ = errno == EWOULDBLOCK;
      return;
    }
    struct stat locked = {};
    struct stat named = {};
    if (::fstat(fd_, &locked) == 0 && ::stat(path_.c_str(), &named) == 0 && locked.st_ino == named.st_ino &&
        locked.st_dev == named.st_dev)
      break;
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) return;
  held_ = true;
  cleanup_ = RemoveAtTermination(path_, false);
}

TInstanceLock::~TInstanceLock() {
  if (fd_ < 0) return;
  // The holder removes the file while it still holds it: a copy that opens
  // the old file meanwhile still finds it held, and the next one makes a new
  // file. Files of copies that ended without this are used again.
  if (held_) {
    ForgetAtTermination(cleanup_);
    ::unlink(path_.c_str());
  }
  ::close(fd_);
}

}  // namespace qf
