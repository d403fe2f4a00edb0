// Long random sequences of window operations, with handlers that destroy,
// move, refocus and post in the middle of other operations. Nothing may
// crash, leak or hang, and the layer's answers must stay consistent.
#include <random>

#include "tests/platform/user/UserFixture.h"

namespace qf::usertest {
namespace {

// Parameterized on the random seed, so each instantiated case replays one fixed sequence; windows
// holds the handles the test made and is pruned as they die.
class Stress : public UserTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  std::vector<HWND> windows;
  // Seeded from the test parameter, so a failure reproduces by rerunning the same seed.
  std::mt19937 random{GetParam()};

  // Picks a uniformly random tracked window, or null when none is left; callers pass that null on
  // to the window calls as it is.
  HWND Pick() {
    if (windows.empty()) return nullptr;
    return windows[std::uniform_int_distribution<std::size_t>(0, windows.size() - 1)(random)];
  }
  // Uniform in 0 to n - 1, so Roll(16) drives the sixteen cases of the switch below; n must be at
  // least 1.
  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
};

TEST_P(Stress, RandomOperationsKeepTheLayerConsistent) {
  // Handlers misbehave now and then.
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    // One roll out of 200 per message, shared by every branch: focus is stolen on 10 of them (5%),
    // a window is invalidated on 5, destroyed on 20, moved on 10, a post is chained on 50 and
    // capture is grabbed on 20.
    int r = Roll(200);
    if (msg == WM_SETFOCUS && r < 10) SetFocus(Pick());
    if (msg == WM_PAINT && r < 5) InvalidateRect(Pick(), nullptr, TRUE);
    // Destroys the very window whose message is being handled, while the layer is still delivering
    // it.
    if ((msg == WM_LBUTTONDOWN || msg == WM_KILLFOCUS || msg == WM_TIMER) && r < 20) DestroyWindow(hwnd);
    if (msg == WM_SIZE && r < 10) SetWindowPos(Pick(), HWND_TOP, Roll(200), Roll(200), 0, 0, SWP_NOSIZE);
    if (msg == WM_USER && r < 50) PostMessageA(Pick(), WM_USER, 0, 0);
    if (msg == WM_CAPTURECHANGED && r < 20) SetCapture(Pick());
    // Returning false lets DefWindowProcA run as well, even for a window the handler just
    // destroyed.
    return false;
  };
  for (int step = 0; step < 1500; ++step) {
    // Handlers and earlier steps destroy windows behind the test's back, so dead handles are
    // dropped before picking.
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND h) { return !IsWindow(h); }), windows.end());
    HWND w = Pick();
    switch (Roll(16)) {
      case 0:
      case 1: {
        // The first window must be top-level since there is no parent yet; after that, one
        // creation in four is another top-level.
        bool top = windows.empty() || Roll(4) == 0;
        DWORD style = top ? WS_OVERLAPPEDWINDOW : WS_CHILD | WS_VISIBLE;
        if (Roll(2)) style |= WS_CLIPCHILDREN;
        if (Roll(2)) style |= WS_CLIPSIBLINGS;
        if (Roll(3) == 0) style |= WS_BORDER;
        // Sizes run from 0 to 149, so zero-sized windows occur too.
        HWND made = CreateWindowExA(Roll(3) == 0 ? WS_EX_CLIENTEDGE : 0, "Test", "w", style, Roll(300), Roll(200),
                                    Roll(150), Roll(150), top ? nullptr : w, nullptr, nullptr, nullptr);
        if (made) windows.push_back(made);
        break;
      }
      case 2: DestroyWindow(w); break;
      case 3: ShowWindow(w, Roll(2) ? SW_SHOW : SW_HIDE); break;
      case 4:
        // Coordinates run from -50 to 249, so windows also land partly outside their parent.
        SetWindowPos(w, Roll(2) ? HWND_TOP : HWND_BOTTOM, Roll(300) - 50, Roll(300) - 50, Roll(200), Roll(200), 0);
        break;
      case 5: InvalidateRect(w, nullptr, Roll(2)); break;
      case 6: SetFocus(w); break;
      case 7: EnableWindow(w, Roll(3) != 0); break;
      case 8: session->Click(w, Roll(100), Roll(100), Roll(2) ? 1 : 3); break;
      case 9: session->Press(Roll(2) ? UINT{'A'} : UINT{VK_RETURN}); break;
      case 10: SetTimer(w, 1, 10 + Roll(100), nullptr); break;
      case 11: PostMessageA(w, WM_USER, 0, 0); break;
      // Two times in three the new parent is another random window, possibly w itself or one of
      // its descendants; otherwise the window becomes top-level.
      case 12: SetParent(w, Roll(3) ? Pick() : nullptr); break;
      case 13: {
        HDC dc = GetDC(w);
        RECT r{0, 0, 20, 20};
        // GetDC can give no DC, for instance for a null w, and then nothing is drawn.
        if (dc) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        ReleaseDC(w, dc);
        break;
      }
      case 14:
        if (Roll(2)) {
          CreateCaret(w, nullptr, 2, 10);
          ShowCaret(w);
        } else {
          SetCaretPos(Roll(50), Roll(50));
        }
        break;
      case 15: session->Advance(Roll(200)); break;
    }
    // Pumping only every tenth step lets posts, paints and timers pile up between pumps.
    if (step % 10 == 0) session->PumpUntilIdle();
    // What the layer says must hold together.
    HWND focus = GetFocus();
    if (focus) {
      ASSERT_TRUE(IsWindow(focus));
      ASSERT_TRUE(IsWindowEnabled(focus));
    }
    if (HWND capture = GetCapture()) {
      ASSERT_TRUE(IsWindow(capture));
    }
    if (HWND active = GetActiveWindow()) {
      // The active window must always be a root, never a child.
      ASSERT_EQ(GetAncestor(active, GA_ROOT), active);
    }
  }
  // Timers are set 10 to 109 ms apart, so a further second fires every pending one again before
  // teardown.
  session->Advance(1000);
}

// Range excludes its end, giving seeds 1 to 16.
INSTANTIATE_TEST_SUITE_P(Seeds, Stress, ::testing::Range(1u, 17u));

// Every window paints itself in a colour of its own. Whatever sequence of
// moves, hides, reorders and invalidations happened, the surface after the
// queue has painted must be what painting everything afresh gives.
class Repaint : public Stress {};

// Copies a top-level window's surface row by row into a flat vector; the vector stays empty when
// the window has no surface.
std::vector<std::uint32_t> Snapshot(HWND top) {
  BitmapObject* surface = TopLevelSurface(top);
  std::vector<std::uint32_t> pixels;
  for (LONG y = 0; surface && y < surface->dib.Height(); ++y)
    for (LONG x = 0; x < surface->dib.Width(); ++x) pixels.push_back(surface->dib.GetRgb(x, y));
  return pixels;
}

TEST_P(Repaint, IncrementalPaintingEndsWhereAFullRepaintDoes) {
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    // Claiming the erase keeps the class background brush out, so each window's picture is only
    // its own fill.
    if (msg == WM_ERASEBKGND) return true;  // the paint covers everything
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The colour depends on the handle value alone, so a window paints the same colour every time;
    // only its low 24 bits reach the brush.
    auto id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd) * 2654435761u);
    HBRUSH brush = CreateSolidBrush(id & 0xFFFFFF);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return true;
  };
  // The form is the root of the comparison and is never destroyed, hidden, moved or reparented
  // below.
  HWND form = Form(400, 300);
  Show(form);
  windows.push_back(form);
  for (int step = 0; step < 300; ++step) {
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND h) { return !IsWindow(h); }), windows.end());
    HWND w = Pick();
    switch (Roll(8)) {
      case 0:
      case 1: {
        DWORD style = WS_CHILD | WS_VISIBLE;
        if (Roll(2)) style |= WS_CLIPCHILDREN;
        if (Roll(2)) style |= WS_CLIPSIBLINGS;
        if (Roll(3) == 0) style |= WS_BORDER;
        HWND made = CreateWindowExA(Roll(3) == 0 ? WS_EX_CLIENTEDGE : 0, "Test", "", style, Roll(300) - 20,
                                    Roll(200) - 20, Roll(150), Roll(150), w, nullptr, nullptr, nullptr);
        if (made) windows.push_back(made);
        break;
      }
      case 2:
        if (w != form) DestroyWindow(w);
        break;
      case 3:
        if (w != form) ShowWindow(w, Roll(2) ? SW_SHOW : SW_HIDE);
        break;
      case 4:
        if (w != form)
          SetWindowPos(w, Roll(2) ? HWND_TOP : HWND_BOTTOM, Roll(300) - 50, Roll(300) - 50, Roll(200), Roll(200),
                       SWP_NOACTIVATE | (Roll(2) ? SWP_NOZORDER : 0));
        break;
      case 5: {
        // Random corners can give an inverted or empty rectangle as well as a normal one.
        RECT r{Roll(100), Roll(100), Roll(200), Roll(200)};
        InvalidateRect(w, Roll(2) ? &r : nullptr, Roll(2));
        break;
      }
      case 6:
        if (w != form) {
          HWND p = Pick();
          // Skips parenting a window to itself or to one of its own descendants, which would form
          // a loop.
          if (p && p != w && !IsChild(w, p)) SetParent(w, p);
        }
        break;
      case 7: UpdateWindow(w); break;
    }
    // Compares on steps 4, 9, 14 and so on, letting five steps of changes accumulate first.
    if (step % 5 != 4) continue;
    session->PumpUntilIdle();
    std::vector<std::uint32_t> incremental = Snapshot(form);
    // Repaints the frame and every descendant at once; this is the reference the incremental
    // picture must equal.
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ASSERT_EQ(incremental, Snapshot(form)) << "step " << step << "\n" << testkit::DumpWindowTree(form);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Repaint, ::testing::Range(1u, 17u));

// The backend calls the pump hook once for each look at the queue, passing that look's index.
TEST_F(UserTest, APumpHookDeliversInputAtTheChosenLook) {
  HWND form = Form();
  HWND field = Child(form, 10, 10, 50, 20);
  Show(form);
  SetFocus(field);
  std::vector<int> keyAt;
  int look = 0;
  session->Backend().SetPumpHook([&](int n) {
    look = n;
    // Injects the key from inside a look, while that look's PeekMessageA is in progress.
    if (n == 3) session->Press('Q');
  });
  CurrentHook() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_KEYDOWN) keyAt.push_back(look);
    return false;
  };
  MSG msg;
  for (int i = 0; i < 5; ++i)
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // The key must be dispatched while look is still 3, that is, returned by the same PeekMessageA
  // whose hook pressed it and not by a later one.
  EXPECT_EQ(keyAt, (std::vector<int>{3}));
  // The hook captures locals by reference, so it is cleared before they go out of scope.
  session->Backend().SetPumpHook(nullptr);
}

}  // namespace
}  // namespace qf::usertest
