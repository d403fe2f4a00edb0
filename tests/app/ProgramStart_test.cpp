// The program as a user starts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;
};

// Runs `command` through the shell with its error stream joined to its
// output.
RunResult RunCommand(const std::string& command) {
  RunResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  int status = ::pclose(pipe);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

TEST(ProgramStart, WithoutADisplayItSaysHowToRunItAndFails) {
  // WAYLAND_DISPLAY too: GTK would otherwise find a compositor.
  RunResult run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(QF_PROGRAM_PATH));
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("Quirefold Converter needs a display"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("xvfb-run quirefold"), std::string::npos) << run.output;
}

// A run that crashed left its private folder behind; the next start takes
// it away before anything else, even one that cannot go further.
TEST(ProgramStart, RemovesTheFolderACrashedRunLeft) {
  qf::testutil::TempFolder base;
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string left = base.File("quirefold-" + std::to_string(ended) + "-Xy12Zw");
  std::filesystem::create_directory(left);
  ::chmod(left.c_str(), 0700);
  base.Write("quirefold-" + std::to_string(ended) + "-Xy12Zw/Quirefold.tmp", "what the crashed run converted");
  RunResult run =
      RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR=" + base.Path() + " " + std::string(QF_PROGRAM_PATH));
  EXPECT_NE(run.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(left));
}

}  // namespace
