// The file edit on a virtual X display: with its caret and a selection it
// looks exactly as on the headless surface, and its browse button opens
// GTK's file chooser, whose typed and confirmed path the edit then shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gtk/GtkBackend.h"
#include "platform/vcl/Forms.h"
#include "tests/support/Oracles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/VirtualDisplay.h"
#include "ui/ZKTFileEdit.h"

namespace zkttest {
namespace {

using namespace qf;

// The same text becomes the edit's Title and the name xdotool searches for, so the script can find
// and focus the chooser window.
const char* kChooserTitle = "Choose the PDF";

// The edit is created with the form as owner and parent, so the raw pointer stays valid only while
// form holds the form.
struct EditForm {
  std::unique_ptr<TForm> form;
  TZKTFileOpenEdit* edit = nullptr;
};

// Builds a 320 x 70 form holding one file-open edit at (8, 8), 280 x 22, with a flat browse button
// and a PDF filter; the options require both the path and the file to exist.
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

// Pumps messages for up to ms milliseconds at 10 ms steps; under a headless session it returns
// after one pump.
void PumpFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    Application().ProcessMessages();
    if (CurrentHeadless() != nullptr) break;  // everything is there after one pump
    usleep(10000);
  }
}

// Shows the form, focuses the edit, sets a path with Cyrillic and CJK folders, selects 5
// characters from position 6, then returns the form's pixels and size after pumping.
std::vector<std::uint32_t> ShowWithSelection(EditForm& f, int& width, int& height) {
  f.form->Show();
  // The form is shown and pumped before SetFocus, so the edit can take focus.
  PumpFor(300);
  f.edit->SetFocus();
  f.edit->SetText("/tmp/Папка/文件夹/отчёт.pdf");
  f.edit->SetSelStart(6);
  f.edit->SetSelLength(5);
  f.edit->SetCursorPos(f.edit->CursorPos());  // the caret at the end of the selection
  PumpFor(800);
  return testkit::SurfacePixels(f.form->Handle(), &width, &height);
}

TEST(ZKTFileEditOnDisplay, CaretAndSelectionLookAsOnTheHeadlessSurface) {
  QF_REQUIRE_COMMANDS("Xvfb", "import");
  int width = 0, height = 0;
  std::vector<std::uint32_t> headless;
  {
    testkit::HeadlessSession session;
    EditForm f = MakeForm();
    headless = ShowWithSelection(f, width, height);
    ASSERT_TRUE(session.SavePng(f.form->Handle(), ::testing::TempDir() + "/file-edit-headless.png"));
  }
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  {
    EditForm f = MakeForm();
    int shownWidth = 0, shownHeight = 0;
    std::vector<std::uint32_t> shown = ShowWithSelection(f, shownWidth, shownHeight);
    ASSERT_EQ(shownWidth, width);
    ASSERT_EQ(shownHeight, height);
    EXPECT_EQ(shown, headless) << "the surfaces differ";
    EXPECT_EQ(testkit::ScreenDifferences(GtkNativeWindowId(f.form->Handle()), headless, width, height), 0)
        << "pixels on the screen differ from the headless surface";
  }
  ShutdownWindowing();
}

// The chooser is driven by real X input: xdotool clicks the browse button, waits for the chooser,
// opens its location field with ctrl+l, types the path and presses Return; the edit must report
// one dialog change and then hold the typed path.
TEST(ZKTFileEditOnDisplay, BrowseButtonOpensTheChooserAndTheEditShowsTheTypedPath) {
  QF_REQUIRE_COMMANDS("Xvfb", "xdotool", "import");
  testutil::TempFolder folder;
  std::filesystem::create_directories(folder.File("Папка/文件夹"));
  // chosen is the full path that Write returns, and it is compared below with both Filename and
  // GetText.
  const std::string chosen = folder.Write("Папка/文件夹/отчёт.pdf", "%PDF-1.4\n");

  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  EditForm f = MakeForm();
  f.form->Show();
  PumpFor(500);
  int dlgChanges = 0;
  // Each OnDlgChange call is counted; the wait loop below ends at the first one.
  f.edit->OnDlgChange = [&](TObject*) { ++dlgChanges; };

  // The browse button's middle, from the form window's corner.
  const TRect button = f.edit->CustomButtonRect(0);
  // The button's middle is mapped from edit coordinates to the screen and then made relative to
  // the form's client corner. For example, a rect from 258 to 280 wide and 0 to 22 high gives the
  // point (269, 11).
  const TPoint onScreen = f.edit->ClientToScreen({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  const TPoint formCorner = f.form->ClientToScreen({0, 0});
  const TPoint inWindow{onScreen.x - formCorner.x, onScreen.y - formCorner.y};
  const unsigned long xid = GtkNativeWindowId(f.form->Handle());
  // The script runs on its own thread because the click and the chooser are only handled while the
  // main thread keeps pumping messages; the final Escape closes anything still open.
  std::thread user([&] {
    const std::string command = "xdotool mousemove --window " + std::to_string(xid) + " " + std::to_string(inWindow.x) +
                                " " + std::to_string(inWindow.y) + " click 1;" +
                                " timeout 20 xdotool search --sync --name '" + kChooserTitle +
                                "' windowfocus --sync >/dev/null 2>&1;"
                                " sleep 0.5; xdotool key ctrl+l; sleep 0.3; xdotool type --delay 40 '" +
                                chosen + "'; sleep 0.5; xdotool key Return; sleep 3; xdotool key Escape";
    std::system(command.c_str());
  });
  // Waits up to 30 s for the first change, pumping every 10 ms; join then also waits out the
  // script's trailing sleep and Escape.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (dlgChanges == 0 && std::chrono::steady_clock::now() < end) {
    Application().ProcessMessages();
    usleep(10000);
  }
  user.join();
  PumpFor(300);
  // Exactly one change is expected; a second would mean the dialog reported the choice twice.
  EXPECT_EQ(dlgChanges, 1);
  EXPECT_EQ(f.edit->Filename(), chosen);
  EXPECT_EQ(f.edit->GetText(), chosen);
  // And the screen shows what the edit drew.
  int width = 0, height = 0;
  // The surface is read again after the chooser closed, so the screen comparison covers the edit
  // showing the chosen path.
  const std::vector<std::uint32_t> drawn = testkit::SurfacePixels(f.form->Handle(), &width, &height);
  EXPECT_EQ(testkit::ScreenDifferences(xid, drawn, width, height), 0);
  f.form.reset();
  ShutdownWindowing();
}

}  // namespace
}  // namespace zkttest
