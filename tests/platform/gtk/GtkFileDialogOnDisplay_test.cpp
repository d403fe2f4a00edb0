// GTK's file chooser behind the open dialog: a path typed into it and
// confirmed comes back whole, folders beyond code page 1252 included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/gtk/GtkBackend.h"
#include "platform/user/Backend.h"
#include "platform/vcl/Dialogs.h"
#include "tests/support/Oracles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/user/VirtualDisplay.h"

namespace qf {
namespace {

TEST(FileDialogOnDisplay, ATypedPathIsChosen) {
  QF_REQUIRE_COMMANDS("Xvfb", "xdotool");
  testutil::TempFolder folder;
  std::filesystem::create_directories(folder.File("Папка/文件夹"));
  const std::string chosen = folder.Write("Папка/文件夹/отчёт.pdf", "%PDF-1.4\n");

  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;

  TOpenDialog dialog;
  dialog.Title = "Choose the PDF";
  dialog.Filter = "PDF files (*.pdf)|*.pdf";
  dialog.Options = {ofFileMustExist, ofPathMustExist};
  // The keys go in once the chooser is on the screen.
  std::thread typist([&] { std::system(testkit::ChooserTypingCommand(dialog.Title, chosen).c_str()); });
  const bool confirmed = dialog.Execute();
  typist.join();
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(dialog.FileName, chosen);
  ShutdownWindowing();
}

}  // namespace
}  // namespace qf
