// The file edit on a virtual X display: with its caret and a selection, and
// its completion list open, it looks exactly as on the headless surface, and
// its browse button opens GTK's file chooser, whose typed and confirmed path
// the edit then shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "platform/vcl/Forms.h"
#include "tests/support/InstalledFonts.h"
#include "tests/support/Oracles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/Settle.h"
#include "tests/support/user/VirtualDisplay.h"
#include "tests/support/zkt/TextPictures.h"
#include "ui/ZKTFileEdit.h"

namespace zkttest {
namespace {

using namespace qf;

const char* kChooserTitle = "Choose the PDF";

struct EditForm {
  std::unique_ptr<TForm> form;
  TZKTFileOpenEdit* edit = nullptr;
};

EditForm MakeForm() {
  Application().Initialize();
  EditForm f;
  f.form = std::make_unique<TForm>(nullptr);
  f.form->SetBounds(40, 40, 320, 70);
  auto* edit = new TZKTFileOpenEdit(f.form.get());
  edit->SetParent(f.form.get());
  edit->SetBounds(8, 8, 280, 22);
  edit->Bevel().SetMode(bmEdge);
  edit->SetCustomButtonsStyle(ubsFlat);
  edit->SetCustomButtonWidth(0);
  // The caret stays on for the picture: no blink while it is taken.
  edit->Caret().SetBlinkRate(60000);
  edit->Title = kChooserTitle;
  edit->Filter = "PDF files (*.pdf)|*.pdf";
  edit->DefaultExt = "pdf";
  edit->Options = {ofPathMustExist, ofFileMustExist};
  f.edit = edit;
  return f;
}

// The edit's pixels once `prepare` has given it what a picture needs.
using Picture = std::vector<std::uint32_t>;
using Prepare = std::function<void(EditForm&)>;
Picture Shown(EditForm& f, const Prepare& prepare, int& width, int& height) {
  f.form->Show();
  testkit::Settle(300);
  prepare(f);
  testkit::Settle(800);
  return testkit::SurfacePixels(f.form->Handle(), &width, &height);
}

// Shows the edit prepared by `prepare` headless (kept as `pngName`), then on
// the virtual display: the same pixels on both surfaces and on the screen.
// `check` looks at each surface's picture.
void ExpectSameOnDisplay(const Prepare& prepare, const std::string& pngName,
                         const std::function<void(EditForm&, const Picture&, int, int)>& check) {
  int width = 0, height = 0;
  Picture headless;
  {
    testkit::HeadlessSession session;
    EditForm f = MakeForm();
    headless = Shown(f, prepare, width, height);
    ASSERT_TRUE(session.SavePng(f.form->Handle(), ::testing::TempDir() + "/" + pngName));
    check(f, headless, width, height);
  }
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  {
    EditForm f = MakeForm();
    int shownWidth = 0, shownHeight = 0;
    const Picture shown = Shown(f, prepare, shownWidth, shownHeight);
    ASSERT_EQ(shownWidth, width);
    ASSERT_EQ(shownHeight, height);
    check(f, shown, shownWidth, shownHeight);
    EXPECT_EQ(shown, headless) << "the surfaces differ";
    EXPECT_EQ(testkit::ScreenDifferences(GtkNativeWindowId(f.form->Handle()), headless, width, height), 0)
        << "pixels on the screen differ from the headless surface";
  }
  ShutdownWindowing();
}

TEST(ZKTFileEditOnDisplay, CaretAndSelectionLookAsOnTheHeadlessSurface) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  ExpectSameOnDisplay(
      [](EditForm& f) {
        f.edit->SetFocus();
        f.edit->SetText("/tmp/Папка/文件夹/отчёт.pdf");
        f.edit->SetSelStart(6);
        f.edit->SetSelLength(5);
        f.edit->SetCursorPos(f.edit->CursorPos());  // the caret at the end of the selection
      },
      "file-edit-headless.png", [](EditForm&, const Picture&, int, int) {});
}

// A file name in Chinese, which the edit's font lacks, on the headless surface
// and then on the display: both show its words as the face that has them draws
// them (not as boxes), and the screen shows what the surface holds.
TEST(ZKTFileEditOnDisplay, CharactersTheFontLacksShowOnTheScreen) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  QF_REQUIRE_ORACLE(testutil::InstalledFaceHas(U'\u6587'), "no installed face has CJK characters");
  ExpectSameOnDisplay([](EditForm& f) { f.edit->SetText("/tmp/\u6587\u4EF6\u5939/\u62A5\u544A.pdf"); },
                      "file-edit-chinese-headless.png",
                      [](EditForm& f, const Picture& picture, int width, int height) {
                        LOGFONTW standIn;
                        ASSERT_TRUE(StandInRequest(f.edit->Font().LogFont(), U'\u6587', standIn));
                        for (const char16_t* word : {u"\u6587\u4EF6\u5939", u"\u62A5\u544A"})  // 文件夹, 报告
                          EXPECT_TRUE(ShowsBlock(picture, width, height, DrawnText(standIn, word)));
                      });
}

struct ListPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  HWND window = nullptr;
};

// Types the start of a path that three of the words begin with; the
// completion list that opens under the edit.
ListPicture OpenCompletion(EditForm& f, TZKTAutoCompleteList& words) {
  for (const char* word : {"/tmp/Папка/отчёт.pdf", "/tmp/Пример.pdf", "/tmp/Другое.pdf", "/tmp/Привет.pdf"})
    words.Items().Add(word);
  f.edit->SetAutoComplete(&words);
  f.form->Show();
  testkit::Settle(300);
  f.edit->SetFocus();
  testkit::Settle(100);
  f.edit->ReplaceSelection(u"/tmp/П");
  testkit::Settle(800);
  ListPicture picture;
  if (TZKTAutoCompleteDropDown* list = f.edit->AutoCompleteDropDown()) {
    list->SetItemIndex(1);
    testkit::Settle(300);
    picture.window = list->Handle();
    picture.pixels = testkit::SurfacePixels(picture.window, &picture.width, &picture.height);
  }
  return picture;
}

TEST(ZKTFileEditOnDisplay, TheCompletionListLooksAsOnTheHeadlessSurface) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  ListPicture headless;
  {
    testkit::HeadlessSession session;
    TZKTAutoCompleteList words(nullptr);
    EditForm f = MakeForm();
    headless = OpenCompletion(f, words);
    ASSERT_NE(headless.window, nullptr) << "the list opens headless";
    ASSERT_TRUE(session.SavePng(headless.window, ::testing::TempDir() + "/completion-headless.png"));
  }
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  {
    TZKTAutoCompleteList words(nullptr);
    EditForm f = MakeForm();
    const ListPicture shown = OpenCompletion(f, words);
    ASSERT_NE(shown.window, nullptr) << "the list opens on the display";
    ASSERT_EQ(shown.width, headless.width);
    ASSERT_EQ(shown.height, headless.height);
    EXPECT_EQ(shown.pixels, headless.pixels) << "the surfaces differ";
    EXPECT_EQ(
        testkit::ScreenDifferences(GtkNativeWindowId(shown.window), headless.pixels, headless.width, headless.height),
        0)
        << "pixels on the screen differ from the headless surface";
  }
  ShutdownWindowing();
}

TEST(ZKTFileEditOnDisplay, BrowseButtonOpensTheChooserAndTheEditShowsTheTypedPath) {
  QF_REQUIRE_COMMANDS("Xvfb", "xdotool", "import");
  testutil::TempFolder folder;
  std::filesystem::create_directories(folder.File("Папка/文件夹"));
  const std::string chosen = folder.Write("Папка/文件夹/отчёт.pdf", "%PDF-1.4\n");

  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  EditForm f = MakeForm();
  f.form->Show();
  testkit::Settle(500);
  int dlgChanges = 0;
  f.edit->OnDlgChange = [&](TObject*) { ++dlgChanges; };

  // The browse button's middle, from the form window's corner.
  const TRect button = f.edit->CustomButtonRect(0);
  const TPoint onScreen = f.edit->ClientToScreen({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  const TPoint formCorner = f.form->ClientToScreen({0, 0});
  const TPoint inWindow{onScreen.x - formCorner.x, onScreen.y - formCorner.y};
  const unsigned long xid = GtkNativeWindowId(f.form->Handle());
  std::thread user([&] {
    const std::string command = "xdotool mousemove --window " + std::to_string(xid) + " " + std::to_string(inWindow.x) +
                                " " + std::to_string(inWindow.y) + " click 1; " +
                                testkit::ChooserTypingCommand(kChooserTitle, chosen);
    std::system(command.c_str());
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (dlgChanges == 0 && std::chrono::steady_clock::now() < end) {
    Application().ProcessMessages();
    usleep(10000);
  }
  user.join();
  testkit::Settle(300);
  EXPECT_EQ(dlgChanges, 1);
  EXPECT_EQ(f.edit->Filename(), chosen);
  EXPECT_EQ(f.edit->GetText(), chosen);
  // And the screen shows what the edit drew.
  int width = 0, height = 0;
  const std::vector<std::uint32_t> drawn = testkit::SurfacePixels(f.form->Handle(), &width, &height);
  EXPECT_EQ(testkit::ScreenDifferences(xid, drawn, width, height), 0);
  f.form.reset();
  ShutdownWindowing();
}

}  // namespace
}  // namespace zkttest
