#include "tests/support/user/VirtualDisplay.h"

#include <cairo.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/user/Windows.h"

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

namespace {
// One try: the display number of a running server, or empty.
std::string TryStart(pid_t* started) {
  int fds[2];
  if (pipe(fds) != 0) return {};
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
  std::string number = n > 0 ? std::string(buffer, static_cast<std::size_t>(n - (buffer[n - 1] == '\n' ? 1 : 0))) : "";
  // Servers started at the same moment by other test processes can race for
  // a number; the loser may have written it before it gave up. It must still
  // be running, with its socket there, a moment later.
  bool alive = !number.empty();
  for (int i = 0; alive && i < 20; ++i) {
    usleep(10000);
    alive = waitpid(pid, nullptr, WNOHANG) == 0;
  }
  close(fds[0]);
  if (alive && access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0) {
    *started = pid;
    return number;
  }
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  return {};
}
}  // namespace

bool StartVirtualDisplay(std::string* why) {
  if (display.empty()) {
    for (int attempt = 0; attempt < 5 && display.empty(); ++attempt) {
      std::string number = TryStart(&server);
      if (!number.empty()) display = ":" + number;
    }
    if (display.empty()) {
      if (why) *why = "Xvfb did not start";
      return false;
    }
    std::atexit(StopServer);
  }
  setenv("DISPLAY", display.c_str(), 1);
  return true;
}

namespace {
int CaptureDifferences(unsigned long xid, const std::vector<std::uint32_t>& pixels, int width, int height) {
  std::string png = "/tmp/qf-screen-" + std::to_string(getpid()) + ".png";
  std::string command = "import -window " + std::to_string(xid) + " " + png + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
  unlink(png.c_str());
  int differ = -1;
  if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(shot) == width &&
      cairo_image_surface_get_height(shot) == height &&
      pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    cairo_surface_flush(shot);
    const unsigned char* data = cairo_image_surface_get_data(shot);
    int stride = cairo_image_surface_get_stride(shot);
    differ = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
        if (p != pixels[static_cast<std::size_t>(y) * width + x]) ++differ;
      }
  }
  cairo_surface_destroy(shot);
  return differ;
}
}  // namespace

int ScreenDifferences(unsigned long xid, const std::vector<std::uint32_t>& pixels, int width, int height) {
  // On a busy machine the window may not be mapped or drawn yet: the loop is
  // pumped (drawing happens there) and the capture taken again for a while.
  // A real difference stays and is reported.
  int differ = -1;
  for (int attempt = 0; attempt < 20; ++attempt) {
    differ = CaptureDifferences(xid, pixels, width, height);
    if (differ == 0) break;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      usleep(10000);
    }
  }
  return differ;
}

std::string ChooserTypingCommand(const std::string& title, const std::string& path) {
  // ctrl+l opens the chooser's location field, where a whole path is typed.
  return "timeout 20 xdotool search --sync --name '" + title +
         "' windowfocus --sync >/dev/null 2>&1;"
         " sleep 0.5; xdotool key ctrl+l; sleep 0.3; xdotool type --delay 40 '" +
         path + "'; sleep 0.5; xdotool key Return; sleep 3; xdotool key Escape";
}

}  // namespace qf::testkit
