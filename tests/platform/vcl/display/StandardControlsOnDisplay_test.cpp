// The standard controls look the same on a real (virtual) display as on the
// headless surfaces the other tests read: the form with each control, and
// the drop-down list's pop-up window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "tests/support/Oracles.h"
#include "tests/support/controls/StandardControlsForm.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/Settle.h"
#include "tests/support/user/VirtualDisplay.h"

namespace qf {
namespace {

using testkit::Settle;

// A window together with its pixels as testkit::SurfacePixels reads them; the handle is kept so
// the native window can be found later, or a PNG saved from it.
struct Picture {
  HWND window = nullptr;
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
};

Picture Take(HWND window) {
  Picture picture;
  picture.window = window;
  // The same call fills width and height through the pointers it is given.
  picture.pixels = testkit::SurfacePixels(window, &picture.width, &picture.height);
  return picture;
}

// Every window EnumWindows reports is visited, and the last visible one that is not the form is
// kept; nullptr means no such window was seen.
HWND OpenList(HWND form) {
  struct Found {
    HWND form, list;
  } found{form, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* f = reinterpret_cast<Found*>(data);
        if (hwnd != f->form && IsWindowVisible(hwnd)) f->list = hwnd;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.list;
}

// The form as shown, then the drop-down list opened on it; `seen` looks at
// each picture while it is on the screen (the list covers part of the form).
std::vector<Picture> ShowStandardForm(std::unique_ptr<sample::TfmStandard>& form,
                                      const std::function<void(const Picture&)>& seen) {
  Application().Initialize();
  // The form is handed back through `form`, so the caller decides when it is destroyed, which must
  // be before windowing is shut down.
  form = std::make_unique<sample::TfmStandard>(nullptr);
  form->Show();
  Settle();
  std::vector<Picture> pictures{Take(form->Handle())};
  // `seen` is called at once, while the list has not yet been opened over the form.
  seen(pictures.back());
  form->cbPaperSize->SetDroppedDown(true);
  Settle();
  HWND list = OpenList(form->Handle());
  // If no list is found, only the form's picture is returned, and the callers' checks on a count
  // of 2 catch it.
  if (list != nullptr) {
    pictures.push_back(Take(list));
    seen(pictures.back());
  }
  return pictures;
}

TEST(StandardControlsOnDisplay, TheScreenShowsWhatTheHeadlessSurfacesHold) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  std::vector<Picture> headless;
  {
    // The headless pass has its own block, so its form is destroyed before the session, and both
    // are gone before the virtual display starts.
    testkit::HeadlessSession session;
    std::unique_ptr<sample::TfmStandard> form;
    headless = ShowStandardForm(form, [](const Picture&) {});
    ASSERT_EQ(headless.size(), 2u) << "the list opens headless";
    ASSERT_TRUE(session.SavePng(headless[0].window, ::testing::TempDir() + "/standard-form-headless.png"));
    ASSERT_TRUE(session.SavePng(headless[1].window, ::testing::TempDir() + "/standard-list-headless.png"));
  }
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  std::unique_ptr<sample::TfmStandard> form;
  const char* names[] = {"the form", "the open list"};
  std::size_t index = 0;
  // `index` follows the order in which ShowStandardForm calls `seen`: the form first, then the
  // list, each matched with the headless picture at the same index.
  std::vector<Picture> shown = ShowStandardForm(form, [&](const Picture& picture) {
    SCOPED_TRACE(names[index]);
    const Picture& expected = headless[index++];
    ASSERT_EQ(picture.width, expected.width);
    ASSERT_EQ(picture.height, expected.height);
    EXPECT_EQ(picture.pixels, expected.pixels) << "the surfaces differ";
    // Compares the pixels actually on the screen for the native window with the headless surface,
    // expecting no differences.
    EXPECT_EQ(
        testkit::ScreenDifferences(GtkNativeWindowId(picture.window), expected.pixels, expected.width, expected.height),
        0)
        << "pixels on the screen differ from the headless surface";
  });
  EXPECT_EQ(shown.size(), 2u) << "the list opens on the display";
  // The form is destroyed before ShutdownWindowing.
  form.reset();
  ShutdownWindowing();
}

TEST(StandardControlsOnDisplay, TheDialogControlsLookTheSameOnTheScreen) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  std::vector<std::uint32_t> headless;
  int width = 0, height = 0;
  {
    testkit::HeadlessSession session;
    Application().Initialize();
    sample::TfmDialogControls form(nullptr);
    form.Show();
    Settle();
    // Focus on the OK button is checked before the picture is taken, so the focused look is part
    // of what is compared.
    ASSERT_TRUE(form.btnOK->Focused());
    headless = testkit::SurfacePixels(form.Handle(), &width, &height);
    ASSERT_TRUE(session.SavePng(form.Handle(), ::testing::TempDir() + "/dialog-controls-headless.png"));
  }
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  {
    // The application is initialized again under the GTK backend before the same form is made a
    // second time.
    Application().Initialize();
    sample::TfmDialogControls form(nullptr);
    form.Show();
    Settle();
    const Picture shown = Take(form.Handle());
    ASSERT_EQ(shown.width, width);
    ASSERT_EQ(shown.height, height);
    EXPECT_EQ(shown.pixels, headless) << "the surfaces differ";
    EXPECT_EQ(testkit::ScreenDifferences(GtkNativeWindowId(form.Handle()), headless, width, height), 0)
        << "pixels on the screen differ from the headless surface";
  }
  ShutdownWindowing();
}

}  // namespace
}  // namespace qf
