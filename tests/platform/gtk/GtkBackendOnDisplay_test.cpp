// The GTK backend on a virtual X display: what the screen shows is the
// surface the headless backend would hold, and real input gives the same
// messages as injected input. Skipped where Xvfb, xdotool or ImageMagick's
// import are missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/gtk/GtkBackend.h"
#include "tests/support/Oracles.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/VirtualDisplay.h"
// Last: GLib's TRUE and FALSE macros would clash with the platform's names.
#include <gtk/gtk.h>

namespace qf {
namespace {

// Runs first, before any test opens the display in this process: its file
// sorts first in the folder, and tests run in the order of their files.
TEST(NoDisplay, StartingTheBackendSaysToUseXvfbRun) {
  // The check runs in a forked child, so clearing DISPLAY and WAYLAND_DISPLAY and whatever the
  // refused start leaves behind stay out of the test process. The child sends the error text
  // through the pipe and its outcome as its exit code: 0 refused, 1 made, 2 the write failed.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    bool made = CreateGtkBackend(&error) != nullptr;
    if (write(pipeFds[1], error.data(), error.size()) < 0) _exit(2);
    _exit(made ? 1 : 0);
  }
  // The parent must close its write end, or read would never see end of file and the loop below
  // would block once the child exits.
  close(pipeFds[1]);
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Exit 0 means the backend was refused, and the message must point to xvfb-run.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(message.find("xvfb-run"), std::string::npos) << message;
}

// Before each test, SetUp skips when a command is missing, then starts the virtual display and
// installs the GTK backend. Windowing is shut down once, after the last test of the suite.
class GtkOnDisplay : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { ShutdownWindowing(); }

  void SetUp() override {
    QF_REQUIRE_COMMANDS("Xvfb", "xdotool", "import");
    std::string why;
    ASSERT_TRUE(testkit::StartVirtualDisplay(&why)) << why;
    std::string error;
    ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  }

  // Runs the message loop until `done` or the time is up.
  static void PumpUntil(const std::function<bool()>& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The 20 ms timer posts WM_TIMER, so GetMessageA returns regularly even when no input comes
    // and the loop can recheck `done` and the deadline. Without it the wait could block past `ms`.
    // The loop also ends when GetMessageA returns 0 or -1.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    MSG msg;
    while (!done() && std::chrono::steady_clock::now() < end && GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    KillTimer(nullptr, timer);
  }
  static void Settle(int ms = 300) {
    // The predicate never holds, so this pumps for the whole `ms`.
    PumpUntil([] { return false; }, ms);
  }
};

LRESULT SceneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only a window whose user data is 1 gets custom paint: a red 36×16 rectangle at (4,4) and a
  // line from (0,30) to (60,36). Every other message, including paint for the other windows, goes
  // to default handling.
  if (msg == WM_PAINT && GetWindowLongPtrA(hwnd, GWLP_USERDATA) == 1) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{4, 4, 40, 20};
    HBRUSH red = CreateSolidBrush(RGB(200, 30, 40));
    FillRect(dc, &r, red);
    DeleteObject(red);
    MoveToEx(dc, 0, 30, nullptr);
    LineTo(dc, 60, 36);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct Scene {
  HWND form, target;
};

// One WNDCLASSA registers both classes; only the background brush and the name change in between.
Scene MakeScene() {
  WNDCLASSA wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = SceneProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "Scene";
  RegisterClassA(&wc);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "SceneField";
  RegisterClassA(&wc);
  Scene s;
  // The form is at (50,60), 220×140. Its fields are the target at (20,20), 100×50 with a client
  // edge, and a bordered field at (130,20), 70×90. The bordered field gets user data 1, so
  // SceneProc paints it. Focus goes to the target so that typed keys arrive there.
  s.form = CreateWindowExA(0, "Scene", "Scene", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50, 60, 220, 140, nullptr,
                           nullptr, nullptr, nullptr);
  s.target = CreateWindowExA(WS_EX_CLIENTEDGE, "SceneField", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 20, 20, 100,
                             50, s.form, nullptr, nullptr, nullptr);
  HWND bordered = CreateWindowExA(0, "SceneField", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS, 130, 20, 70,
                                  90, s.form, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(bordered, GWLP_USERDATA, 1);
  ShowWindow(s.form, SW_SHOW);
  SetFocus(s.target);
  return s;
}

TEST_F(GtkOnDisplay, TheScreenShowsExactlyTheHeadlessSurface) {
  int width = 0, height = 0;
  std::vector<std::uint32_t> headless;
  {
    // The headless session's scope closes before the GTK backend is installed again, so the second
    // scene is made on the display.
    testkit::HeadlessSession session;
    Scene s = MakeScene();
    session.PumpUntilIdle();
    headless = testkit::SurfacePixels(s.form, &width, &height);
  }
  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  Scene s = MakeScene();
  Settle(600);
  // A native id of 0 would mean the form has no X window to compare the screen against.
  unsigned long id = GtkNativeWindowId(s.form);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(testkit::ScreenDifferences(id, headless, width, height), 0)
      << "pixels differ between the screen and the headless surface";
  // The backend's own surface must match the headless pixels too, not only the screen.
  std::vector<std::uint32_t> shown = testkit::SurfacePixels(s.form, &width, &height);
  EXPECT_EQ(shown, headless);
}

// The input messages a window received, without the ones the pointer's path makes.
std::string InputTrace(const testkit::MessageTrace& trace) {
  // Only lines containing BUTTON, KEY or CHAR are kept, joined with ", ", so the SYS variants
  // (WM_SYSKEYDOWN, WM_SYSCHAR) are kept as well.
  std::string out;
  for (const std::string& line : trace.Lines())
    if (line.find("BUTTON") != std::string::npos || line.find("KEY") != std::string::npos ||
        line.find("CHAR") != std::string::npos)
      out += (out.empty() ? "" : ", ") + line;
  return out;
}

TEST_F(GtkOnDisplay, RealInputGivesTheMessagesInjectedInputGives) {
  std::string injected;
  {
    testkit::HeadlessSession session;
    Scene s = MakeScene();
    session.PumpUntilIdle();
    testkit::MessageTrace trace;
    trace.Watch(s.target, "Target");
    session.MoveTo(s.target, 30, 25);
    session.Click(s.target, 30, 25);
    session.Type("a");
    session.PumpUntilIdle();
    injected = InputTrace(trace);
  }
  // The injected trace is pinned first, so the comparison with real input has a known reference.
  ASSERT_EQ(injected, "Target WM_LBUTTONDOWN, Target WM_LBUTTONUP, Target WM_KEYDOWN, Target WM_CHAR, Target WM_KEYUP");

  std::string error;
  ASSERT_TRUE(InstallGtkBackend(&error)) << error;
  Scene s = MakeScene();
  Settle(600);
  testkit::MessageTrace trace;
  trace.Watch(s.target, "Target");
  POINT p{30, 25};
  // xdotool takes screen coordinates, so the client point (30,25) of the target is converted
  // first.
  ClientToScreen(s.target, &p);
  std::string command = "xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1 key a";
  ASSERT_EQ(std::system(command.c_str()), 0);
  PumpUntil([&] { return InputTrace(trace) == injected; }, 5000);
  EXPECT_EQ(InputTrace(trace), injected);
}

// Alt goes down in the program, the focus goes to another program's window,
// Alt comes up there (as when the window manager takes Alt+Tab), and the
// focus comes back: a letter typed then is a letter, not Alt with it.
TEST_F(GtkOnDisplay, AltReleasedInAnotherProgramDoesNotStayHeld) {
  Scene s = MakeScene();
  Settle();
  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);  // no window of ours: its keys never reach us
  gtk_window_set_title(GTK_WINDOW(other), "Another program");
  gtk_window_move(GTK_WINDOW(other), 500, 400);
  gtk_widget_set_size_request(other, 120, 80);
  gtk_widget_show_all(other);
  Settle();
  const std::string ours = std::to_string(GtkNativeWindowId(s.form));
  // The shell that std::system runs evaluates this substitution, finding the other window by its
  // exact title.
  const std::string theirs = "$(xdotool search --name '^Another program$' | head -1)";
  testkit::MessageTrace trace;
  trace.Watch(s.target, "Target");
  // Each --sync waits until the focus has really moved, so the Alt release happens while the other
  // window holds the focus.
  const std::string command = "xdotool windowfocus --sync " + ours + " keydown alt windowfocus --sync " + theirs +
                              " keyup alt windowfocus --sync " + ours + " key a";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Any CHAR line ends the wait, a WM_SYSCHAR included. The Settle after it lets WM_KEYUP arrive.
  auto typed = [&] { return InputTrace(trace).find("CHAR") != std::string::npos; };
  PumpUntil(typed, 5000);
  Settle();
  const std::string seen = InputTrace(trace);
  EXPECT_NE(seen.find("Target WM_KEYDOWN, Target WM_CHAR, Target WM_KEYUP"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("WM_SYSCHAR"), std::string::npos) << seen;
  // The high bit of GetKeyState is set while the key counts as down.
  EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
  gtk_widget_destroy(other);
}

TEST_F(GtkOnDisplay, CaptureTakesClicksOutsideTheProgramsWindows) {
  Scene s = MakeScene();
  Settle();
  std::vector<POINT> downs;
  testkit::MessageTrace trace;
  trace.Watch(s.target, "Target");
  trace.OnMessage([&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    if (msg == WM_LBUTTONDOWN) downs.push_back({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return false;
  });
  SetCapture(s.target);
  // Screen point (700,600) lies outside the form, which spans (50,60) to (270,200). The click
  // reaches the target only through capture.
  ASSERT_EQ(std::system("xdotool mousemove 700 600 click 1"), 0);
  PumpUntil([&] { return !downs.empty(); }, 5000);
  ReleaseCapture();
  ASSERT_EQ(downs.size(), 1u);
  POINT expected{700, 600};
  // The recorded point must equal the screen point in the target's client coordinates.
  ScreenToClient(s.target, &expected);
  EXPECT_EQ(downs[0].x, expected.x);
  EXPECT_EQ(downs[0].y, expected.y);
}

TEST_F(GtkOnDisplay, ClipboardTextGoesThroughTheDisplay) {
  // The text includes non-ASCII bytes, so it must come back byte for byte.
  EXPECT_TRUE(SetClipboardText("Quirefold \xc3\xa4"));
  EXPECT_TRUE(ClipboardHasText());
  std::string text;
  EXPECT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, "Quirefold \xc3\xa4");
}

}  // namespace
}  // namespace qf
