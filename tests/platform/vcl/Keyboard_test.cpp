/*
 * Tests focus movement, tab order, arrow keys, accelerators, key-press translation, key preview
 * and clicks on a form that holds three TraceWindow controls, driven through the headless session.
 * SetUp builds controls a, b and c from left to right and puts c first in the tab order. It then
 * shows the form, pumps, and clears the trace, so every test starts with c focused and an empty
 * trace. The enter, exit and click handlers set in SetUp write into that shared trace, and Events
 * keeps only those lines. After sending input, each test calls Pump before it reads the focus or
 * the events.
 */
#include <gtest/gtest.h>

#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

class Keyboard : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm();
    // Placed left to right, tabbed c, a, b.
    int x = 10;
    // x steps by 60 while each control is 50 wide, so a, b and c sit at 10, 70 and 130 with a
    // 10-pixel gap between them.
    for (const char* name : {"a", "b", "c"}) {
      auto* w = new TraceWindow(form.get(), trace, name);
      w->SetBounds(x, 10, 50, 30);
      w->SetTabStop(true);
      w->SetParent(form.get());
      // Each handler captures its own window, so every line names the control it came from.
      // TraceWindow also writes its own lines into the same trace, and Events filters those out.
      w->OnEnter = [this, w](TObject*) { trace.push_back("enter " + w->Name()); };
      w->OnExit = [this, w](TObject*) { trace.push_back("exit " + w->Name()); };
      w->OnClick = [this, w](TObject*) { trace.push_back("click " + w->Name()); };
      windows.push_back(w);
      x += 60;
    }
    // Tab order 0 moves c ahead of a and b, giving the order c, a, b that the tests expect.
    windows[2]->SetTabOrder(0);
    form->Show();
    Pump();
    // Cleared so that the focus changes made while showing the form do not appear in any test's
    // events.
    trace.clear();
  }
  void TearDown() override {
    // The form goes before the base fixture's teardown. windows only keeps raw pointers, and this
    // fixture never deletes them.
    form.reset();
    ControlsTest::TearDown();
  }
  std::string FocusedName() const {
    // Maps the OS focus handle back to a control. The result is empty when nothing is focused or
    // the focused window is not a TWinControl.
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
  // Starting at c, Tab goes to a, then b, then wraps back to c. Shift+Tab then walks back to b and
  // a.
  const Step steps[] = {{false, "a"}, {false, "b"}, {false, "c"}, {true, "b"}, {true, "a"}};
  for (const Step& step : steps) {
    if (step.shift) session->KeyDown(VK_SHIFT);
    session->Press(VK_TAB);
    if (step.shift) session->KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(FocusedName(), step.focused);
  }
  // Each move shows up as the exit of the old control followed by the enter of the new one.
  Trace expected{"exit c",  "enter a", "exit a",  "enter b", "exit b",
                 "enter c", "exit c",  "enter b", "exit b",  "enter a"};
  EXPECT_EQ(Events(), expected);
  // With b disabled and c hidden, a is the only control that can take the focus, so Tab leaves it
  // where it is.
  windows[1]->SetEnabled(false);
  windows[2]->Hide();
  session->Press(VK_TAB);
  Pump();
  EXPECT_EQ(FocusedName(), "a") << "nothing else can take the focus";
  // From a, the next control in the order is b, which is still disabled, so Tab skips it and wraps
  // to c.
  windows[2]->Show();
  session->Press(VK_TAB);
  Pump();
  EXPECT_EQ(FocusedName(), "c");
}

TEST_F(Keyboard, ArrowsMoveAmongSiblingsAndTabMakesNoCharacter) {
  std::string typed;
  // Every control appends the character its handler sees. typed is captured by reference and lives
  // for the whole test.
  for (TraceWindow* w : windows) w->OnKeyPress = [&](TObject*, char& key) { typed += key; };
  // From c, Right moves to a and Left moves back to c. These are the same neighbours that Tab and
  // Shift+Tab give in the order c, a, b.
  session->Press(VK_RIGHT);
  Pump();
  EXPECT_EQ(FocusedName(), "a");
  session->Press(VK_LEFT);
  Pump();
  EXPECT_EQ(FocusedName(), "c");
  session->Press(VK_TAB);
  session->Type("x");
  Pump();
  // Only "x" arrives, so the Tab press produced no character.
  EXPECT_EQ(typed, "x");
}

TEST_F(Keyboard, AcceleratorsClickTheVisibleControlThatNamesTheKey) {
  windows[0]->SetCaption("&Go");
  // A hidden panel's control with the same key stays out of it.
  auto* hiddenPanel = new TraceWindow(form.get(), trace, "panel");
  hiddenPanel->SetParent(form.get());
  hiddenPanel->Hide();
  auto* hidden = new TraceWindow(form.get(), trace, "hidden");
  hidden->SetCaption("&Go");
  hidden->OnClick = [this](TObject*) { trace.push_back("click hidden"); };
  hidden->SetParent(hiddenPanel);
  // Because the focused control takes no characters, the plain g also reaches a's accelerator.
  // Together with the Alt+G below, that gives the two clicks expected.
  session->Type("g");  // the focused control takes no characters
  Pump();
  session->KeyDown(VK_MENU);
  // The virtual key 'G' comes with the character 'g'.
  session->KeyDown('G', 'g');
  session->KeyUp('G');
  session->KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(Events(), (Trace{"click a", "click a"}));
  EXPECT_EQ(FocusedName(), "c") << "an accelerator clicks without moving the focus";
}

// A control that keeps the characters that come through its key-press
// handlers.
class CharSink : public TraceWindow {
 public:
  using TraceWindow::TraceWindow;
  // Records each WM_CHAR's whole code point before passing it on. chars therefore shows what
  // arrives after the key-press handlers have run and possibly replaced the character.
  void DefaultHandler(TMessage& message) override {
    if (message.Msg == WM_CHAR) chars += static_cast<char32_t>(message.WParam);
    TraceWindow::DefaultHandler(message);
  }
  std::u32string chars;
};

TEST_F(Keyboard, KeyPressSeesAByteAndTheControlGetsTheWholeCharacter) {
  auto* sink = new CharSink(form.get(), trace, "sink");
  sink->SetParent(form.get());
  sink->SetFocus();
  Pump();
  ASSERT_TRUE(sink->Focused());
  struct Case {
    const char* name;
    char32_t typed;
    char seen;         // the byte the handler is shown
    char replacement;  // what the handler puts in; the seen byte to leave it alone
    std::u32string arrives;
  };
  // seen is the byte the handler is shown: ASCII as itself, a code-page letter as its byte,
  // anything else as '?'. If the handler leaves that byte alone, the whole original character
  // arrives, so a Cyrillic letter shown as '?' still arrives as U+0416. A replacement of 0 lets
  // nothing arrive.
  const Case cases[] = {
      {"ASCII", U'a', 'a', 'a', U"a"},
      {"a letter of the code page shows as its byte", U'\u00E9', '\xE9', '\xE9', U"\u00E9"},
      {"Cyrillic", U'\u0416', '?', '?', U"\u0416"},
      {"a letter whose low byte is 'A' is not cut to it", U'\u0141', '?', '?', U"\u0141"},
      {"CJK", U'\u4E2D', '?', '?', U"\u4E2D"},
      {"beyond the 16-bit range", U'\U0001F600', '?', '?', U"\U0001F600"},
      {"a handler's ASCII replaces the character", U'\u0416', '?', 'x', U"x"},
      {"a handler's byte is read in the code page", U'\u0416', '?', '\x80', U"\u20AC"},
      {"a handler refuses an ASCII key", U'q', 'q', 0, U""},
      {"a handler refuses a character no byte holds", U'\u4E2D', '?', 0, U""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seen;
    // Records the byte the handler was shown, then writes in the case's replacement.
    sink->OnKeyPress = [&](TObject*, char& key) {
      seen += key;
      key = c.replacement;
    };
    sink->chars.clear();
    // The virtual key is 'A' in every case, so the character comes only from the second argument.
    session->KeyDown('A', static_cast<DWORD>(c.typed));
    session->KeyUp('A');
    Pump();
    EXPECT_EQ(seen, std::string(1, c.seen));
    EXPECT_EQ(sink->chars, c.arrives);
  }
}

TEST_F(Keyboard, AcceleratorsMatchWholeCharactersOfAnyScript) {
  windows[0]->SetCaption("&Add");
  windows[1]->SetCaption("&\xD0\x96\xD1\x83\xD0\xBA");  // "&Жук"
  struct Case {
    const char* name;
    char32_t key;
    Trace clicks;
  };
  // U+0436 matches the capital in "&Жук", so matching ignores case across scripts. U+0141 and
  // U+01D0 click nothing because whole characters are compared, not their low bytes.
  const Case cases[] = {
      {"an ASCII letter, either case", U'a', {"click a"}},
      {"a Cyrillic letter, either case", U'\u0436', {"click b"}},
      {"a letter whose low byte is 'A'", U'\u0141', {}},
      {"a letter whose low byte is the first byte of the marked one", U'\u01D0', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    session->KeyDown(VK_MENU);
    // 'K' appears in neither caption, so only the character decides which control matches.
    session->KeyDown('K', static_cast<DWORD>(c.key));
    session->KeyUp('K');
    session->KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(Events(), c.clicks);
  }
}

TEST_F(Keyboard, KeyPreviewShowsTheFormEnterAndEscapeFirst) {
  std::string seen;
  // KeyPreview runs the form's OnKeyPress before the focused control's handler, including for
  // Enter and Escape.
  form->KeyPreview = true;
  form->OnKeyPress = [&](TObject*, char& key) {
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
  // The control sees Enter, Escape and w, but not q, which the form zeroed.
  EXPECT_EQ(control, "\r\x1bw");
}

TEST_F(Keyboard, AClickNeverMovesTheFocusButClicks) {
  // A left click on b clicks it but leaves the focus on c.
  session->Click(windows[1]->Handle(), 5, 5);
  Pump();
  EXPECT_EQ(FocusedName(), "c");
  EXPECT_EQ(Events(), (Trace{"click b"}));
  // Pressed inside and released outside is no click.
  trace.clear();
  // The release at x=80 lies outside b's 50-pixel width.
  session->ButtonDown(windows[1]->Handle(), 5, 5);
  session->ButtonUp(windows[1]->Handle(), 80, 5);
  Pump();
  EXPECT_EQ(Events(), Trace{});
  // Code may click a control that is hidden and disabled.
  windows[0]->Hide();
  windows[0]->SetEnabled(false);
  // Click() runs the handler at once, with no Pump needed, even though a is hidden and disabled.
  windows[0]->Click();
  EXPECT_EQ(Events(), (Trace{"click a"}));
}

}  // namespace
}  // namespace qf::controlstest
