// The banner form shows on a virtual X display exactly as it is drawn on
// the headless surface.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "tests/support/Oracles.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/VirtualDisplay.h"
#include "tests/support/zkt/BannerForm.h"

// GTK and the libraries below it keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  // The returned text holds one "leak:" pattern per line, so LeakSanitizer ignores any leak whose
  // stack passes through one of these libraries.
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\nleak:libfontconfig\n"
         "leak:libX11\nleak:libpango\nleak:libcairo\nleak:libatk\nleak:libharfbuzz\nleak:libgdk_pixbuf\n"
         "leak:libepoxy\nleak:libdbus\nleak:libatspi\n";
}

namespace zkttest {
namespace {

using namespace qf;

// Initializes the application, shows a new banner form kept alive by the caller's pointer, and
// returns the top window's surface pixels while filling in width and height; top gets the handle
// used later for the screen comparison.
std::vector<std::uint32_t> ShowBanner(int& width, int& height, HWND* top, std::unique_ptr<TfmBanner>& form) {
  Application().Initialize();
  form = std::make_unique<TfmBanner>(nullptr);
  form->Show();
  // Pumps for at most 800 ms at 10 ms steps; under a headless session the loop stops after the
  // first pump, while on the display it runs to the deadline.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  while (std::chrono::steady_clock::now() < end) {
    Application().ProcessMessages();
    if (CurrentHeadless() != nullptr) break;  // everything is there after one pump
    usleep(10000);
  }
  *top = form->Handle();
  return testkit::SurfacePixels(*top, &width, &height);
}

// The banner is drawn twice, first on the headless surface and then on a virtual X display through
// the GTK backend, and the two pictures must match pixel for pixel.
TEST(BannerOnDisplay, TheScreenShowsWhatTheHeadlessSurfaceHolds) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  int width = 0, height = 0;
  std::vector<std::uint32_t> headless;
  {
    // The session lives only in this block, so it has ended before the virtual display starts and
    // the GTK backend is installed.
    testkit::HeadlessSession session;
    std::unique_ptr<TfmBanner> form;
    HWND top = nullptr;
    headless = ShowBanner(width, height, &top, form);
    ASSERT_TRUE(session.SavePng(top, ::testing::TempDir() + "/banner-headless.png"));
  }
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  std::unique_ptr<TfmBanner> form;
  HWND top = nullptr;
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::uint32_t> shown = ShowBanner(shownWidth, shownHeight, &top, form);
  // A size mismatch stops the test here, because both pixel comparisons below assume the headless
  // width and height.
  ASSERT_EQ(shownWidth, width);
  ASSERT_EQ(shownHeight, height);
  EXPECT_EQ(shown, headless) << "the surfaces differ";
  // Reads the X window through its native id and counts the pixels that differ from the headless
  // picture; any count above zero fails.
  EXPECT_EQ(testkit::ScreenDifferences(GtkNativeWindowId(top), headless, width, height), 0)
      << "pixels on the screen differ from the headless surface";
  // The form is destroyed before ShutdownWindowing, so its window does not outlive the windowing
  // layer.
  form.reset();
  ShutdownWindowing();
}

}  // namespace
}  // namespace zkttest
