// GTK's colour chooser behind the colour dialog: it starts at the dialog's
// colour and hands it back unchanged when confirmed as it is, and changes
// nothing when cancelled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/gtk/GtkBackend.h"
#include "platform/user/Backend.h"
#include "platform/vcl/Dialogs.h"
#include "tests/support/Oracles.h"
#include "tests/support/user/VirtualDisplay.h"

namespace qf {
namespace {

TEST(ColorDialogOnDisplay, TheChooserStartsAtTheColourAndConfirmsOrCancels) {
  QF_REQUIRE_COMMANDS("Xvfb", "xdotool");
  std::string why;
  ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  struct Case {
    const char* key;
    bool confirmed;
  };
  for (const Case& c : {Case{"alt+s", true}, Case{"Escape", false}}) {
    SCOPED_TRACE(c.key);
    TColorDialog dialog(nullptr);
    dialog.Color = 0x563412;  // blue 56, green 34, red 12
    std::thread typist([&] {
      const std::string command =
          "timeout 20 xdotool search --sync --name '^Color$' windowfocus --sync >/dev/null 2>&1; sleep 0.5;"
          " xdotool key " +
          std::string(c.key) + "; sleep 2; xdotool key Escape";
      std::system(command.c_str());
    });
    const bool confirmed = dialog.Execute();
    typist.join();
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(dialog.Color, 0x563412);
  }
  ShutdownWindowing();
}

}  // namespace
}  // namespace qf
