// The program as a user starts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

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

}  // namespace
