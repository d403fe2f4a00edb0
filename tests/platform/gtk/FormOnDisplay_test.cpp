// A form read from its form resource looks the same on a real (virtual)
// display as on the headless surfaces the other tests read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "tests/support/Oracles.h"
#include "tests/support/controls/SampleForm.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/VirtualDisplay.h"

namespace qf {
namespace {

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
  return testkit::SurfacePixels(*top, &width, &height);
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
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  std::unique_ptr<sample::TfmSample> form;
  HWND top = nullptr;
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::uint32_t> shown = ShowSample(shownWidth, shownHeight, &top, form);
  EXPECT_EQ(shown, headless) << "the surfaces differ";

  EXPECT_EQ(testkit::ScreenDifferences(GtkNativeWindowId(top), headless, width, height), 0)
      << "pixels on the screen differ from the headless surface";
  form.reset();
  ShutdownWindowing();
}

}  // namespace
}  // namespace qf
