// A form read from its form resource looks the same on a real (virtual)
// display as on the headless surfaces the other tests read.
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "tests/support/Oracles.h"
#include "tests/support/controls/SampleForm.h"
#include "tests/support/user/Headless.h"

// GTK and the libraries below it keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\nleak:libfontconfig\n"
         "leak:libX11\nleak:libpango\nleak:libcairo\nleak:libatk\nleak:libharfbuzz\nleak:libgdk_pixbuf\n"
         "leak:libepoxy\nleak:libdbus\nleak:libatspi\n";
}

namespace qf {
namespace {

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
  ~OwnXServer() { Stop(); }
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

std::vector<std::uint32_t> Pixels(HWND top, int& width, int& height) {
  BitmapObject* surface = TopLevelSurface(top);
  width = surface->dib.Width();
  height = surface->dib.Height();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(surface->dib.GetRgb(x, y) & 0xFFFFFF);
  return pixels;
}

// Shows the sample form and pumps until it is painted; the form's pixels.
std::vector<std::uint32_t> ShowSample(int& width, int& height, HWND* top, std::unique_ptr<sample::TfmSample>& form) {
  form = std::make_unique<sample::TfmSample>(nullptr);
  form->Show();
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < end) {
    Application().ProcessMessages();
    if (CurrentHeadless() != nullptr) break;  // everything is there after one pump
    usleep(10000);
  }
  *top = form->Handle();
  return Pixels(*top, width, height);
}

// What the display run found; 0 when the screen showed the headless pixels.
enum DisplayOutcome { kSame, kNoServer, kNoBackend, kSurfaceDiffers, kNoCapture, kScreenDiffers };

// Shows the form on a fresh X server and compares its surface and a capture
// of the screen with `headless`. GTK opens one display per process, so this
// test area holds no other test on a display.
DisplayOutcome CompareOnDisplay(const std::vector<std::uint32_t>& headless, int width, int height) {
  OwnXServer server;
  if (!server.Running()) return kNoServer;
  std::string error;
  if (!InstallGtkBackend(&error)) return kNoBackend;
  std::unique_ptr<sample::TfmSample> form;
  HWND top = nullptr;
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::uint32_t> shown = ShowSample(shownWidth, shownHeight, &top, form);
  if (shown != headless) return kSurfaceDiffers;
  std::string png = ::testing::TempDir() + "/sample-form-" + std::to_string(getpid()) + ".png";
  std::string command = "import -window " + std::to_string(GtkNativeWindowId(top)) + " " + png + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return kNoCapture;
  cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
  std::remove(png.c_str());
  if (cairo_surface_status(shot) != CAIRO_STATUS_SUCCESS) return kNoCapture;
  DisplayOutcome outcome = kSame;
  if (cairo_image_surface_get_width(shot) != width || cairo_image_surface_get_height(shot) != height) {
    outcome = kScreenDiffers;
  } else {
    const unsigned char* data = cairo_image_surface_get_data(shot);
    int stride = cairo_image_surface_get_stride(shot);
    for (int y = 0; y < height && outcome == kSame; ++y)
      for (int x = 0; x < width; ++x)
        if ((reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF) !=
            headless[static_cast<std::size_t>(y * width + x)]) {
          outcome = kScreenDiffers;
          break;
        }
  }
  cairo_surface_destroy(shot);
  form.reset();
  ShutdownWindowing();
  return outcome;
}

TEST(FormOnDisplay, TheScreenShowsWhatTheHeadlessSurfaceHolds) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  int width = 0, height = 0;
  std::vector<std::uint32_t> headless;
  {
    testkit::HeadlessSession session;
    std::unique_ptr<sample::TfmSample> form;
    HWND top = nullptr;
    headless = ShowSample(width, height, &top, form);
  }
  const char* outcomes[] = {"same",
                            "no X server",
                            "no GTK backend",
                            "the surfaces differ",
                            "no screen capture",
                            "the screen differs from the headless surface"};
  DisplayOutcome outcome = CompareOnDisplay(headless, width, height);
  EXPECT_EQ(outcome, kSame) << outcomes[outcome];
}

}  // namespace
}  // namespace qf
