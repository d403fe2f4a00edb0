// Windows themselves: the messages of creation, z-order and SetWindowPos,
// message-only windows, subclassing, reparenting and rectangles.
#include "tests/platform/user/UserFixture.h"

namespace qf::usertest {
namespace {

TEST_F(UserTest, CreationSendsItsMessagesInOrder) {
  std::vector<std::string> seen;
  CurrentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    if (msg == WM_SIZE)
      seen.push_back("WM_SIZE " + std::to_string(LOWORD(lParam)) + "x" + std::to_string(HIWORD(lParam)));
    else if (msg == WM_MOVE)
      seen.push_back("WM_MOVE " + std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam)));
    else
      seen.push_back(testkit::MessageName(msg));
    return false;
  };
  HWND form = Form();
  // Drops the form's own creation messages so that only the child's are compared.
  seen.clear();
  HWND child = CreateWindowExA(WS_EX_CLIENTEDGE, "Test", "c", WS_CHILD | WS_BORDER, 10, 20, 50, 40, form, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(child);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_SIZE 44x34", "WM_MOVE 13,23"}));
  seen.clear();
  DestroyWindow(form);
  // Destroying the form destroys its child too, and both WM_DESTROY messages arrive before either
  // WM_NCDESTROY.
  EXPECT_EQ(seen, (std::vector<std::string>{"WM_DESTROY", "WM_DESTROY", "WM_NCDESTROY", "WM_NCDESTROY"}));
}

TEST_F(UserTest, SetWindowPosMovesSizesAndReordersAsAsked) {
  HWND form = Form();
  HWND a = Child(form, 0, 0, 10, 10, WS_CLIPSIBLINGS, 0, "A");
  HWND b = Child(form, 0, 0, 10, 10, WS_CLIPSIBLINGS, 0, "B");
  Show(form);
  EXPECT_EQ(GetWindow(form, GW_CHILD), b);  // the newest is on top

  std::vector<std::string> seen;
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    // Records only a's messages, so b's and the form's do not mix in.
    if (hwnd != a) return false;
    if (msg == WM_SIZE) seen.push_back("size " + std::to_string(LOWORD(lParam)));
    if (msg == WM_MOVE) seen.push_back("move " + std::to_string(GET_X_LPARAM(lParam)));
    return false;
  };
  // SWP_NOMOVE makes the 5, 6 ignored, so only a size message comes, while HWND_TOP raises a above
  // b.
  SetWindowPos(a, HWND_TOP, 5, 6, 70, 80, SWP_NOMOVE);
  EXPECT_EQ(GetWindow(form, GW_CHILD), a);
  EXPECT_EQ(seen, (std::vector<std::string>{"size 70"}));
  RECT r;
  GetWindowRect(a, &r);
  POINT origin{0, 0};
  ClientToScreen(form, &origin);
  // a stayed at 0,0 in the form's client area, so its screen left is the form's client origin.
  EXPECT_EQ(r.left, origin.x);
  EXPECT_EQ(r.right - r.left, 70);
  seen.clear();
  // SWP_NOSIZE makes the 1 by 1 ignored and SWP_NOZORDER the null insert-after, so only a move is
  // reported.
  SetWindowPos(a, nullptr, 5, 6, 1, 1, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(seen, (std::vector<std::string>{"move 5"}));
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(form, GW_CHILD), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // after b: below it
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);

  // A handler of WM_WINDOWPOSCHANGING may change the request.
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    // Writing cx in the WINDOWPOS the layer passes changes the width that is applied; cy is left
    // at 99.
    if (hwnd == a && msg == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lParam)->cx = 33;
    return false;
  };
  SetWindowPos(a, nullptr, 0, 0, 99, 99, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(a, &r);
  // a has no border style, so its client width is the 33 forced by the handler.
  EXPECT_EQ(r.right, 33);
  EXPECT_EQ(r.bottom, 99);
}

TEST_F(UserTest, TopmostFormsStayAboveAndShowingWithoutActivationLeavesTheActiveForm) {
  HWND one = Form();
  HWND two = Form();
  Show(one);
  SetWindowPos(one, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongA(one, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Shows two without activating it, so one keeps activation.
  SetWindowPos(two, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  EXPECT_TRUE(IsWindowVisible(two));
  EXPECT_EQ(GetActiveWindow(), one);
  EXPECT_EQ(GetTopWindow(nullptr), one);  // above two although two came up later
  EXPECT_EQ(GetWindow(one, GW_HWNDNEXT), two);
  // Without SWP_NOACTIVATE raising two activates it, yet the topmost one still stays first.
  SetWindowPos(two, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetActiveWindow(), two);
  EXPECT_EQ(GetTopWindow(nullptr), one);
  SetWindowPos(one, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLongA(one, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Checks the backend's own record of the window, not only the layer's visibility flag.
  ASSERT_NE(session->Backend().Find(two), nullptr);
  EXPECT_TRUE(session->Backend().Find(two)->shown);
}

TEST_F(UserTest, MessageOnlyWindowsTakePostsAndTimersButNeverShow) {
  // HWND_MESSAGE as parent makes a message-only window, with no size or place.
  HWND hidden = CreateWindowExA(0, "Test", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(hidden);
  std::vector<UINT> seen;
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (hwnd == hidden && (msg == WM_TIMER || msg == WM_USER)) seen.push_back(msg);
    return false;
  };
  // Showing is refused: the call reports false and the window stays invisible.
  EXPECT_FALSE(ShowWindow(hidden, SW_SHOW));
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_EQ(GetTopWindow(nullptr), nullptr);  // not among the top-level windows
  SetTimer(hidden, 3, 100, nullptr);
  PostMessageA(hidden, WM_USER, 0, 0);
  session->Advance(100);
  // The post is queued before time advances, so it is delivered ahead of the timer that fires at
  // 100 ms.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER, WM_TIMER}));
  EXPECT_EQ(GetDC(hidden), nullptr);  // nothing to draw on
  EXPECT_TRUE(DestroyWindow(hidden));
}

namespace {
// The procedure Subclass chains to, set from what SetWindowLongPtrA returns when the subclass is
// installed.
WNDPROC original = nullptr;
// Counts WM_USER messages that passed through Subclass; being at namespace scope, it keeps its
// value for the whole test program.
int subclassed = 0;
LRESULT Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) ++subclassed;
  // Chains every message on, so the hook's result reaches the sender unchanged.
  return CallWindowProcA(original, hwnd, msg, wParam, lParam);
}
}  // namespace

TEST_F(UserTest, ASubclassSeesMessagesFirstAndChainsToTheOriginal) {
  HWND form = Form();
  int reached = 0;
  CurrentHook() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_USER) return false;
    ++reached;
    *result = 7;
    return true;
  };
  // SetWindowLongPtrA returns the procedure it replaced, here the fixture's TestProc.
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  EXPECT_EQ(original, &TestProc);
  // The 7 comes from the hook behind TestProc and is passed back through Subclass.
  EXPECT_EQ(SendMessageA(form, WM_USER, 0, 0), 7);
  EXPECT_EQ(subclassed, 1);
  EXPECT_EQ(reached, 1);
  SetWindowLongPtrA(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  // After restoring, messages no longer pass through Subclass, so its count stays at 1.
  SendMessageA(form, WM_USER, 0, 0);
  EXPECT_EQ(subclassed, 1);
  EXPECT_EQ(SetWindowLongPtrA(form, GWLP_WNDPROC, 0), 0);  // a null procedure is refused
  EXPECT_EQ(GetWindowLongPtrA(form, 12345), 0);
  // An unknown index yields 0 and sets the last error, which tells it apart from a stored zero.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

TEST_F(UserTest, ReparentingMovesAWindowBetweenParentsAndRefusesLoops) {
  HWND one = Form();
  HWND two = Form();
  HWND panel = Child(one, 0, 0, 50, 50);
  HWND inner = Child(panel, 0, 0, 10, 10);
  Show(one);
  // SetParent returns the previous parent, and inner moves along with panel.
  EXPECT_EQ(SetParent(panel, two), one);
  EXPECT_EQ(GetParent(panel), two);
  EXPECT_TRUE(IsChild(two, inner));
  EXPECT_FALSE(IsChild(one, inner));
  EXPECT_EQ(SetParent(panel, inner), nullptr);  // into its own child: refused
  // The refused call left the tree as it was.
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), two);
}

TEST_F(UserTest, WindowTextAndClassNameAreKeptAndTheFormTitleFollows) {
  HWND form = Form();
  EXPECT_EQ(WindowText(form), "Form");
  // The title bytes are UTF-8 for a non-ASCII letter and are kept unchanged, also in the backend's
  // window info.
  EXPECT_TRUE(SetWindowTextA(form, "Convert \xc3\xa4"));
  EXPECT_EQ(WindowText(form), "Convert \xc3\xa4");
  EXPECT_EQ(session->Backend().Find(form)->info.title, "Convert \xc3\xa4");
  char small[4];
  // The buffer holds 3 characters and the terminator, so the text is cut to "Con" and the count is
  // 3.
  EXPECT_EQ(GetWindowTextA(form, small, sizeof small), 3);
  EXPECT_STREQ(small, "Con");
  char name[8];
  // The count excludes the terminator.
  EXPECT_EQ(GetClassNameA(form, name, sizeof name), 4);
  EXPECT_STREQ(name, "Test");
}

TEST_F(UserTest, EnumerationVisitsEveryWindowAndSurvivesDestructionOnTheWay) {
  HWND one = Form();
  HWND two = Form();
  HWND a = Child(one, 0, 0, 5, 5);
  HWND b = Child(a, 0, 0, 2, 2);
  HWND c = Child(one, 0, 0, 5, 5);
  struct Seen {
    std::vector<HWND> windows;
    HWND destroy = nullptr;
  } seen;
  auto record = [](HWND hwnd, LPARAM data) -> BOOL {
    auto* s = reinterpret_cast<Seen*>(data);
    s->windows.push_back(hwnd);
    if (hwnd == s->destroy) DestroyWindow(hwnd);
    return TRUE;
  };
  EXPECT_TRUE(EnumChildWindows(one, record, reinterpret_cast<LPARAM>(&seen)));
  // Children are visited from the top of the z-order (the newer c before a), each followed by its
  // descendants, so b comes after a.
  EXPECT_EQ(seen.windows, (std::vector<HWND>{c, a, b}));
  seen = Seen();
  seen.destroy = a;  // its child is then never visited
  EXPECT_TRUE(EnumChildWindows(one, record, reinterpret_cast<LPARAM>(&seen)));
  // The enumeration still finishes and reports success.
  EXPECT_EQ(seen.windows, (std::vector<HWND>{c, a}));
  seen = Seen();
  EXPECT_TRUE(EnumWindows(record, reinterpret_cast<LPARAM>(&seen)));
  // Only top-level windows are visited, the later-created two first.
  EXPECT_EQ(seen.windows, (std::vector<HWND>{two, one}));
}

TEST_F(UserTest, AFormsPictureGoesToTheWindowManager) {
  HWND form = Form();
  HWND child = Child(form, 0, 0, 5, 5);
  HBITMAP picture = CreateBitmap(16, 16, 1, 32, nullptr);
  // A 16 by 16, 32-bit bitmap is passed to the window manager as the form's icon.
  EXPECT_TRUE(SetWindowIconBitmap(form, picture));
  EXPECT_EQ(session->Backend().Find(form)->icon.cx, 16);
  EXPECT_FALSE(SetWindowIconBitmap(child, picture));  // children have no picture of their own
  // A handle that names no bitmap is refused.
  EXPECT_FALSE(SetWindowIconBitmap(form, reinterpret_cast<HBITMAP>(picture + 1)));
  DeleteObject(picture);
  // Null clears the picture, leaving a zero width in the backend.
  EXPECT_TRUE(SetWindowIconBitmap(form, nullptr));
  EXPECT_EQ(session->Backend().Find(form)->icon.cx, 0);
}

TEST_F(UserTest, SystemMetricsDescribeTheHeadlessScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1440);
  EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_GT(GetSystemMetrics(SM_CXDOUBLECLK), 0);
  RECT r{0, 0, 100, 50};
  AdjustWindowRectEx(&r, WS_CHILD | WS_BORDER, FALSE, WS_EX_CLIENTEDGE);
  // One pixel of WS_BORDER plus two of WS_EX_CLIENTEDGE widen each side by 3: 0 - 3 and 100 + 3.
  EXPECT_EQ(r.left, -3);
  EXPECT_EQ(r.right, 103);
}

}  // namespace
}  // namespace qf::usertest
