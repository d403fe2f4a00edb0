#pragma once
// The program itself on the virtual X display, driven as a user drives it:
// started as its own process, found by its windows' names, clicked and typed
// at with xdotool, looked at through screenshots, asked to close as a window
// manager asks.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/Raster.h"
#include "tests/support/TempFolder.h"

namespace wizardtest {

void Sleep(int ms);

// The program running on the virtual display with `environment` (NAME=VALUE)
// added to its own and its standard error stream in `errorFile` (when
// given); ended with SIGKILL when the object goes, unless it has ended.
class RunningProgram {
 public:
  explicit RunningProgram(const std::vector<std::string>& environment = {}, const std::string& errorFile = "");
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t Pid() const { return pid_; }
  // Waits up to `ms` for the program to end. Its exit status; 128 + the
  // signal's number when a signal ended it; -1 when it has not ended.
  int WaitForExit(int ms);
  bool Running();
  // Holds the program (SIGSTOP) and lets it go on (SIGCONT): what the user
  // does meanwhile waits for it as for a busy program, and comes to it at
  // once.
  void Hold();
  void Release();

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
};

// The X window whose name is exactly `name`, waiting up to `ms` for it; ""
// when none came (0: looks once).
std::string WaitForWindow(const std::string& name, int ms = 10000);
// A click at a point of the window's client area, then a pause of `ms`.
void ClickAt(const std::string& window, int x, int y, int ms = 700);
// Types a path into the GTK file chooser that is open and confirms it.
void TypeIntoChooser(const std::string& path);
bool WaitForFile(const std::string& path, int ms);

// A window's pixels as the screen shows them; empty when it cannot be
// captured.
qf::testutil::Raster Capture(const std::string& window);
// How far the wizard's progress bar (at 8,146 in its window, 551 x 22) is
// filled, in pixels, as the screen shows it: its fill is blue, its empty
// part nearly white. 0 when the bar is not shown, -1 when the window cannot
// be captured.
int BarFill(const std::string& window);
// Waits until the bar shows the conversion under way (it is hidden while
// the file is loaded); false when it did not within `ms`.
bool WaitForPages(const std::string& window, int ms);
// Waits until the bar stands still (the conversion paused or ended); false
// when it still moved after `ms`.
bool WaitForStill(const std::string& window, int ms);

// Asks the window to close as a window manager does when its close button
// is pressed (WM_DELETE_WINDOW); false when the request could not be sent.
bool AskToClose(const std::string& window);

// The wizard's client points (the form is 568 x 407): Next's place (Start,
// Pause, Continue and Finish in turn), Back, About, Open..., Save as... and
// the priority "High".
constexpr int kNextX = 510, kNextY = 388, kBackX = 404, kBackY = 388, kAboutX = 60, kAboutY = 388;
constexpr int kOpenX = 508, kOpenY = 162, kSaveX = 508, kSaveY = 266, kHighX = 250, kHighY = 194;

// A test of the program on the virtual display (xdotool and ImageMagick
// required), with a folder of its own where the program keeps its private
// folder and lock file, so that the test sees what the program leaves.
class ProgramOnDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // The environment that puts the program's private folder and lock file
  // into `folder`.
  std::vector<std::string> PrivateFolders() const;
  // The program's private folders and lock files in `folder`.
  std::vector<std::string> LeftBehind() const;

  std::unique_ptr<qf::testutil::TempFolder> folder;
};

}  // namespace wizardtest
