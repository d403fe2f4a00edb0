#pragma once
// A named lock that tells a second running copy of a program that a first
// one exists: a file in the user's runtime folder ($XDG_RUNTIME_DIR, else
// the temporary folder with the user's id in the name), locked for as long
// as the first copy holds it. The system drops the lock when the holder
// ends, however it ends, so a crash leaves nothing stale behind; the holder
// also removes the file when it ends, or is ended by a termination signal
// (InstallTerminationCleanup).
#include <string>

namespace qf {

class TInstanceLock {
 public:
  // `name` becomes the file's name; characters other than letters, digits,
  // '.', '-' and '_' become '_'.
  explicit TInstanceLock(const std::string& name);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  // Another holder had the lock when this one was made.
  bool AlreadyHeld() const { return alreadyHeld_; }
  // The lock file, for messages.
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  // The file's entry in the termination clean-up.
  int cleanup_ = -1;
  bool alreadyHeld_ = false;
  std::string path_;
};

}  // namespace qf
