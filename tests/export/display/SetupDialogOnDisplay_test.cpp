// The RTF setup dialog looks the same on a real (virtual) display as on the
// headless surfaces its other tests read, on each of its pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export/kqRTFEng.h"
#include "export/kqRTFEngDlg.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/support/Oracles.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/Settle.h"
#include "tests/support/user/VirtualDisplay.h"

namespace qf {
namespace {

using testkit::Settle;

struct Picture {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
};

// The dialog for an engine, shown on each of its pages in turn; `seen`
// looks at each page while it is on the screen.
void ShowPages(const std::function<void(int, HWND, const Picture&)>& seen) {
  Application().Initialize();
  TkqRTFEngine engine(nullptr);
  engine.PagesToRender = "1,3,5-12";
  engine.DocInfo().SetTitle(u"Quarterly report");
  auto dialog = std::make_unique<TkqRTFEngineDlg>(nullptr);
  dialog->Engine = &engine;
  dialog->Show();
  Settle();
  for (int page = 0; page < dialog->lbPages->Items().Count(); ++page) {
    dialog->lbPages->SetItemIndex(page);
    dialog->lbPagesClick(dialog->lbPages);
    Settle();
    Picture picture;
    picture.pixels = testkit::SurfacePixels(dialog->Handle(), &picture.width, &picture.height);
    seen(page, dialog->Handle(), picture);
  }
  dialog.reset();
}

TEST(SetupDialogOnDisplay, EveryPageShowsWhatTheHeadlessSurfacesHold) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  std::vector<Picture> headless;
  {
    testkit::HeadlessSession session;
    ShowPages([&](int page, HWND window, const Picture& picture) {
      headless.push_back(picture);
      session.SavePng(window, ::testing::TempDir() + "/setup-page" + std::to_string(page) + "-headless.png");
    });
  }
  ASSERT_EQ(headless.size(), 4u);
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  ShowPages([&](int page, HWND window, const Picture& picture) {
    SCOPED_TRACE("page " + std::to_string(page));
    const Picture& expected = headless[static_cast<std::size_t>(page)];
    ASSERT_EQ(picture.width, expected.width);
    ASSERT_EQ(picture.height, expected.height);
    EXPECT_EQ(picture.pixels, expected.pixels) << "the surfaces differ";
    EXPECT_EQ(testkit::ScreenDifferences(GtkNativeWindowId(window), expected.pixels, expected.width, expected.height),
              0)
        << "pixels on the screen differ from the headless surface";
  });
  ShutdownWindowing();
}

}  // namespace
}  // namespace qf
