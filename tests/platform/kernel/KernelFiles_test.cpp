// The kernel calls the conversion wizard leans on: the program's folder, the
// copy to the chosen name and the priority change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/kernel/Files.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/rtl/FileNames.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

// One row of the copy table; `succeeds` is the expected return of CopyFileA.
struct CopyCase {
  const char* name;
  bool sourceExists;
  bool targetExists;
  bool failIfExists;
  bool succeeds;
};

TEST(CopyFile, ReplacesOnlyWhenAskedAndLeavesNoLeftovers) {
  const CopyCase cases[] = {
      {"new target", true, false, false, true},
      {"replace", true, true, false, true},
      {"existing target kept when asked", true, true, true, false},
      {"new target when asked not to replace", true, false, true, true},
      {"missing source", false, true, false, false},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so files from one case cannot affect another.
    testutil::TempFolder folder;
    const std::string source = c.sourceExists ? folder.Write("in.tmp", "new content") : folder.File("in.tmp");
    const std::string target = c.targetExists ? folder.Write("out.rtf", "old") : folder.File("out.rtf");
    std::string error;
    EXPECT_EQ(CopyFileA(source, target, c.failIfExists, &error), c.succeeds) << error;
    // The error text must be set exactly when the copy fails.
    EXPECT_EQ(error.empty(), c.succeeds) << error;
    if (c.succeeds) {
      EXPECT_EQ(testutil::ReadFile(target), "new content");
    } else if (c.targetExists) {
      EXPECT_EQ(testutil::ReadFile(target), "old");
    }
    // Only the two named files are there: no half-made copy stays behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    // The expected count is worked like this: "missing source" gives 0 + 1 = 1, "new target" gives
    // 1 + 1 = 2, and "existing target kept" gives 1 + 1 = 2. Any temporary file would raise the
    // count.
    EXPECT_EQ(files, int(c.sourceExists) + int(c.targetExists || c.succeeds));
  }
}

TEST(CopyFile, AFolderIsNotCopied) {
  testutil::TempFolder folder;
  std::string error;
  // A folder as the source fails, and no target file appears.
  EXPECT_FALSE(CopyFileA(folder.Path(), folder.File("out.rtf"), false, &error));
  EXPECT_FALSE(FileExists(folder.File("out.rtf")));
}

// Folder rights do not bind the superuser, so as root the copy runs in a
// child that has become an ordinary user.
TEST(CopyFile, AReadOnlyFolderKeepsTheOldFile) {
  testutil::TempFolder folder;
  const std::string source = folder.Write("in.tmp", "new content");
  std::filesystem::create_directory(folder.File("out"));
  const std::string target = folder.Write("out/out.rtf", "old");
  ::chmod(folder.Path().c_str(), 0755);
  ::chmod(source.c_str(), 0644);
  ::chmod(target.c_str(), 0644);
  ::chmod(folder.File("out").c_str(), 0555);
  // The results 1 (copied), 0 (refused with "Permission denied") and 2 (another error) also serve
  // as the child's exit status.
  const auto attempt = [&] {
    std::string error;
    if (CopyFileA(source, target, false, &error)) return 1;
    return error.find("Permission denied") != std::string::npos ? 0 : 2;
  };
  int outcome = -1;
  if (::geteuid() == 0) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group is dropped before the user, because after setuid the process could no longer
      // change its group. Exit 3 marks a failed drop.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      ::_exit(attempt());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal counts as -1, matching none of the expected outcomes.
    outcome = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    outcome = attempt();
  }
  ::chmod(folder.File("out").c_str(), 0755);
  EXPECT_EQ(outcome, 0) << "1: copied, 2: another reason, 3: could not drop rights";
  EXPECT_EQ(testutil::ReadFile(target), "old");
}

// A write that fails part-way (the file-size limit, which binds every user,
// stands in for a full disk) leaves the old output whole.
TEST(CopyFile, AFailedWriteKeepsTheOldFile) {
  testutil::TempFolder folder;
  // The 256 KiB source passes the 64 KiB limit set below, so the write fails part-way.
  const std::string source = folder.Write("in.tmp", std::string(256 * 1024, 'x'));
  const std::string target = folder.Write("out.rtf", "old");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, going past the limit makes the write fail with EFBIG instead of ending
  // the process. That failure is where "too large" in the error comes from.
  const sighandler_t previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  // The limit and the handler are restored right after the copy, before gtest writes anything.
  const bool copied = CopyFileA(source, target, false, &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_FALSE(copied);
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_EQ(testutil::ReadFile(target), "old");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
  // The source and the old target remain, and no partial copy does.
  EXPECT_EQ(files, 2);
}

TEST(ProgramFolder, HoldsTheRunningProgram) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The folder joined with the module's file name must give back the full module path.
  EXPECT_EQ(folder + ExtractFileName(GetModuleFileName()), GetModuleFileName());
}

TEST(SetPriorityClass, ReportsWhatTheSystemDid) {
  // errno is cleared so that the EACCES checked later can only come from SetPriorityClass.
  errno = 0;
  const int before = ::getpriority(PRIO_PROCESS, 0);
  // Raising needs a privilege ordinary users lack; the answer must match
  // what the system did.
  const bool raised = SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  // On failure the nice value must be unchanged.
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), raised ? kHighPriorityNice : before);
  if (raised) {
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), kNormalPriorityNice);
  } else {
    EXPECT_EQ(errno, EACCES);
  }
  // An unknown priority class and a null process handle are both refused.
  EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x1234));
  EXPECT_FALSE(SetPriorityClass(nullptr, NORMAL_PRIORITY_CLASS));
  ::setpriority(PRIO_PROCESS, 0, before);
}

}  // namespace
}  // namespace qf
