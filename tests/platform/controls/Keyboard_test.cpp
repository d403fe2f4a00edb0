/*
 * Tests keyboard focus, tab order, arrow keys, accelerators, key preview and clicks on a form
 * holding three traced windows. SetUp builds windows a, b and c side by side, moves c to the front
 * of the tab order, shows the form, pumps it, then clears the trace so each test sees only its own
 * events. Each test drives input through session, pumps, and then checks which window has the
 * focus and what the filtered trace holds.
 */
#include <gtest/gtest.h>

#include "tests/platform/controls/ControlsFixture.h"

namespace qf::controlstest {
namespace {

class Keyboard : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm();
    // Placed left to right, tabbed c, a, b.
    int x = 10;
    for (const char* name : {"a", "b", "c"}) {
      auto* w = new TraceWindow(form.get(), trace, name);
      w->SetBounds(x, 10, 50, 30);
      w->SetTabStop(true);
      w->SetParent(form.get());
      // Each handler captures its own window pointer, so the trace line names the window that
      // fired it.
      w->OnEnter = [this, w](TObject*) { trace.push_back("enter " + w->Name()); };
      w->OnExit = [this, w](TObject*) { trace.push_back("exit " + w->Name()); };
      w->OnClick = [this, w](TObject*) { trace.push_back("click " + w->Name()); };
      windows.push_back(w);
      x += 60;
    }
    // Tab order 0 puts c first, and that is why the form focuses c when it shows.
    windows[2]->SetTabOrder(0);
    form->Show();
    Pump();
    // Drops the enter and paint lines produced by showing, so the expected traces start from a
    // quiet form.
    trace.clear();
  }
  void TearDown() override {
    // The form goes first, while the base fixture's session still exists.
    form.reset();
    ControlsTest::TearDown();
  }
  std::string FocusedName() const {
    // Maps the native focus handle back to its control; an empty name means the focus is on no
    // known control.
    TWinControl* focused = TWinControl::FromHandle(GetFocus());
    return focused != nullptr ? focused->Name() : "";
  }
  // The trace without the painting lines.
  Trace Events() const {
    Trace events;
    for (const std::string& line : trace)
      if (line.find(' ') != std::string::npos && line.find("erase") == std::string::npos) events.push_back(line);
    return events;
  }

  Trace trace;
  std::unique_ptr<TForm> form;
  std::vector<TraceWindow*> windows;
};

TEST_F(Keyboard, TabFollowsTheTabOrderAndSkipsWhatCannotTakeTheFocus) {
  EXPECT_EQ(FocusedName(), "c") << "the form focuses the first control of its tab order when it shows";
  struct Step {
    bool shift;
    const char* focused;
  };
  // Forward from c steps through a and b, then wraps back to c; with Shift held it walks backward.
  const Step steps[] = {{false, "a"}, {false, "b"}, {false, "c"}, {true, "b"}, {true, "a"}};
  for (const Step& step : steps) {
    if (step.shift) session->KeyDown(VK_SHIFT);
    session->Press(VK_TAB);
    if (step.shift) session->KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(FocusedName(), step.focused);
  }
  // Each move logs the exit of the old control before the enter of the new one.
  Trace expected{"exit c",  "enter a", "exit a",  "enter b", "exit b",
                 "enter c", "exit c",  "enter b", "exit b",  "enter a"};
  EXPECT_EQ(Events(), expected);
  // With b disabled and c hidden, a is the only tab stop left, so Tab keeps the focus on it.
  windows[1]->SetEnabled(false);
  windows[2]->Hide();
  session->Press(VK_TAB);
  Pump();
  EXPECT_EQ(FocusedName(), "a") << "nothing else can take the focus";
  // Once c shows again, Tab from a passes over the disabled b and lands on c.
  windows[2]->Show();
  session->Press(VK_TAB);
  Pump();
  EXPECT_EQ(FocusedName(), "c");
}

TEST_F(Keyboard, ArrowsMoveAmongSiblingsAndTabMakesNoCharacter) {
  std::string typed;
  // The handlers capture typed by reference; it outlives them, since the test ends before the
  // fixture is torn down.
  for (TraceWindow* w : windows) w->OnKeyPress = [&](TObject*, char& key) { typed += key; };
  session->Press(VK_RIGHT);
  Pump();
  EXPECT_EQ(FocusedName(), "a");
  session->Press(VK_LEFT);
  Pump();
  EXPECT_EQ(FocusedName(), "c");
  // Tab goes to no OnKeyPress handler, so only the "x" typed after it is recorded.
  session->Press(VK_TAB);
  session->Type("x");
  Pump();
  EXPECT_EQ(typed, "x");
}

TEST_F(Keyboard, AcceleratorsClickTheVisibleControlThatNamesTheKey) {
  // The ampersand marks G as a's accelerator key.
  windows[0]->SetCaption("&Go");
  // A hidden panel's control with the same key stays out of it.
  auto* hiddenPanel = new TraceWindow(form.get(), trace, "panel");
  hiddenPanel->SetParent(form.get());
  hiddenPanel->Hide();
  auto* hidden = new TraceWindow(form.get(), trace, "hidden");
  hidden->SetCaption("&Go");
  hidden->OnClick = [this](TObject*) { trace.push_back("click hidden"); };
  hidden->SetParent(hiddenPanel);
  session->Type("g");  // the focused control takes no characters
  Pump();
  // Alt down, then G down and up, then Alt up: the accelerator sequence.
  session->KeyDown(VK_MENU);
  session->KeyDown('G', 'g');
  session->KeyUp('G');
  session->KeyUp(VK_MENU);
  Pump();
  // The plain g and the Alt+G are each expected to click a once; the control under the hidden
  // panel never clicks.
  EXPECT_EQ(Events(), (Trace{"click a", "click a"}));
  EXPECT_EQ(FocusedName(), "c") << "an accelerator clicks without moving the focus";
}

TEST_F(Keyboard, KeyPreviewShowsTheFormEnterAndEscapeFirst) {
  std::string seen;
  form->KeyPreview = true;
  form->OnKeyPress = [&](TObject*, char& key) {
    // Enter arrives as '\r' and Escape as 27; the preview handler sees every key before the
    // control does.
    seen += key == '\r' ? "<enter>" : key == 27 ? "<escape>" : std::string(1, key);
    if (key == 'q') key = 0;  // swallowed before the control sees it
  };
  std::string control;
  windows[2]->OnKeyPress = [&](TObject*, char& key) { control += key; };
  session->Press(VK_RETURN);
  session->Press(VK_ESCAPE);
  session->Type("qw");
  Pump();
  EXPECT_EQ(seen, "<enter><escape>qw");
  // The control receives Enter, Escape and 'w', but not 'q', which the preview handler set to 0.
  EXPECT_EQ(control, "\r\x1bw");
}

TEST_F(Keyboard, AClickNeverMovesTheFocusButClicks) {
  session->Click(windows[1]->Handle(), 5, 5);
  Pump();
  EXPECT_EQ(FocusedName(), "c");
  EXPECT_EQ(Events(), (Trace{"click b"}));
  // Pressed inside and released outside is no click.
  trace.clear();
  session->ButtonDown(windows[1]->Handle(), 5, 5);
  // x = 80 lies outside b, which is 50 pixels wide, so the release ends outside the control.
  session->ButtonUp(windows[1]->Handle(), 80, 5);
  Pump();
  EXPECT_EQ(Events(), Trace{});
  // Code may click a control that is hidden and disabled.
  windows[0]->Hide();
  windows[0]->SetEnabled(false);
  // Click() runs synchronously, so the trace can be checked without a Pump.
  windows[0]->Click();
  EXPECT_EQ(Events(), (Trace{"click a"}));
}

}  // namespace
}  // namespace qf::controlstest
