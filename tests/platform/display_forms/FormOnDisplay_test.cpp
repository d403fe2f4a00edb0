// A form read from its form resource looks the same on a real (virtual)
// display as on the headless surfaces the other tests read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "tests/support/Oracles.h"
#include "tests/support/controls/SampleForm.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/VirtualDisplay.h"

// GTK and the libraries below it keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\nleak:libfontconfig\n"
         "leak:libX11\nleak:libpango\nleak:libcairo\nleak:libatk\nleak:libharfbuzz\nleak:libgdk_pixbuf\n"
         "leak:libepoxy\nleak:libdbus\nleak:libatspi\n";
}

namespace qf {
namespace {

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

// Shows the form on the test process's virtual display and compares its
// surface and a capture of the screen with `headless`.
DisplayOutcome CompareOnDisplay(const std::vector<std::uint32_t>& headless, int width, int height) {
  std::string why;
  if (!testkit::StartVirtualDisplay(&why)) return kNoServer;
  std::string error;
  if (!InstallGtkBackend(&error)) return kNoBackend;
  std::unique_ptr<sample::TfmSample> form;
  HWND top = nullptr;
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::uint32_t> shown = ShowSample(shownWidth, shownHeight, &top, form);
  DisplayOutcome outcome = kSame;
  if (shown != headless) {
    outcome = kSurfaceDiffers;
  } else {
    const int differences = testkit::ScreenDifferences(GtkNativeWindowId(top), headless, width, height);
    if (differences < 0) outcome = kNoCapture;
    if (differences > 0) outcome = kScreenDiffers;
  }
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
