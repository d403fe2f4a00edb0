// The order in which messages reach windows: focus changes, posted messages
// against paint and timers, and which windows an invalidation repaints.
#include "tests/platform/user/UserFixture.h"

namespace qf::usertest {
namespace {

// WM_APP + 1, so the trace prints it as 0x8001.
constexpr UINT kPing = WM_APP + 1;

TEST_F(UserTest, FocusMovesWithKillBeforeSetAndPostedMessagesAfter) {
  HWND form = Form();
  HWND a = Child(form, 10, 10, 50, 20);
  HWND b = Child(form, 10, 40, 50, 20);
  Show(form);
  SetFocus(a);
  session->PumpUntilIdle();

  testkit::MessageTrace trace;
  trace.Watch(a, "A");
  trace.Watch(b, "B");
  trace.Ignore({WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_SETCURSOR, WM_NCHITTEST});
  // The hook runs inside the synchronous SetFocus call. The post made during WM_SETFOCUS can only
  // be delivered by a later pump.
  CurrentHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    // The focus has moved already when the old window hears of it.
    if (msg == WM_KILLFOCUS) {
      EXPECT_EQ(GetFocus(), b);
    }
    if (msg == WM_SETFOCUS && hwnd == b) PostMessageA(b, kPing, 0, 0);
    return false;
  };
  // SetFocus returns the previous focus and sends both focus messages before it returns.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(trace.Text(), "A WM_KILLFOCUS, B WM_SETFOCUS");
  session->PumpUntilIdle();
  EXPECT_EQ(trace.Text(), "A WM_KILLFOCUS, B WM_SETFOCUS, B 0x8001");
}

TEST_F(UserTest, FocusInAnInactiveFormActivatesItFirst) {
  HWND one = Form();
  HWND two = Form();
  HWND field = Child(two, 5, 5, 40, 20);
  // Showing Two first and One last leaves One active.
  Show(two);
  Show(one);
  ASSERT_EQ(GetActiveWindow(), one);

  testkit::MessageTrace trace;
  trace.Watch(one, "One");
  trace.Watch(two, "Two");
  trace.Watch(field, "Field");
  // WM_NCACTIVATE is left out so the trace keeps only activation and focus.
  trace.Ignore({WM_NCACTIVATE});
  SetFocus(field);
  // The focus stays in the old form until the new one's default activation
  // handler takes it, and then hands it on.
  EXPECT_EQ(trace.Text(),
            "One WM_ACTIVATE, Two WM_ACTIVATE, One WM_KILLFOCUS, Two WM_SETFOCUS, Two WM_KILLFOCUS, Field WM_SETFOCUS");
  EXPECT_EQ(GetActiveWindow(), two);
  EXPECT_EQ(GetFocus(), field);
}

TEST_F(UserTest, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
  HWND form = Form();
  HWND a = Child(form, 10, 10, 50, 20);
  HWND b = Child(form, 10, 40, 50, 20);
  Show(form);

  testkit::MessageTrace trace;
  trace.Watch(a, "A");
  trace.Watch(b, "B");
  // Timer 7 fires every 10 ms. Advancing 20 ms makes it due, and it still yields only one WM_TIMER
  // below.
  SetTimer(b, 7, 10, nullptr);
  session->Backend().Time().Advance(20);
  InvalidateRect(a, nullptr, TRUE);
  PostMessageA(a, kPing, 0, 0);
  PostMessageA(b, kPing, 0, 0);
  session->PumpUntilIdle();
  // Both posts are delivered first, in posting order, then A's paint, then the timer.
  // WM_ERASEBKGND appears after WM_PAINT, during A's paint handling.
  EXPECT_EQ(trace.Text(), "A 0x8001, B 0x8001, A WM_PAINT, A WM_ERASEBKGND, B WM_TIMER");
}

TEST_F(UserTest, ATimerThatFellBehindFiresOnceAndKeepsItsRhythm) {
  HWND form = Form();
  int ticks = 0;
  CurrentHook() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    ticks += msg == WM_TIMER;
    return false;
  };
  SetTimer(form, 1, 50, nullptr);
  // The clock moves without pumping, so ten periods pile up. Pumping then yields one tick, not
  // ten.
  session->Backend().Time().Advance(500);  // nobody pumped for ten periods
  session->PumpUntilIdle();
  EXPECT_EQ(ticks, 1);
  // Advance pumps as time passes: 1000 ms at 50 ms gives 20 more ticks, 1 + 20 = 21.
  session->Advance(1000);
  EXPECT_EQ(ticks, 21);
  EXPECT_TRUE(KillTimer(form, 1));
  // A second KillTimer for the same id fails, because the timer is already gone.
  EXPECT_FALSE(KillTimer(form, 1));
  session->Advance(200);
  EXPECT_EQ(ticks, 21);
}

struct RepaintCase {
  const char* name;
  DWORD lowerStyle;  // of the invalidated child
  bool expectUpperRepainted;
};

class RepaintOfOneChild : public UserTest, public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(RepaintOfOneChild, PaintsOnlyItAndWhatLiesOverIt) {
  const RepaintCase& c = GetParam();
  HWND form = Form();
  HWND lower = Child(form, 10, 10, 100, 50, c.lowerStyle);
  // Lower spans form 10..110 by 10..60 and Upper spans 60..160 by 30..80, so they overlap. Apart,
  // at y 120, touches neither.
  HWND upper = Child(form, 60, 30, 100, 50, WS_CLIPSIBLINGS);  // made later: above, overlapping
  HWND apart = Child(form, 10, 120, 40, 40);
  HWND inner = Child(lower, 5, 5, 20, 20);
  Show(form);

  testkit::MessageTrace trace;
  trace.Watch(form, "Form");
  trace.Watch(lower, "Lower");
  trace.Watch(upper, "Upper");
  trace.Watch(apart, "Apart");
  trace.Watch(inner, "Inner");
  trace.Ignore({WM_ERASEBKGND, WM_NCPAINT});
  InvalidateRect(lower, nullptr, TRUE);
  session->PumpUntilIdle();
  // Inner is repainted with Lower unless Lower clips its children. Upper is repainted only when
  // Lower's painting could spill over it.
  std::string expected = c.lowerStyle & WS_CLIPCHILDREN ? "Lower WM_PAINT" : "Lower WM_PAINT, Inner WM_PAINT";
  if (c.expectUpperRepainted) expected += ", Upper WM_PAINT";
  EXPECT_EQ(trace.Text(), expected);
}

// ClipChildren also sets WS_CLIPSIBLINGS, so Upper is not repainted there either.
INSTANTIATE_TEST_SUITE_P(Styles, RepaintOfOneChild,
                         ::testing::Values(RepaintCase{"ClipSiblings", WS_CLIPSIBLINGS, false},
                                           RepaintCase{"NoClipSiblings", 0, true},
                                           RepaintCase{"ClipChildren", WS_CLIPSIBLINGS | WS_CLIPCHILDREN, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(UserTest, TransparentChildrenArePaintedOverByTheirParentAndThenRepaint) {
  HWND form = Form();
  HWND opaque = Child(form, 10, 10, 50, 50, WS_CLIPSIBLINGS, 0, "Opaque");
  // Both children clip siblings. Only Clear is WS_EX_TRANSPARENT.
  HWND clear = Child(form, 100, 10, 50, 50, WS_CLIPSIBLINGS, WS_EX_TRANSPARENT, "Clear");
  Show(form);
  testkit::MessageTrace trace;
  trace.Watch(form, "Form");
  trace.Watch(opaque, "Opaque");
  trace.Watch(clear, "Clear");
  trace.Ignore({WM_ERASEBKGND, WM_NCPAINT});
  InvalidateRect(form, nullptr, TRUE);
  session->PumpUntilIdle();
  // The form's paint covers the transparent child, so Clear is repainted after it. Opaque is not
  // repainted at all.
  EXPECT_EQ(trace.Text(), "Form WM_PAINT, Clear WM_PAINT");
  HDC dc = GetDC(form);
  // The fill covers the form's whole 300x200 client area.
  RECT all{0, 0, 300, 200};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  ReleaseDC(form, dc);
  EXPECT_EQ(session->Pixel(clear, 5, 5), RGB(255, 0, 0));  // the parent's clip keeps it in
  // The form's DC leaves Opaque out, so Opaque keeps its white background while Clear turns red.
  EXPECT_EQ(session->Pixel(opaque, 5, 5), RGB(255, 255, 255));
}

TEST_F(UserTest, BeginPaintErasesOnlyWhenAsked) {
  HWND form = Form();
  HWND a = Child(form, 10, 10, 50, 20);
  Show(form);
  testkit::MessageTrace trace;
  trace.Watch(a, "A");
  // FALSE asks for no erase, so BeginPaint sends no WM_ERASEBKGND.
  InvalidateRect(a, nullptr, FALSE);
  session->PumpUntilIdle();
  EXPECT_EQ(trace.Text(), "A WM_PAINT");
  trace.Clear();
  InvalidateRect(a, nullptr, TRUE);
  // UpdateWindow paints synchronously. The trace is full before any pump.
  UpdateWindow(a);
  EXPECT_EQ(trace.Text(), "A WM_PAINT, A WM_ERASEBKGND");
  trace.Clear();
  session->PumpUntilIdle();
  EXPECT_EQ(trace.Text(), "");  // painted: nothing left to paint
}

TEST_F(UserTest, RedrawWindowWithFrameSendsNcPaintAndUpdatesChildrenNow) {
  HWND form = Form();
  HWND a = Child(form, 10, 10, 80, 40, WS_CLIPSIBLINGS | WS_BORDER);
  HWND inner = Child(a, 5, 5, 20, 20);
  Show(form);
  testkit::MessageTrace trace;
  trace.Watch(a, "A");
  trace.Watch(inner, "Inner");
  // RDW_UPDATENOW paints A and then its child before returning, each with its frame and erase
  // after its own WM_PAINT.
  RedrawWindow(a, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(trace.Text(),
            "A WM_PAINT, A WM_NCPAINT, A WM_ERASEBKGND, Inner WM_PAINT, Inner WM_NCPAINT, Inner WM_ERASEBKGND");
}

TEST_F(UserTest, TranslateMessageMakesTheCharacterAfterTheKey) {
  HWND form = Form();
  HWND edit = Child(form, 10, 10, 80, 20);
  Show(form);
  SetFocus(edit);
  testkit::MessageTrace trace;
  trace.Watch(edit, "Edit");
  std::vector<WPARAM> chars;
  CurrentHook() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
    if (msg == WM_CHAR) chars.push_back(wParam);
    return false;
  };
  // Only the first two trace lines are checked. The rest depends on which keys typing '!' takes.
  session->Type("a!");
  session->PumpUntilIdle();
  // TranslateMessage turns each key press into its character, in order.
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', '!'}));
  EXPECT_EQ(trace.Lines().at(0), "Edit WM_KEYDOWN");
  EXPECT_EQ(trace.Lines().at(1), "Edit WM_CHAR");
}

}  // namespace
}  // namespace qf::usertest
