// A form read from its form resource looks the same on a real (virtual)
// display as on the headless surfaces the other tests read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "tests/support/Oracles.h"
#include "tests/support/controls/SampleForm.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/Settle.h"
#include "tests/support/user/VirtualDisplay.h"

namespace qf {
namespace {

// Shows the sample form and pumps until it is painted; the form's pixels.
std::vector<std::uint32_t> ShowSample(int& width, int& height, HWND* top, std::unique_ptr<sample::TfmSample>& form) {
  form = std::make_unique<sample::TfmSample>(nullptr);
  form->Show();
  testkit::Settle();
  *top = form->Handle();
  return testkit::SurfacePixels(*top, &width, &height);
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
