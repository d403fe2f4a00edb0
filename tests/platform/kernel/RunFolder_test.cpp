// The run's private temporary folder: how it is made and removed, what a
// termination signal takes down, and which folders of ended runs a new run
// removes (only its own kind, of runs that are gone).
#include "platform/kernel/RunFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Files.h"
#include "platform/kernel/InstanceLock.h"
#include "platform/kernel/TerminationCleanup.h"
#include "platform/rtl/FileNames.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* saved = std::getenv(name)) saved_ = saved;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// The folders and files below `base`, by name.
std::vector<std::string> Entries(const std::string& base) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(base)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(RunTemporaryFolder, IsPrivateNamedAfterTheRunAndGoesAwayWithItsContent) {
  testutil::TempFolder base;
  std::string folder;
  {
    ScopedEnv tmp("TMPDIR", base.Path());
    RemoveRunTemporaryFolder();
    folder = RunTemporaryFolder();
  }
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  const std::string prefix =
      IncludeTrailingPathDelimiter(base.Path()) + "quirefold-" + std::to_string(::getpid()) + "-";
  EXPECT_EQ(folder.rfind(prefix, 0), 0u) << folder;
  EXPECT_EQ(folder.size(), prefix.size() + 7) << folder;
  EXPECT_EQ(RunTemporaryFolder(), folder);  // one folder for the whole run
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  testutil::TempFolder unused;
  ASSERT_TRUE(CopyFileA(unused.Write("a", "a"), folder + "Quirefold.tmp", false));
  RemoveRunTemporaryFolder();
  EXPECT_FALSE(DirectoryExists(folder));
}

TEST(RunTemporaryFolder, AnUnusableBaseIsReported) {
  ScopedEnv tmp("TMPDIR", "/nonexistent/qf-base");
  RemoveRunTemporaryFolder();
  std::string error;
  const std::string folder = RunTemporaryFolder(&error);
  EXPECT_TRUE(folder.empty());
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  RemoveRunTemporaryFolder();
}

// Only folders of ended runs, made as a run makes them, go; everything that
// merely looks like one stays, and so does whatever a link points to.
TEST(RemoveAbandonedRunFolders, TakesOnlyPrivateFoldersOfEndedRuns) {
  testutil::TempFolder base, elsewhere;
  const std::string dead = std::to_string(EndedProcess());
  // A run that was killed and that nobody has reaped yet still has its id,
  // but it has ended all the same.
  const pid_t zombie = ::fork();
  if (zombie == 0) ::_exit(0);
  const std::string alive = std::to_string(::getppid());
  const std::string outside = elsewhere.Write("keep.txt", "not ours to remove");
  auto folder = [&](const std::string& name, mode_t mode) {
    const std::string path = base.File(name);
    fs::create_directory(path);
    ::chmod(path.c_str(), mode);
    return path;
  };
  // An ended run's folder with what it wrote, a folder inside and a link out.
  const std::string abandoned = folder("quirefold-" + dead + "-aB3dE9", 0700);
  base.Write("quirefold-" + dead + "-aB3dE9/Quirefold.tmp", "half a document");
  fs::create_directory(abandoned + "/fonts");
  base.Write("quirefold-" + dead + "-aB3dE9/fonts/face.ttf", "x");
  fs::create_symlink(elsewhere.Path(), abandoned + "/link");
  const std::string unreaped = "quirefold-" + std::to_string(zombie) + "-Zz0zZ0";
  folder(unreaped, 0700);
  base.Write(unreaped + "/Quirefold.tmp", "half a document");

  const std::vector<std::string> kept = {
      "quirefold-" + alive + "-aB3dE9",  // its run still lives
      "quirefold-" + dead + "-shared",   // readable by others: not made by a run
      "quirefold-" + dead + "-aB3dE",    // a name a run does not make
      "quirefold-aB3dE9",                // no process in the name
      "quirefold-" + dead + "-linked",   // a link to a folder
      "quirefold-" + dead + "-inHeld",   // held by a running program
      "quirefold-" + dead + "-a_file",   // not a folder
      "quirefold-" + dead + "-others",   // another user's (checked when the test may give it away)
  };
  folder(kept[0], 0700);
  folder(kept[1], 0755);
  folder(kept[2], 0700);
  folder(kept[3], 0700);
  fs::create_directory_symlink(elsewhere.Path(), base.File(kept[4]));
  const int held = ::open(folder(kept[5], 0700).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  base.Write(kept[6], "a file");
  const std::string others = folder(kept[7], 0700);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
  }

  std::vector<std::string> expected = kept;
  if (::geteuid() != 0) expected.pop_back();
  std::sort(expected.begin(), expected.end());
  if (::geteuid() != 0) fs::remove(others);

  ScopedEnv tmp("TMPDIR", base.Path());
  siginfo_t ended{};
  ASSERT_EQ(::waitid(P_PID, zombie, &ended, WEXITED | WNOWAIT), 0);  // ended, not reaped
  EXPECT_EQ(RemoveAbandonedRunFolders(), 2);
  EXPECT_EQ(Entries(base.Path()), expected);
  EXPECT_TRUE(fs::exists(outside)) << "a link inside was followed";
  ::close(held);
  ::waitpid(zombie, nullptr, 0);
}

// A termination signal takes down the run's folder and the lock file, then
// ends the program as the signal would have; a signal the program was told
// to ignore stays ignored.
TEST(TerminationCleanup, ASignalTakesTheRunFolderAndTheLockDown) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    testutil::TempFolder base;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("TMPDIR", base.Path().c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", base.Path().c_str(), 1);
      InstallTerminationCleanup();
      const std::string folder = RunTemporaryFolder();
      TInstanceLock lock("QF-SIGNAL-TEST");
      const bool made =
          !folder.empty() && CopyFileA(base.Write("source", "converted so far"), folder + "Quirefold.tmp", false);
      ::unlink(base.File("source").c_str());
      const char state = made && !lock.AlreadyHeld() ? 'y' : 'n';
      if (::write(ready[1], &state, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(state, 'y');
    ASSERT_EQ(Entries(base.Path()).size(), 2u) << "the run's folder and the lock file";
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Entries(base.Path()), std::vector<std::string>());
  }
}

// The lock's holder removes its file when it ends; one that found it held
// leaves the file of the next holder alone.
TEST(InstanceLock, TheHolderRemovesItsFileWhenItEnds) {
  testutil::TempFolder base;
  ScopedEnv runtime("XDG_RUNTIME_DIR", base.Path());
  auto first = std::make_unique<TInstanceLock>("QF-LOCK-FILE");
  const std::string path = first->Path();
  auto second = std::make_unique<TInstanceLock>("QF-LOCK-FILE");
  ASSERT_TRUE(second->AlreadyHeld());
  first.reset();
  EXPECT_FALSE(fs::exists(path));
  TInstanceLock third("QF-LOCK-FILE");
  EXPECT_FALSE(third.AlreadyHeld());
  second.reset();
  EXPECT_TRUE(fs::exists(path)) << "the third holder's file";
}

}  // namespace
}  // namespace qf
