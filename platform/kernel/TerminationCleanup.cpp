#include "platform/kernel/TerminationCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace qf {

namespace {

// A path waiting to be taken down. The state is the only thing the handler
// trusts: a slot is read only once it says the path is complete.
struct Slot {
  enum : int { kFree, kWriting, kActive };
  std::atomic<int> state{kFree};
  bool folder = false;
  char path[PATH_MAX] = {};
};

// A run has its folder and one lock file; a few more slots cost nothing.
constexpr int kSlots = 8;
Slot slots[kSlots];

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previousActions[3];

// The files of a folder, removed through its descriptor (the names read with
// getdents64, as opendir may allocate). Removing entries while reading moves
// the others, so it reads again from the start until a pass removes nothing.
void EmptyFolder(int folder) {
  alignas(8) char buffer[4096];
  for (int pass = 0; pass < 64; ++pass) {
    bool removed = false;
    if (::lseek(folder, 0, SEEK_SET) != 0) return;
    for (;;) {
      const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (::unlinkat(folder, name, 0) == 0) removed = true;
      }
    }
    if (!removed) return;
  }
}

void TakeDown(const Slot& slot) {
  if (!slot.folder) {
    ::unlink(slot.path);
    return;
  }
  const int folder = ::open(slot.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  EmptyFolder(folder);
  ::close(folder);
  ::rmdir(slot.path);
}

void OnTerminationSignal(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : slots)
    if (slot.state.load() == Slot::kActive) TakeDown(slot);
  // The signal then does what it did before: the previous handler, or the
  // default end of the process once this handler returns.
  for (int i = 0; i < 3; ++i)
    if (kSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
  ::raise(signal);
  errno = savedErrno;
}

}  // namespace

void InstallTerminationCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (int i = 0; i < 3; ++i) {
    if (::sigaction(kSignals[i], nullptr, &previousActions[i]) != 0) continue;
    if (previousActions[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

int RemoveAtTermination(const std::string& path, bool folder) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  for (int id = 0; id < kSlots; ++id) {
    int expected = Slot::kFree;
    if (!slots[id].state.compare_exchange_strong(expected, Slot::kWriting)) continue;
    std::memcpy(slots[id].path, path.c_str(), path.size() + 1);
    slots[id].folder = folder;
    slots[id].state.store(Slot::kActive);
    return id;
  }
  return -1;
}

void ForgetAtTermination(int id) {
  if (id >= 0 && id < kSlots) slots[id].state.store(Slot::kFree);
}

}  // namespace qf
