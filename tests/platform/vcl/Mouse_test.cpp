/*
 * Checks mouse tracking on a form. A board window holds two windowless children and a disabled
 * child window. Each of these, and the form, is subclassed to log CM_MOUSEENTER and CM_MOUSELEAVE.
 * The headless session then moves the cursor step by step, and each step's log is compared with
 * the expected leave and enter entries. It also checks that a click reaches a windowless child in
 * that child's coordinates, and that the form's cursor follows the control under the mouse.
 */
#include <gtest/gtest.h>

#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

// Records the mouse's coming and going on a control, by subclassing it.
void WatchEnterLeave(TControl* control, Trace& trace) {
  // The previous handler is captured by value, so the new one can pass every message on after
  // logging it and the control keeps its own handling.
  TWndMethod inherited = control->WindowProc;
  control->WindowProc = [control, inherited, &trace](TMessage& m) {
    if (m.Msg == CM_MOUSEENTER) trace.push_back("enter " + control->Name());
    if (m.Msg == CM_MOUSELEAVE) trace.push_back("leave " + control->Name());
    inherited(m);
  };
}

TEST(MouseTracking, OnlyTheInnermostControlHearsTheMouseComeAndGo) {
  testkit::HeadlessSession session;
  Trace trace, paints;
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* board = new TraceWindow(&form, paints, "board");
  board->SetBounds(0, 0, 200, 100);
  board->SetParent(&form);
  auto* label = new TraceGraphic(&form, paints, "label");
  label->SetName("label");
  label->SetBounds(10, 10, 40, 20);
  label->SetParent(board);
  auto* disabled = new TraceGraphic(&form, paints, "disabled");
  disabled->SetName("disabled");
  disabled->SetBounds(60, 10, 40, 20);
  disabled->SetEnabled(false);
  disabled->SetParent(board);
  auto* pane = new TraceWindow(&form, paints, "pane");
  pane->SetBounds(110, 10, 60, 60);
  pane->SetEnabled(false);
  pane->SetParent(board);
  // TraceWindow and TraceGraphic write their paints to paints, so trace holds only enter and leave
  // entries.
  for (TControl* c : std::initializer_list<TControl*>{&form, board, label, disabled, pane}) WatchEnterLeave(c, trace);
  form.SetName("form");
  // The cursor starts at the screen origin, outside the form placed at 100,100, so the first move
  // gives a plain enter.
  SetCursorPos(0, 0);
  form.Show();
  Application().ProcessMessages();

  struct Move {
    int x, y;  // in the board
    Trace expected;
  };
  // Points are in board coordinates. 20,15 falls in the label (10..50 by 10..30), and 25,18 stays
  // inside it, so it logs nothing. 70,15 falls in the disabled graphic (60..100), and 120,20 in
  // the disabled pane (110..170 by 10..70). Disabled controls still hear enter and leave.
  const Move moves[] = {
      {150, 90, {"enter board"}},
      {20, 15, {"leave board", "enter label"}},
      {25, 18, {}},
      {70, 15, {"leave label", "enter disabled"}},
      {120, 20, {"leave disabled", "enter pane"}},
      {190, 95, {"leave pane", "enter board"}},
  };
  for (const Move& move : moves) {
    trace.clear();
    session.MoveTo(board->Handle(), move.x, move.y);
    Application().ProcessMessages();
    // The coordinates go into the failure message to name the failing step.
    EXPECT_EQ(trace, move.expected) << move.x << "," << move.y;
  }
  // Clicks on a windowless child reach it in its own coordinates.
  int clickX = -1, clickY = -1;
  label->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    clickX = x;
    clickY = y;
  };
  // Board point 13,14 minus the label's origin 10,10 gives 3,4.
  session.Click(board->Handle(), 13, 14);
  Application().ProcessMessages();
  EXPECT_EQ(clickX, 3);
  EXPECT_EQ(clickY, 4);
  // The cursor is the one of the control under the mouse.
  label->SetCursor(crHandPoint);
  session.MoveTo(board->Handle(), 15, 15);
  Application().ProcessMessages();
  // The cursor is read from the backend's record for the form's window. At 150,90 the mouse is
  // back over the board alone, which gives the arrow.
  EXPECT_EQ(session.Backend().Find(form.Handle())->cursor, reinterpret_cast<std::uintptr_t>(IDC_HAND));
  session.MoveTo(board->Handle(), 150, 90);
  Application().ProcessMessages();
  EXPECT_EQ(session.Backend().Find(form.Handle())->cursor, reinterpret_cast<std::uintptr_t>(IDC_ARROW));
}

}  // namespace
}  // namespace qf::controlstest
