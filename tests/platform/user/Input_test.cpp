// Mouse and keyboard: where input goes, capture, double clicks, activation by
// click, key state and cursors.
#include "tests/platform/user/UserFixture.h"

namespace qf::usertest {
namespace {

// Fixture with a 300x200 form holding Left (bordered, at 10,10, 100x100) and Right (at 150,10,
// 100x100). Left holds Inner (at 20,20, 30x30 in Left's client area), so Inner covers form client
// pixels 31..60 on both axes.
class InputTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    form = Form(300, 200);
    left = Child(form, 10, 10, 100, 100, WS_CLIPSIBLINGS | WS_BORDER, 0, "Left");
    inner = Child(left, 20, 20, 30, 30, WS_CLIPSIBLINGS, 0, "Inner");
    right = Child(form, 150, 10, 100, 100, WS_CLIPSIBLINGS, 0, "Right");
    Show(form);
    // The trace starts after Show, so the messages from creating and showing the windows never
    // reach it.
    trace = std::make_unique<testkit::MessageTrace>();
    trace->Watch(form, "Form");
    trace->Watch(left, "Left");
    trace->Watch(inner, "Inner");
    trace->Watch(right, "Right");
    // Hit tests, cursor queries, activation queries, painting and moves are left out, so the
    // expected strings list only button, key, focus and capture traffic.
    trace->Ignore({WM_SETCURSOR, WM_NCHITTEST, WM_MOUSEACTIVATE, WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_MOUSEMOVE,
                   WM_NCMOUSEMOVE});
  }
  void TearDown() override {
    // The trace is dropped before the base class tears down, so it stops watching while its
    // windows may still exist.
    trace.reset();
    UserTest::TearDown();
  }

 public:
  HWND form, left, inner, right;
  std::unique_ptr<testkit::MessageTrace> trace;
};

struct ClickCase {
  const char* name;
  int x, y;  // form client coordinates
  // Runs before the click. Messages it causes are cleared from the trace before the click is made.
  std::function<void(InputTest&)> prepare;
  // Comma-separated trace of the click. An empty string means no watched window heard anything.
  const char* expected;
};

class ClickRouting : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickRouting, GoesToTheWindowThatTakesIt) {
  const ClickCase& c = GetParam();
  // Running prepare, pumping and clearing in that order keeps the side effects of hiding or
  // disabling out of the checked trace.
  if (c.prepare) c.prepare(*this);
  session->PumpUntilIdle();
  trace->Clear();
  session->Click(form, c.x, c.y);
  session->PumpUntilIdle();
  EXPECT_EQ(trace->Text(), c.expected);
}

// Coordinates are in the form's client area. (60,90) is inside Left but below Inner, (10,50) is
// Left's border pixel, (120,150) is below both children, and (200,50) is inside Right.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickRouting,
    ::testing::Values(
        ClickCase{"Client", 60, 90, nullptr, "Left WM_LBUTTONDOWN, Left WM_LBUTTONUP"},
        ClickCase{"Grandchild", 45, 45, nullptr, "Inner WM_LBUTTONDOWN, Inner WM_LBUTTONUP"},
        ClickCase{"Frame", 10, 50, nullptr, "Left WM_NCLBUTTONDOWN, Left WM_NCLBUTTONUP"},
        ClickCase{"Parent", 120, 150, nullptr, "Form WM_LBUTTONDOWN, Form WM_LBUTTONUP"},
        ClickCase{"DisabledChildEatsNothing", 200, 50, [](InputTest& test) { EnableWindow(test.right, FALSE); }, ""},
        ClickCase{"DisabledParentBlocksItsChildren", 45, 45, [](InputTest& test) { EnableWindow(test.left, FALSE); },
                  ""},
        ClickCase{"HiddenChildLetsThrough", 200, 50, [](InputTest& test) { ShowWindow(test.right, SW_HIDE); },
                  "Form WM_LBUTTONDOWN, Form WM_LBUTTONUP"},
        ClickCase{"DisabledForm", 60, 90, [](InputTest& test) { EnableWindow(test.form, FALSE); }, ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(InputTest, TransparentHitTestPassesTheClickToWhatLiesBelow) {
  // Returning true makes the hook's *result the answer. Inner claims to be transparent, so the
  // click at its (5,5) falls through to Left, which lies under it.
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_NCHITTEST || hwnd != inner) return false;
    *result = HTTRANSPARENT;
    return true;
  };
  session->Click(inner, 5, 5);
  session->PumpUntilIdle();
  EXPECT_EQ(trace->Text(), "Left WM_LBUTTONDOWN, Left WM_LBUTTONUP");
}

TEST_F(InputTest, CaptureTakesTheMouseWhereverItIs) {
  // Capture is set before the hook, and the click lands on Right, outside Left. Left still
  // receives both button messages.
  SetCapture(left);
  std::vector<POINT> points;
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    if (msg == WM_LBUTTONDOWN && hwnd == left) points.push_back({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return false;
  };
  session->Click(right, 5, 5);
  session->PumpUntilIdle();
  EXPECT_EQ(trace->Text(), "Left WM_LBUTTONDOWN, Left WM_LBUTTONUP");
  ASSERT_EQ(points.size(), 1u);
  // Client coordinates of the capture window: right's (5, 5) is (150 + 5 - 11, 5 + 10 - 11).
  EXPECT_EQ(points[0], (POINT{144, 4}));
  trace->Clear();
  // Moving and then releasing capture is sent synchronously, so no pump is needed before reading
  // the trace.
  SetCapture(right);
  ReleaseCapture();
  EXPECT_EQ(trace->Text(), "Left WM_CAPTURECHANGED, Right WM_CAPTURECHANGED");
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTheTimeAndThePlace) {
  // Makes three clicks on Left: one at (50,50), then a pause of the given length, then two at
  // secondX. The closing Advance(1000) is meant to keep one run's last click from pairing with the
  // next run's first, as long as 1000 exceeds the double-click time.
  auto clicks = [&](int secondX, std::uint64_t pause) {
    trace->Clear();
    session->Click(left, 50, 50);
    session->PumpUntilIdle();
    session->Backend().Time().Advance(pause);
    session->Click(left, secondX, 50);
    session->Click(left, secondX, 50);
    session->PumpUntilIdle();
    session->Backend().Time().Advance(1000);
    return trace->Text();
  };
  // With a 100 ms gap at the same spot, the second click becomes WM_LBUTTONDBLCLK, and the third
  // starts a fresh pair instead of making another double click.
  EXPECT_EQ(clicks(50, 100),
            "Left WM_LBUTTONDOWN, Left WM_LBUTTONUP, Left WM_LBUTTONDBLCLK, Left WM_LBUTTONUP, "
            "Left WM_LBUTTONDOWN, Left WM_LBUTTONUP");
  // Too slow: the first two clicks stay single, and the second and third, made at once, form the
  // double click.
  EXPECT_EQ(clicks(50, GetDoubleClickTime() + 1),
            "Left WM_LBUTTONDOWN, Left WM_LBUTTONUP, Left WM_LBUTTONDOWN, Left WM_LBUTTONUP, "
            "Left WM_LBUTTONDBLCLK, Left WM_LBUTTONUP");
  // Moving SM_CXDOUBLECLK pixels sideways is already too far, so the double click again comes only
  // from the last two clicks, made at the same spot.
  EXPECT_EQ(clicks(50 + GetSystemMetrics(SM_CXDOUBLECLK), 100),
            "Left WM_LBUTTONDOWN, Left WM_LBUTTONUP, Left WM_LBUTTONDOWN, Left WM_LBUTTONUP, "
            "Left WM_LBUTTONDBLCLK, Left WM_LBUTTONUP");
}

TEST_F(InputTest, RightButtonUpAsksForAContextMenuThatClimbsToTheParent) {
  std::vector<LPARAM> where;
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    // Only the form's copy is recorded. The trace shows the message climbing Inner, Left, Form
    // through default handling, and each step carries the same lParam.
    if (msg == WM_CONTEXTMENU && hwnd == form) where.push_back(lParam);
    return false;
  };
  session->Click(inner, 3, 4, 3);
  session->PumpUntilIdle();
  EXPECT_EQ(trace->Text(),
            "Inner WM_RBUTTONDOWN, Inner WM_RBUTTONUP, Inner WM_CONTEXTMENU, Left WM_CONTEXTMENU, Form WM_CONTEXTMENU");
  // The expected lParam is Inner's client point (3,4) converted to screen coordinates.
  POINT screen{3, 4};
  ClientToScreen(inner, &screen);
  ASSERT_EQ(where.size(), 1u);
  EXPECT_EQ(where[0], MAKELPARAM(screen.x, screen.y));
}

TEST_F(InputTest, KeysGoToTheFocusAndKeyStateFollowsTheMessages) {
  SetFocus(inner);
  session->PumpUntilIdle();
  trace->Clear();
  SHORT shiftInHandler = 0;
  CurrentHook() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
    // GetKeyState inside the handler shows the state as of the message being handled, so Shift
    // must already read as down when 'A' arrives.
    if (msg == WM_KEYDOWN && wParam == 'A') shiftInHandler = GetKeyState(VK_SHIFT);
    return false;
  };
  session->KeyDown(VK_SHIFT);
  session->KeyDown('A', 'A');
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) == 0);  // nothing taken yet
  // Pumping takes the queued shift press, so both the handler's key state and the async state then
  // show Shift down.
  session->PumpUntilIdle();
  EXPECT_TRUE(shiftInHandler & 0x8000);
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  session->KeyUp('A');
  session->KeyUp(VK_SHIFT);
  // The wheel is aimed at Right, yet the trace shows it going to Inner, which has the focus, and
  // then climbing to Left and Form.
  session->Wheel(right, 5, 5, 1);
  session->PumpUntilIdle();
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_EQ(trace->Text(),
            "Inner WM_KEYDOWN, Inner WM_KEYDOWN, Inner WM_CHAR, Inner WM_KEYUP, Inner WM_KEYUP, "
            "Inner WM_MOUSEWHEEL, Left WM_MOUSEWHEEL, Form WM_MOUSEWHEEL");
}

// A release the window manager takes (its Alt+Tab, a refused Alt+F4) never
// reaches the program. Losing the focus lets every key go, and the
// modifiers an event carries stand over the presses seen so far, so typing
// afterwards is typing, not Alt with a letter.
TEST_F(InputTest, AKeyReleasedInAnotherProgramDoesNotStayHeld) {
  // Queues a press and a release of vk, with the character on the press only. Both carry the same
  // optional modifier set, and nullopt means the event states no modifiers.
  auto key = [](UINT vk, DWORD ch, std::optional<unsigned> modifiers) {
    InputEvent e;
    e.kind = InputKind::KeyDown;
    e.vk = vk;
    e.ch = ch;
    e.modifiers = modifiers;
    QueueInput(e);
    e.kind = InputKind::KeyUp;
    e.ch = 0;
    QueueInput(e);
  };
  struct Case {
    const char* name;
    std::function<void()> after;  // Alt went down, its release went elsewhere
    const char* trace;
  } cases[] = {
      {"the focus went to another program and came back",
       [&] {
         session->FocusFromManager(form, false);
         session->FocusFromManager(form, true);
         key('A', 'a', std::nullopt);
       },
       "Inner WM_KEYDOWN, Inner WM_CHAR, Inner WM_KEYUP"},
      {"the next key says no modifier is held", [&] { key('A', 'a', 0u); },
       "Inner WM_KEYDOWN, Inner WM_CHAR, Inner WM_KEYUP"},
      {"the next key says Alt is still held", [&] { key('A', 'a', unsigned{kModAlt}); },
       "Inner WM_SYSKEYDOWN, Inner WM_SYSCHAR, Inner WM_SYSKEYUP"},
      {"nothing says otherwise", [&] { key('A', 'a', std::nullopt); },
       "Inner WM_SYSKEYDOWN, Inner WM_SYSCHAR, Inner WM_SYSKEYUP"},
  };
  // Each case starts with Alt pressed and taken, so a plain letter would otherwise come out as
  // WM_SYSKEYDOWN/WM_SYSCHAR.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFocus(inner);
    session->KeyDown(VK_MENU);
    session->PumpUntilIdle();
    trace->Clear();
    c.after();
    session->PumpUntilIdle();
    EXPECT_EQ(trace->Text(), c.trace);
    // Releasing Alt at the end of each pass brings the key state back to all-up, so one case's
    // outcome does not carry into the next.
    session->KeyUp(VK_MENU);
    session->PumpUntilIdle();
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
  }
  // A click says which modifiers are held too.
  session->KeyDown(VK_SHIFT);
  session->PumpUntilIdle();
  // Starts as MK_SHIFT, so if WM_LBUTTONDOWN never arrived the later check fails instead of
  // passing by default.
  WPARAM keys = MK_SHIFT;
  CurrentHook() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
    if (msg == WM_LBUTTONDOWN) keys = wParam;
    return false;
  };
  InputEvent click;
  click.kind = InputKind::ButtonDown;
  click.window = form;
  POINT at{5, 5};
  ClientToScreen(right, &at);
  RECT frame{};
  GetWindowRect(form, &frame);
  // The event's point is relative to the form's window rectangle, frame included. It is Right's
  // client (5,5) expressed from the form's outer top-left.
  click.pt = {at.x - frame.left, at.y - frame.top};
  click.button = 1;
  // The click states explicitly that no modifier is held, which overrides the Shift press taken
  // above. Both wParam and GetKeyState then drop Shift.
  click.modifiers = 0u;
  QueueInput(click);
  click.kind = InputKind::ButtonUp;
  QueueInput(click);
  session->PumpUntilIdle();
  EXPECT_EQ(keys & MK_SHIFT, 0u);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(InputTest, WithoutAFocusKeysReachTheActiveFormAsSystemKeys) {
  SetFocus(nullptr);
  session->PumpUntilIdle();
  trace->Clear();
  // With no focus, the key goes to the active form, and even Enter comes out as system-key
  // messages.
  session->Press(VK_RETURN);
  session->PumpUntilIdle();
  EXPECT_EQ(trace->Text(), "Form WM_SYSKEYDOWN, Form WM_SYSCHAR, Form WM_SYSKEYUP");
}

TEST_F(InputTest, AClickOnAnInactiveFormActivatesIt) {
  // The newer form is shown last and becomes active, so the click below lands on an inactive form.
  HWND other = Form(100, 100);
  Show(other);
  ASSERT_EQ(GetActiveWindow(), other);
  std::vector<WORD> how;
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
    if (msg == WM_ACTIVATE && hwnd == form) how.push_back(LOWORD(wParam));
    return false;
  };
  session->Click(right, 5, 5);
  session->PumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), form);
  // Exactly one WM_ACTIVATE reaches the form, and it says it was activated by a click, not by code
  // or keyboard.
  EXPECT_EQ(how, (std::vector<WORD>{WA_CLICKACTIVE}));
}

TEST_F(InputTest, TheCursorComesFromTheClassOrFromWmSetCursor) {
  // Right answers WM_SETCURSOR itself with the hand. Left gets default handling and so shows its
  // class cursor, the arrow.
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_SETCURSOR || hwnd != right) return false;
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    *result = TRUE;
    return true;
  };
  session->MoveTo(right, 5, 5);
  session->PumpUntilIdle();
  // The shape is read from the backend's record for the top-level form, even though the pointer is
  // over a child.
  EXPECT_EQ(session->Backend().Find(form)->cursor, CursorShape(LoadCursorA(nullptr, IDC_HAND)));
  session->MoveTo(left, 50, 50);
  session->PumpUntilIdle();
  EXPECT_EQ(session->Backend().Find(form)->cursor, CursorShape(LoadCursorA(nullptr, IDC_ARROW)));
  POINT p{};
  // MoveTo also moves the reported cursor position, to Left's client (50,50) in screen
  // coordinates.
  GetCursorPos(&p);
  POINT expected{50, 50};
  ClientToScreen(left, &expected);
  EXPECT_EQ(p, expected);
}

TEST_F(InputTest, TheWindowManagersCloseBecomesWmClose) {
  session->CloseFromManager(form);
  session->PumpUntilIdle();
  EXPECT_FALSE(IsWindow(form));  // the default answer destroys it
}

// Disabling the form before showing the box imitates a task-modal dialog. The box takes
// activation, and the disabled form drops both the close request and the click.
TEST_F(InputTest, ATaskModalBoxDisablesTheFormWhichThenTakesNoInput) {
  EnableWindow(form, FALSE);
  HWND box = Form(120, 80);
  Show(box);
  session->PumpUntilIdle();
  trace->Clear();
  session->CloseFromManager(form);
  session->Click(left, 50, 50);
  session->PumpUntilIdle();
  EXPECT_EQ(trace->Text(), "");
  EXPECT_TRUE(IsWindow(form));
  EXPECT_EQ(GetActiveWindow(), box);
}

TEST_F(InputTest, MapWindowPointsAndWindowFromPointAgree) {
  POINT p{1, 2};
  // MapWindowPoints must agree with going through screen coordinates by hand.
  MapWindowPoints(inner, right, &p, 1);
  POINT viaScreen{1, 2};
  ClientToScreen(inner, &viaScreen);
  ScreenToClient(right, &viaScreen);
  EXPECT_EQ(p, viaScreen);
  POINT screen{5, 5};
  ClientToScreen(inner, &screen);
  EXPECT_EQ(WindowFromPoint(screen), inner);
  // ChildWindowFromPoint takes form client coordinates. A point that hits no child returns the
  // form itself, not null.
  EXPECT_EQ(ChildWindowFromPoint(form, POINT{200, 50}), right);
  EXPECT_EQ(ChildWindowFromPoint(form, POINT{120, 150}), form);
}

}  // namespace
}  // namespace qf::usertest
