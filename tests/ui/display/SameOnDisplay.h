#pragma once
// Shows a form headless, then on the virtual X display, and expects the same
// pixels on both surfaces and on the screen itself.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "platform/vcl/Forms.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/Settle.h"
#include "tests/support/user/VirtualDisplay.h"

namespace zkttest {

// Makes and shows a form of class Form; its surface's pixels.
template <class Form>
std::vector<std::uint32_t> ShowForCapture(int& width, int& height, qf::HWND* top, std::unique_ptr<Form>& form) {
  qf::Application().Initialize();
  form = std::make_unique<Form>(nullptr);
  form->Show();
  qf::testkit::Settle(800);
  *top = form->Handle();
  return qf::testkit::SurfacePixels(*top, &width, &height);
}

// The headless picture is kept as `pngName` in the test's temporary folder.
template <class Form>
void ExpectSameOnDisplay(const std::string& pngName) {
  int width = 0, height = 0;
  std::vector<std::uint32_t> headless;
  {
    qf::testkit::HeadlessSession session;
    std::unique_ptr<Form> form;
    qf::HWND top = nullptr;
    headless = ShowForCapture(width, height, &top, form);
    ASSERT_TRUE(session.SavePng(top, ::testing::TempDir() + "/" + pngName));
  }
  std::string why;
  ASSERT_TRUE(qf::testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(qf::InstallGtkBackend(&error)) << error;
  std::unique_ptr<Form> form;
  qf::HWND top = nullptr;
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::uint32_t> shown = ShowForCapture(shownWidth, shownHeight, &top, form);
  ASSERT_EQ(shownWidth, width);
  ASSERT_EQ(shownHeight, height);
  EXPECT_EQ(shown, headless) << "the surfaces differ";
  EXPECT_EQ(qf::testkit::ScreenDifferences(qf::GtkNativeWindowId(top), headless, width, height), 0)
      << "pixels on the screen differ from the headless surface";
  form.reset();
  qf::ShutdownWindowing();
}

}  // namespace zkttest
