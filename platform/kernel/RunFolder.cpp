#include "platform/kernel/RunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/kernel/TerminationCleanup.h"
#include "platform/rtl/FileNames.h"

namespace qf {

namespace {

constexpr std::string_view kPrefix = "quirefold-";
// Bounds the walk through what an abandoned folder holds.
constexpr int kMaxDepth = 16;

std::string BaseFolder() {
  const char* base = std::getenv("TMPDIR");
  return (base != nullptr && *base != '\0') ? base : "/tmp";
}

// The process id in a name made as RunTemporaryFolder makes it
// ("quirefold-" + id + "-" + six letters or digits); 0 for any other name.
pid_t RunOfName(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
  name.remove_prefix(kPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash > 10 || name.size() != dash + 7) return 0;
  long long id = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    id = id * 10 + (c - '0');
  }
  for (char c : name.substr(dash + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
  return id > 0 && id <= INT_MAX ? static_cast<pid_t>(id) : 0;
}

// Whether the process `run` has ended: gone, or ended and not yet reaped by
// its parent (a zombie keeps its id, but holds nothing any more: a program
// killed under a parent that does not wait for it stays so for long).
bool RunEnded(pid_t run) {
  if (::kill(run, 0) != 0) return errno == ESRCH;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(run));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char stat[512];
  const ssize_t got = ::read(fd, stat, sizeof stat - 1);
  ::close(fd);
  if (got <= 0) return false;
  stat[got] = '\0';
  // "id (name) state ...": the name may hold anything, ')' too.
  const char* end = std::strrchr(stat, ')');
  return end != nullptr && end[1] == ' ' && (end[2] == 'Z' || end[2] == 'X');
}

// Removes what the folder open as `folder` holds, through descriptors only,
// never following a link out of it.
void RemoveContent(int folder, int depth) {
  if (depth > kMaxDepth) return;
  const int listing = ::dup(folder);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (::unlinkat(folder, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) continue;
    const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) continue;
    RemoveContent(inner, depth + 1);
    ::close(inner);
    ::unlinkat(folder, name, AT_REMOVEDIR);
  }
  ::closedir(dir);
}

// Owns the run's temporary folder and removes it when the program ends.
class TRunFolder {
 public:
  ~TRunFolder() { Remove(); }
  const std::string& Get(std::string* error) {
    if (!path_.empty()) return path_;
    std::string pattern =
        IncludeTrailingPathDelimiter(BaseFolder()) + std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      if (error) *error = pattern + ": " + std::strerror(errno);
      return path_;
    }
    // Held while the run lives: a later run takes only a folder nobody
    // holds for abandoned, whatever its process id has become meanwhile.
    held_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held_ >= 0) ::flock(held_, LOCK_EX | LOCK_NB);
    owner_ = ::getpid();
    path_ = IncludeTrailingPathDelimiter(pattern);
    cleanup_ = RemoveAtTermination(path_, true);
    return path_;
  }
  void Remove() {
    // A child process copies this object; only the run that made the
    // folder removes it.
    if (path_.empty() || owner_ != ::getpid()) return;
    ForgetAtTermination(cleanup_);
    cleanup_ = -1;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (held_ >= 0) ::close(held_);
    held_ = -1;
    path_.clear();
  }

 private:
  std::string path_;
  int held_ = -1;
  int cleanup_ = -1;
  pid_t owner_ = 0;
};

TRunFolder& RunFolder() {
  static TRunFolder folder;
  return folder;
}

}  // namespace

const std::string& RunTemporaryFolder(std::string* error) { return RunFolder().Get(error); }

void RemoveRunTemporaryFolder() { RunFolder().Remove(); }

int RemoveAbandonedRunFolders() {
  DIR* dir = ::opendir(BaseFolder().c_str());
  if (dir == nullptr) return 0;
  const int base = ::dirfd(dir);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t run = RunOfName(name);
    if (run == 0 || run == ::getpid()) continue;
    const int folder = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) continue;
    struct stat info {};
    const bool ours =
        ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    // Its process is gone, and no run holds it (one in another process
    // namespace would, with an id that means nothing here).
    const bool gone = ours && RunEnded(run);
    if (gone && ::flock(folder, LOCK_EX | LOCK_NB) == 0) {
      RemoveContent(folder, 0);
      if (::unlinkat(base, name.c_str(), AT_REMOVEDIR) == 0) ++removed;
    }
    ::close(folder);
  }
  ::closedir(dir);
  return removed;
}

}  // namespace qf
