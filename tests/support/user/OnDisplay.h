#pragma once
// Showing forms on a virtual X display of a test's own: the server, the
// pixels of a top-level window's surface, and a screenshot of the window
// compared with expected pixels. GTK opens one display per process, so a
// test area that uses these holds one test on a display.
#include <cairo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "platform/user/Backend.h"

namespace qf::testkit {

// An X server of our own, on the display number it picks; it ends with the
// process that started it, however that process ends.
class OwnXServer {
 public:
  OwnXServer() {
    // A display number nobody uses, not even a server that left its socket behind.
    for (int n = 150; n < 200 && display_.empty(); ++n) {
      std::string number = std::to_string(n);
      std::string socket = "/tmp/.X11-unix/X" + number;
      if (access(("/tmp/.X" + number + "-lock").c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0) continue;
      std::string display = ":" + number;
      pid_ = fork();
      if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i) usleep(50000);
      if (access(socket.c_str(), F_OK) != 0) {
        Stop();
        continue;
      }
      display_ = display;
      setenv("DISPLAY", display_.c_str(), 1);
    }
  }
  ~OwnXServer() {
    ShutdownWindowing();
    Stop();
  }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
  bool Running() const { return !display_.empty(); }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string display_;
};

// The RGB pixels of a top-level window's surface, row by row.
inline std::vector<std::uint32_t> SurfacePixels(HWND top, int& width, int& height) {
  BitmapObject* surface = TopLevelSurface(top);
  width = surface->dib.Width();
  height = surface->dib.Height();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(surface->dib.GetRgb(x, y) & 0xFFFFFF);
  return pixels;
}

// Takes a screenshot of the shown window into `png` and counts the pixels
// that differ from `expected`; -1 when no screenshot of that size was taken.
inline int ScreenshotDifferences(HWND top, const std::vector<std::uint32_t>& expected, int width, int height,
                                 const std::string& png) {
  std::string command = "import -window " + std::to_string(GtkNativeWindowId(top)) + " " + png + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(shot) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(shot) != width ||
      cairo_image_surface_get_height(shot) != height) {
    cairo_surface_destroy(shot);
    return -1;
  }
  const unsigned char* data = cairo_image_surface_get_data(shot);
  int stride = cairo_image_surface_get_stride(shot);
  int differ = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
      if (p != expected[static_cast<std::size_t>(y * width + x)]) ++differ;
    }
  cairo_surface_destroy(shot);
  return differ;
}

}  // namespace qf::testkit
