/*
 * Starts the program as a child process, clicks and types into its windows with xdotool, reads
 * their pixels through ImageMagick's import, and sends close requests through Xlib. RunningProgram
 * reaps its child once and keeps the result in exited_ and status_, which WaitForExit, Running and
 * the destructor all read. The waiting helpers poll in fixed steps and give up once their time is
 * spent. ProgramOnDisplayTest::SetUp creates the folder that PrivateFolders and LeftBehind both
 * use, so SetUp must run before either.
 */
#include "tests/app/display/ProgramOnDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/Oracles.h"
#include "tests/support/Shell.h"
#include "tests/support/user/VirtualDisplay.h"

// Last: Xlib's macros (None, Status, True ...) must not reach the headers above.
#include <X11/Xlib.h>

namespace wizardtest {

using qf::testutil::Output;
using qf::testutil::Quote;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

RunningProgram::RunningProgram(const std::vector<std::string>& environment, const std::string& errorFile) {
  pid_ = ::fork();
  // Only the child takes this branch. putenv keeps the pointer rather than a copy, and the strings
  // stay valid in the child's copy of memory until execl replaces it.
  if (pid_ == 0) {
    // The toolkit's own caches outlive the program; only its exit status
    // matters here.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    for (const std::string& variable : environment) ::putenv(const_cast<char*>(variable.c_str()));
    if (!errorFile.empty()) {
      const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // If the file cannot be opened, standard error stays where it was.
      if (fd >= 0) ::dup2(fd, 2);
    }
    ::execl(QF_PROGRAM_PATH, QF_PROGRAM_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

int RunningProgram::WaitForExit(int ms) {
  // Polls every 50 ms, and the time limit is checked only after a poll, so a limit of 0 polls
  // exactly once. Once the child has exited, later calls return the stored status at once.
  for (int waited = 0; !exited_; waited += 50) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      // A normal exit gives its own code, and a death by signal gives 128 plus the signal number,
      // for example SIGTERM (15) gives 143. Any other status gives -1.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
      break;
    }
    if (waited >= ms) return -1;
    Sleep(50);
  }
  return status_;
}

// Polls once, so it never blocks.
bool RunningProgram::Running() { return WaitForExit(0) == -1; }

void RunningProgram::Hold() { ::kill(pid_, SIGSTOP); }

void RunningProgram::Release() { ::kill(pid_, SIGCONT); }

std::string WaitForWindow(const std::string& name, int ms) {
  for (int waited = 0;; waited += 200) {
    int status = 0;
    // The name is anchored with ^ and $ so that only an exact match counts. When several windows
    // match, the first listed id is returned.
    std::string ids = Output("xdotool search --name " + Quote("^" + name + "$") + " 2>/dev/null", status);
    if (!ids.empty()) return ids.substr(0, ids.find('\n'));
    if (waited >= ms) return "";
    Sleep(200);
  }
}

void ClickAt(const std::string& window, int x, int y, int ms) {
  qf::testutil::Run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                    " click 1 2>/dev/null");
  Sleep(ms);
}

void TypeIntoChooser(const std::string& path) {
  // ctrl+l opens the chooser's location field. The pauses give the chooser time to react before
  // the next keys arrive.
  qf::testutil::Run("xdotool key ctrl+l");
  Sleep(500);
  qf::testutil::Run("xdotool type --delay 30 " + Quote(path));
  Sleep(300);
  qf::testutil::Run("xdotool key Return");
  Sleep(1500);
}

bool WaitForFile(const std::string& path, int ms) {
  for (int waited = 0; waited < ms; waited += 200) {
    if (std::filesystem::exists(path)) return true;
    Sleep(200);
  }
  return false;
}

qf::testutil::Raster Capture(const std::string& window) {
  // The process id in the file name keeps test processes that run at the same time from
  // overwriting each other's captures.
  const std::string ppm = "/tmp/qf-capture-" + std::to_string(::getpid()) + ".ppm";
  qf::testutil::Raster shot;
  if (qf::testutil::Run("import -window " + window + " -depth 8 " + ppm + " 2>/dev/null") == 0)
    shot = qf::testutil::ReadPpm(ppm);
  ::unlink(ppm.c_str());
  return shot;
}

int BarFill(const std::string& window) {
  const qf::testutil::Raster shot = Capture(window);
  // A shot smaller than the form, including an empty one from a failed capture, gives -1.
  if (shot.width < 568 || shot.height < 407) return -1;
  // The bar's frame, gray on its left and top, tells that it is shown.
  constexpr std::uint32_t kFrame = 0x808080;
  // Checks one frame pixel on the bar's left edge and one on its top edge.
  if (shot.At(8, 157) != kFrame || shot.At(300, 146) != kFrame) return 0;
  int end = 0;
  for (int x = 9; x < 8 + 550; ++x) {
    const std::uint32_t p = shot.At(x, 157);
    // A column counts as filled when its blue exceeds its red by more than 20, and the last such
    // column sets the result. For example, 0x3060C0 gives 192 − 48 = 144, which counts, while
    // near-white 0xF0F0F0 gives 0. A fill reaching x = 108 returns 100.
    if (static_cast<int>(p & 0xFF) - static_cast<int>(p >> 16) > 20) end = x - 8;
  }
  return end;
}

bool WaitForPages(const std::string& window, int ms) {
  for (int waited = 0; waited < ms; waited += 200) {
    if (BarFill(window) > 0) return true;
    Sleep(200);
  }
  return false;
}

bool WaitForStill(const std::string& window, int ms) {
  // -2 can never equal a BarFill result, so the first sample never counts as still. After that,
  // two equal samples taken 500 ms apart do.
  int before = -2;
  for (int waited = 0; waited < ms; waited += 500) {
    Sleep(500);
    const int now = BarFill(window);
    if (now == before) return true;
    before = now;
  }
  return false;
}

bool AskToClose(const std::string& window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // The window id is read as a decimal number.
  const Window target = std::strtoul(window.c_str(), nullptr, 10);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  // This is a ClientMessage of type WM_PROTOCOLS carrying WM_DELETE_WINDOW in its first slot, sent
  // straight to the window with no event mask.
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, target, False, NoEventMask, &event) != 0;
  XFlush(display);
  XCloseDisplay(display);
  return sent;
}

void ProgramOnDisplayTest::SetUp() {
  // The test is skipped unless both tools and the virtual display are available.
  QF_REQUIRE_COMMANDS("xdotool", "import");
  std::string why;
  QF_REQUIRE_ORACLE(qf::testkit::StartVirtualDisplay(&why), why);
  folder = std::make_unique<qf::testutil::TempFolder>("qf-wizard-display");
}

std::vector<std::string> ProgramOnDisplayTest::PrivateFolders() const {
  // Both variables point at folder, so the program's private folder and its lock file land where
  // LeftBehind looks.
  return {"TMPDIR=" + folder->Path(), "XDG_RUNTIME_DIR=" + folder->Path()};
}

std::vector<std::string> ProgramOnDisplayTest::LeftBehind() const {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder->Path())) {
    const std::string name = entry.path().filename().string();
    // Counts names that start with "quirefold-" or contain ".lock".
    if (name.rfind("quirefold-", 0) == 0 || name.find(".lock") != std::string::npos) left.push_back(name);
  }
  return left;
}

}  // namespace wizardtest
