// A form read from its form resource looks the same on a real (virtual)
// display as on the headless surfaces the other tests read.
#include <cairo.h>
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
#include "tests/support/OwnXServer.h"
#include "tests/support/controls/SampleForm.h"
#include "tests/support/user/Headless.h"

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
  testutil::OwnXServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  std::unique_ptr<sample::TfmSample> form;
  HWND top = nullptr;
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::uint32_t> shown = ShowSample(shownWidth, shownHeight, &top, form);
  EXPECT_EQ(shown, headless) << "the surfaces differ";

  std::string png = ::testing::TempDir() + "/sample-form.png";
  std::string command = "import -window " + std::to_string(GtkNativeWindowId(top)) + " " + png + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(shot), width);
  ASSERT_EQ(cairo_image_surface_get_height(shot), height);
  const unsigned char* data = cairo_image_surface_get_data(shot);
  int stride = cairo_image_surface_get_stride(shot);
  int differ = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
      if (p != headless[static_cast<std::size_t>(y * width + x)]) ++differ;
    }
  cairo_surface_destroy(shot);
  EXPECT_EQ(differ, 0) << "pixels on the screen differ from the headless surface";
  form.reset();
}

}  // namespace
}  // namespace qf
