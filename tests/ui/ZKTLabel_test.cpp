/*
 * Tests for the ZKT labels: a click opens the jump or the caption through a recorded shell hook, a
 * failed internet open turns the link off, the form flag UseAsJump loads as internet mode,
 * twinkling flips the caption every 700 ms, alignments map to DrawText flags, and auto-size
 * follows caption and bevel. Each shell test puts a ShellRecorder on the stack before the click so
 * that the hook has somewhere to record.
 */
#include "ui/ZKTLabel.h"

#include <gtest/gtest.h>

#include "platform/kernel/Shell.h"
#include "platform/rtl/FormResource.h"
#include "platform/user/UserDrawing.h"
#include "tests/ui/ZKTControlsFixture.h"

using namespace qf;

namespace zkttest {
namespace {

using ZKTLabelTest = ZKTControlsTest;

// Records what the label would open instead of starting a program.
class ShellRecorder {
 public:
  // Installs a hook that appends each target to opened and answers with result, so a test chooses
  // whether the open succeeds or fails.
  explicit ShellRecorder(std::intptr_t result) {
    ZKTSetShellOpen([this, result](const std::string& target) {
      opened.push_back(target);
      return result;
    });
  }
  // Puts back a hook that captures nothing, so a later open cannot write into this destroyed
  // recorder.
  ~ShellRecorder() {
    ZKTSetShellOpen([](const std::string&) -> std::intptr_t { return 0; });
  }
  std::vector<std::string> opened;
};

TEST_F(ZKTLabelTest, ALinkOpensItsJumpOrItsCaption) {
  struct Case {
    TZKTJumpModes mode;
    std::string jump, caption, opened;
  } cases[] = {
      {jmInternet, "", "help@example.org", "mailto:help@example.org"},
      {jmInternet, "https://example.org/", "help@example.org", "https://example.org/"},
      {jmInternet, "  ", "https://example.org/x", "https://example.org/x"},
      {jmApplication, "", "a@b", "a@b"},  // only internet links become mail
  };
  // Per the table: an internet link with an empty jump opens mailto: plus the mail caption, a
  // non-empty jump wins over the caption, a jump of blanks counts as empty, and application mode
  // passes the caption on unchanged.
  for (const Case& c : cases) {
    // 42 is a result the label takes as success, as the Enabled and cursor checks show.
    ShellRecorder shell(42);
    TZKTSimpleLabel label(form.get());
    label.SetParent(form.get());
    label.SetJumpMode(c.mode);
    label.Jump = c.jump;
    label.SetCaption(c.caption);
    label.Click();
    EXPECT_EQ(shell.opened, std::vector<std::string>{c.opened}) << c.caption;
    EXPECT_TRUE(label.Enabled());
    EXPECT_EQ(label.Cursor(), crHandPoint);
  }
}

TEST_F(ZKTLabelTest, AFailedInternetLinkDisablesTheLabel) {
  // SE_ERR_NOASSOC is a Win32 ShellExecute failure code; the label then disables itself, drops to
  // jmNone and gives up the hand cursor.
  ShellRecorder shell(SE_ERR_NOASSOC);
  TZKTSimpleLabel label(form.get());
  label.SetParent(form.get());
  label.SetJumpMode(jmInternet);
  label.SetCaption("https://example.org/");
  label.Click();
  EXPECT_FALSE(label.Enabled());
  EXPECT_EQ(label.JumpMode(), jmNone);
  EXPECT_EQ(label.Cursor(), crDefault);
}

TEST_F(ZKTLabelTest, TheOldLinkFlagIsReadAsInternetMode) {
  ShellRecorder shell(42);
  const std::string text = R"(object Holder: TComponent
  object lblLink: TZKTSimpleLabel
    Caption = 'x@y'
    UseAsJump = True
  end
end
)";
  TComponent root(nullptr);
  ReadComponentFromText(&root, text, "Holder");
  auto* label = dynamic_cast<TZKTSimpleLabel*>(root.FindComponent("lblLink"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->JumpMode(), jmInternet);
}

TEST_F(ZKTLabelTest, BlinkingHidesAndShowsTheCaptionEvery700ms) {
  TZKTLabelFill label(form.get());
  label.SetParent(form.get());
  label.SetBounds(10, 10, 120, 20);
  label.SetCaption("WWWWWWWW");
  label.Font().SetName("Liberation Sans");
  label.Font().SetColor(clBlack);
  form->Show();
  Pump();
  // Counts pure black pixels (COLORREF 0) inside the label's bounds, which is the drawn caption;
  // wide W glyphs make sure there are some.
  auto ink = [&] {
    int n = 0;
    for (int y = label.Top(); y < label.Top() + label.Height(); ++y)
      for (int x = label.Left(); x < label.Left() + label.Width(); ++x)
        if (Pixel(*form, x, y) == 0) ++n;
    return n;
  };
  ASSERT_GT(ink(), 0);
  label.SetTwinkle(true);
  // The first tick hides the caption, the second shows it, and the third hides it again.
  session->Advance(700);
  EXPECT_FALSE(label.CaptionShown());
  EXPECT_EQ(ink(), 0) << "with no blink colour the caption is gone";
  session->Advance(700);
  EXPECT_TRUE(label.CaptionShown());
  EXPECT_GT(ink(), 0);
  session->Advance(700);
  // Turning the blink off while the caption is hidden must bring it back.
  label.SetTwinkle(false);
  Pump();
  EXPECT_TRUE(label.CaptionShown());
  EXPECT_GT(ink(), 0);
}

TEST(ZKTAlignmentTextFlags, EachAlignmentPlacesTheText) {
  // Indexed by alignment value, three per row: left, centre and right within top, middle and
  // bottom. DT_LEFT and DT_TOP are zero, so top-left gives 0.
  const unsigned expected[] = {0,
                               DT_CENTER,
                               DT_RIGHT,
                               DT_VCENTER,
                               DT_VCENTER | DT_CENTER,
                               DT_VCENTER | DT_RIGHT,
                               DT_BOTTOM,
                               DT_BOTTOM | DT_CENTER,
                               DT_BOTTOM | DT_RIGHT};
  for (int a = agTopLeft; a <= agBottomRight; ++a)
    EXPECT_EQ(ZKTAlignmentTextFlags(static_cast<TZKTAlignment>(a)), expected[a]) << a;
  EXPECT_EQ(ZKTAlignmentTextFlags(static_cast<TZKTAlignment>(42)), 0u) << "out of range";
}

TEST_F(ZKTLabelTest, AutoSizeFollowsTheCaptionAndTheBevel) {
  TZKTLabelFill label(form.get());
  label.SetParent(form.get());
  label.Font().SetName("Liberation Sans");
  label.SetCaption("Short");
  const int shortWidth = label.Width();
  label.SetCaption("A much longer caption");
  EXPECT_GT(label.Width(), shortWidth);
  const int width = label.Width(), height = label.Height();
  // An outer bevel 3 wide adds 3 on each side, so width and height each grow by 6.
  label.Bevel().SetStyleOuter(bvRaised);
  label.Bevel().SetWidthOuter(3);
  EXPECT_EQ(label.Width(), width + 6);
  EXPECT_EQ(label.Height(), height + 6);
  label.SetAutoSize(false);
  label.SetCaption("x");
  EXPECT_EQ(label.Width(), width + 6) << "no auto-size, no change";
}

}  // namespace
}  // namespace zkttest
