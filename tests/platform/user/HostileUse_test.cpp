// Windows used the wrong way: dead handles, windows destroyed by their own
// handlers, re-entrant sends, procedures that throw, loops inside loops and
// posts from other threads.
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/rtl/Exceptions.h"
#include "tests/platform/user/UserFixture.h"

namespace qf::usertest {
namespace {

TEST_F(UserTest, CallsOnADestroyedWindowFailWithAnInvalidHandle) {
  HWND form = Form();
  HWND child = Child(form, 0, 0, 10, 10);
  ASSERT_TRUE(DestroyWindow(child));
  HWND reused = Child(form, 0, 0, 10, 10);  // may take the same slot
  // Even if the slot is reused, the new window gets a different handle, so the stale handle never
  // names it.
  ASSERT_NE(reused, child);

  // Each call's result becomes a long long, so handles, BOOLs and timer ids are all compared with
  // 0 the same way.
  struct Call {
    const char* name;
    std::function<long long()> call;
  };
  RECT r{};
  PAINTSTRUCT ps;
  const Call calls[] = {
      {"SendMessage", [&] { return SendMessageA(child, WM_USER, 0, 0); }},
      {"PostMessage", [&] { return PostMessageA(child, WM_USER, 0, 0); }},
      {"DestroyWindow", [&] { return DestroyWindow(child); }},
      {"ShowWindow", [&] { return ShowWindow(child, SW_SHOW); }},
      {"SetWindowPos", [&] { return SetWindowPos(child, nullptr, 1, 1, 1, 1, 0); }},
      {"InvalidateRect", [&] { return InvalidateRect(child, nullptr, TRUE); }},
      {"GetClientRect", [&] { return GetClientRect(child, &r); }},
      {"GetDC", [&] { return reinterpret_cast<long long>(GetDC(child)); }},
      {"BeginPaint", [&] { return reinterpret_cast<long long>(BeginPaint(child, &ps)); }},
      {"SetFocus", [&] { return reinterpret_cast<long long>(SetFocus(child)); }},
      {"SetTimer", [&] { return static_cast<long long>(SetTimer(child, 1, 10, nullptr)); }},
      {"GetWindowLongPtr", [&] { return GetWindowLongPtrA(child, GWL_STYLE); }},
      {"SetWindowText", [&] { return SetWindowTextA(child, "x"); }},
  };
  for (const Call& c : calls) {
    // The last error is cleared first, so a value left from an earlier call cannot pass the check.
    SetLastError(0);
    EXPECT_EQ(c.call(), 0) << c.name;
    if (std::string(c.name) != "GetDC") {
      // Every call except GetDC must also set ERROR_INVALID_WINDOW_HANDLE.
      EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << c.name;
    }
  }
  EXPECT_FALSE(IsWindow(child));
  // The stale DestroyWindow in the list must not have reached the window in the reused slot.
  EXPECT_TRUE(IsWindow(reused));
}

TEST_F(UserTest, AWindowDestroyingItselfInItsHandlerGetsItsDestroyMessagesOnce) {
  HWND form = Form();
  HWND child = Child(form, 10, 10, 50, 50);
  HWND grandchild = Child(child, 5, 5, 10, 10);
  Show(form);
  testkit::MessageTrace trace;
  trace.Watch(child, "Child");
  trace.Watch(grandchild, "Grand");
  // Painting, mouse, activation and focus traffic are ignored, which leaves the destroy messages
  // in the trace.
  trace.Ignore({WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_MOUSEMOVE, WM_SETCURSOR, WM_NCHITTEST, WM_WINDOWPOSCHANGING,
                WM_WINDOWPOSCHANGED, WM_SHOWWINDOW, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE, WM_ACTIVATE,
                WM_NCACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_LBUTTONDOWN && hwnd == child) {
      EXPECT_TRUE(DestroyWindow(hwnd));
      EXPECT_FALSE(DestroyWindow(hwnd));  // gone: a second call fails cleanly
    }
    if (msg == WM_DESTROY && hwnd == child) {
      EXPECT_TRUE(DestroyWindow(hwnd));  // a call while dying does no harm
    }
    return false;
  };
  // The click sends WM_LBUTTONDOWN to the child, which destroys itself inside its own handler.
  session->Click(child, 30, 30);
  session->PumpUntilIdle();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  // WM_DESTROY goes parent first and WM_NCDESTROY child first. Each window gets each message once,
  // despite the repeated DestroyWindow calls.
  EXPECT_EQ(trace.Text(), "Child WM_DESTROY, Grand WM_DESTROY, Grand WM_NCDESTROY, Child WM_NCDESTROY");
}

TEST_F(UserTest, DestroyingTheParentFromAChildHandlerLeavesNoWindowBehind) {
  HWND form = Form();
  HWND child = Child(form, 10, 10, 50, 50);
  Show(form);
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_USER && hwnd == child) {
      // The form, the child's parent, is destroyed while the child's message is still being
      // handled.
      DestroyWindow(form);
      return true;
    }
    return false;
  };
  // The send still returns, with 0, even though its target died during it.
  EXPECT_EQ(SendMessageA(child, WM_USER, 0, 0), 0);
  EXPECT_FALSE(IsWindow(form));
  EXPECT_FALSE(IsWindow(child));
  // Activation and focus must not stay on a destroyed window.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  // Anything still queued for the dead windows is pumped away afterwards.
  session->PumpUntilIdle();
}

TEST_F(UserTest, SendMessageIsReentrant) {
  HWND form = Form();
  int deepest = 0;
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
    if (msg != WM_USER) return false;
    // Each level sends to itself with wParam one higher, until level 200 answers 0. Each return
    // adds 1 on the way out, so the outermost send gets 200.
    deepest = std::max(deepest, static_cast<int>(wParam));
    *result = wParam < 200 ? SendMessageA(hwnd, WM_USER, wParam + 1, 0) + 1 : 0;
    return true;
  };
  EXPECT_EQ(SendMessageA(form, WM_USER, 0, 0), 200);
  EXPECT_EQ(deepest, 200);
}

TEST_F(UserTest, AnExceptionFromAProcedureReachesTheDispatcherAndTheQueueGoesOn) {
  HWND form = Form();
  HWND doomed = Child(form, 0, 0, 10, 10);
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) -> bool {
    if (msg == WM_USER) {
      DestroyWindow(hwnd);  // freed only after the procedure is left, even by a throw
      throw std::runtime_error("handler failed");
    }
    return false;
  };
  // The child's message is queued before the form's, so the throw happens while WM_APP is still
  // waiting.
  PostMessageA(doomed, WM_USER, 0, 0);
  PostMessageA(form, WM_APP, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // The exception is not caught on the way; it leaves DispatchMessageA to its caller.
  EXPECT_THROW(DispatchMessageA(&msg), std::runtime_error);
  EXPECT_FALSE(IsWindow(doomed));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP);
  // The queue goes on: WM_APP is dispatched normally and returns 0.
  EXPECT_EQ(DispatchMessageA(&msg), 0);
}

TEST_F(UserTest, ModalLoopsNestAndTheOuterLoopContinues) {
  HWND form = Form();
  std::vector<std::string> order;
  bool inner = false;
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
    if (msg != WM_USER) return false;
    order.push_back("user " + std::to_string(wParam));
    if (wParam == 1) {
      // A modal loop: runs until its own end message.
      inner = true;
      // These posts queue behind message 4, which is already waiting.
      PostMessageA(hwnd, WM_USER, 2, 0);
      PostMessageA(hwnd, WM_USER, 3, 0);
      MSG m;
      while (inner && GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
      order.push_back("modal done");
    }
    if (wParam == 3) inner = false;
    return true;
  };
  PostMessageA(form, WM_USER, 1, 0);
  PostMessageA(form, WM_USER, 4, 0);
  session->PumpUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"user 1", "user 4", "user 2", "user 3", "modal done"}));
}

TEST_F(UserTest, QuitEndsGetMessageAfterWhatWasPostedBefore) {
  HWND form = Form();
  PostMessageA(form, WM_USER, 0, 0);
  // The quit comes after the posted WM_USER, so GetMessage first returns that message and then
  // FALSE, with exit code 3 in wParam.
  PostQuitMessage(3);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(UserTest, APostFromAnotherThreadWakesAWaitingGetMessage) {
  HWND form = Form();
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    // The delay gives GetMessage time to start waiting before the post arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    posted = true;
    PostMessageA(form, WM_APP + 5, 42, 0);
  });
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);  // nothing else can come: it waits for the thread
  poster.join();
  EXPECT_TRUE(posted);
  EXPECT_EQ(msg.message, WM_APP + 5);
  EXPECT_EQ(msg.wParam, 42u);
}

TEST_F(UserTest, AHeadlessLoopWithNothingToWaitForFailsInsteadOfHanging) {
  Form();
  // The queue is empty and nothing can post to it, so the stall limit makes GetMessage throw
  // Exception instead of waiting forever.
  session->Backend().SetStallLimitMs(1000, 50);
  MSG msg;
  EXPECT_THROW(GetMessageA(&msg, nullptr, 0, 0), Exception);
}

TEST_F(UserTest, WindowsCannotBeMadeOrDestroyedFromAnotherThread) {
  HWND form = Form();
  BOOL destroyed = TRUE;
  // Both start at non-failure values, so the checks show the other thread's calls really returned
  // FALSE and null.
  HWND made = reinterpret_cast<HWND>(1);
  std::thread other([&] {
    destroyed = DestroyWindow(form);
    made = CreateWindowExA(0, "Test", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  });
  other.join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(made, nullptr);
  EXPECT_TRUE(IsWindow(form));
}

TEST_F(UserTest, ClassesAndCreationRefuseBadArguments) {
  WNDCLASSA wc;
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = "Test";
  // The name Test is already registered, as the expected error shows, so registering it again
  // fails.
  EXPECT_FALSE(RegisterClassA(&wc));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_EQ(CreateWindowExA(0, "Nope", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // A WS_CHILD window with no parent is refused.
  EXPECT_EQ(CreateWindowExA(0, "Test", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  HWND form = Form();
  // A class with a live window, the form, cannot be unregistered.
  EXPECT_FALSE(UnregisterClassA("Test", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  // A WM_CREATE that answers -1 leaves no window.
  CurrentHook() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_CREATE) return false;
    *result = -1;
    return true;
  };
  // The hook answers WM_CREATE with -1, so creation returns null and no child is left under the
  // form.
  EXPECT_EQ(CreateWindowExA(0, "Test", "", WS_CHILD, 0, 0, 1, 1, form, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetWindow(form, GW_CHILD), nullptr);
}

}  // namespace
}  // namespace qf::usertest
