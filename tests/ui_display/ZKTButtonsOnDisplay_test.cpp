// Every button state shows on a virtual X display exactly as it is drawn on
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
#include "tests/support/zkt/ButtonsForm.h"

namespace zkttest {
namespace {

using namespace qf;

// Same flow as the banner helper: an initialized application, a TfmButtons form owned by the
// caller's pointer, and the top window's pixels with their size.
std::vector<std::uint32_t> ShowButtons(int& width, int& height, HWND* top, std::unique_ptr<TfmButtons>& form) {
  Application().Initialize();
  form = std::make_unique<TfmButtons>(nullptr);
  form->Show();
  // The wait ends after one pump when headless; on the display it pumps every 10 ms for the full
  // 800 ms.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  while (std::chrono::steady_clock::now() < end) {
    Application().ProcessMessages();
    if (CurrentHeadless() != nullptr) break;  // everything is there after one pump
    usleep(10000);
  }
  *top = form->Handle();
  return testkit::SurfacePixels(*top, &width, &height);
}

TEST(ButtonsOnDisplay, EveryStateLooksTheSameOnTheScreen) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  int width = 0, height = 0;
  std::vector<std::uint32_t> headless;
  {
    // The headless session is scoped to this block, so it ends before StartVirtualDisplay is
    // called.
    testkit::HeadlessSession session;
    std::unique_ptr<TfmButtons> form;
    HWND top = nullptr;
    headless = ShowButtons(width, height, &top, form);
    ASSERT_TRUE(session.SavePng(top, ::testing::TempDir() + "/buttons-headless.png"));
  }
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  std::unique_ptr<TfmButtons> form;
  HWND top = nullptr;
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::uint32_t> shown = ShowButtons(shownWidth, shownHeight, &top, form);
  // Unequal sizes stop the test, since the comparisons below index pixels by the headless width
  // and height.
  ASSERT_EQ(shownWidth, width);
  ASSERT_EQ(shownHeight, height);
  EXPECT_EQ(shown, headless) << "the surfaces differ";
  // Zero is required: every on-screen pixel of the X window must equal the headless one.
  EXPECT_EQ(testkit::ScreenDifferences(GtkNativeWindowId(top), headless, width, height), 0)
      << "pixels on the screen differ from the headless surface";
  form.reset();
  ShutdownWindowing();
}

}  // namespace
}  // namespace zkttest
