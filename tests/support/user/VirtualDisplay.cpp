#include "tests/support/user/VirtualDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace qf::testkit {

namespace {
pid_t server = 0;
std::string display;

void StopServer() {
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    server = 0;
  }
}
}  // namespace

bool StartVirtualDisplay(std::string* why) {
  if (!display.empty()) {
    setenv("DISPLAY", display.c_str(), 1);
    return true;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    if (why) *why = "no pipe for Xvfb";
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    // Xvfb writes the display number it took to the descriptor.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buffer[16] = {};
  ssize_t n = pid > 0 ? read(fds[0], buffer, sizeof buffer - 1) : -1;
  close(fds[0]);
  if (n <= 0) {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (why) *why = "Xvfb did not start";
    return false;
  }
  server = pid;
  display = ":" + std::string(buffer, static_cast<std::size_t>(n - (buffer[n - 1] == '\n' ? 1 : 0)));
  setenv("DISPLAY", display.c_str(), 1);
  std::atexit(StopServer);
  return true;
}

}  // namespace qf::testkit
