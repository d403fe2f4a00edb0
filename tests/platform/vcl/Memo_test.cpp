// The memo: lines made with Enter, moving among them, the text as lines,
// and the caret kept in view.
#include <gtest/gtest.h>

#include "platform/rtl/FormResource.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

class MemoTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(300, 200);
    memo = new TMemo(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(10, 10, 200, 80);
    // The default button counts its clicks, which shows whether Enter went to the memo or to the
    // form.
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetBounds(10, 150, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { ++defaultClicks; };
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }
  // GetCaretPos gives the caret's point in client coordinates. Only y is used.
  int CaretY() const {
    POINT p{};
    GetCaretPos(&p);
    return p.y;
  }

  std::unique_ptr<TForm> form;
  TMemo* memo = nullptr;
  int defaultClicks = 0;
};

TEST_F(MemoTest, EnterMakesLinesAndTheKeysMoveAmongThem) {
  ASSERT_TRUE(memo->Focused());
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* text;
    int caret;
  };
  // Positions count \r\n as two characters. Typing gives "abc\r\nde" with the caret at 7. Up keeps
  // column 2 and End goes to 3. Right jumps over the break to 5. Backspace at 5 deletes the break,
  // giving "abcde" at 3, and Enter splits it again at 5. Ctrl+Home goes to 0, Down goes to 5, a
  // second Down stays there, and Ctrl+End goes to 7.
  const Step steps[] = {
      {"two lines", [&] { session->Type("abc"), Keys({VK_RETURN}), session->Type("de"), Pump(); }, "abc\r\nde", 7},
      {"Up keeps the column", [&] { Keys({VK_UP}); }, "abc\r\nde", 2},
      {"End of the line", [&] { Keys({VK_END}); }, "abc\r\nde", 3},
      {"Right steps over the line break at once", [&] { Keys({VK_RIGHT}); }, "abc\r\nde", 5},
      {"Backspace joins the lines", [&] { Keys({VK_BACK}); }, "abcde", 3},
      {"Enter splits again", [&] { Keys({VK_RETURN}); }, "abc\r\nde", 5},
      {"Home of the line",
       [&] {
         Keys({VK_END, VK_HOME});
       },
       "abc\r\nde", 5},
      {"Ctrl+Home, the text's start", [&] { Keys({VK_HOME}, VK_CONTROL); }, "abc\r\nde", 0},
      {"Down from the first line", [&] { Keys({VK_DOWN}); }, "abc\r\nde", 5},
      {"Down on the last line stays", [&] { Keys({VK_DOWN}); }, "abc\r\nde", 5},
      {"Ctrl+End, the text's end", [&] { Keys({VK_END}, VK_CONTROL); }, "abc\r\nde", 7},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(memo->Text(), step.text);
    EXPECT_EQ(memo->CaretPosition(), step.caret);
  }
  // Enter never reached the default button.
  EXPECT_EQ(defaultClicks, 0) << "Enter in a memo is a new line, not the default button";
  ASSERT_EQ(memo->Lines().Count(), 2);
  EXPECT_EQ(memo->Lines().Strings(1), "de");
}

TEST_F(MemoTest, TheLinesAndTheTextFollowEachOther) {
  memo->Lines().Add("first");
  memo->Lines().Add("second");
  // Lines are joined with \r\n, with no trailing break.
  EXPECT_EQ(memo->Text(), "first\r\nsecond");
  // Both "\n" and "\r\n" split lines, giving three.
  memo->SetText("one\ntwo\r\nthree");
  ASSERT_EQ(memo->Lines().Count(), 3);
  EXPECT_EQ(memo->Lines().Strings(2), "three");
  Clipboard().SetAsText("pasted\r\nlines");
  // With the caret at 0, the paste puts "pasted\r\nlines" before "one". The lines become pasted,
  // linesone, two and three, which is four.
  memo->SetSelStart(0);
  session->KeyDown(VK_CONTROL);
  session->Press('V');
  session->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(memo->Lines().Count(), 4) << "a memo keeps the line breaks it is given";
  EXPECT_EQ(memo->Lines().Strings(1), "linesone");
}

TEST_F(MemoTest, TheCaretGoesDownALineAndStaysInView) {
  const int first = CaretY();
  Keys({VK_RETURN});
  const int second = CaretY();
  EXPECT_GT(second, first);
  // Twenty more lines exceed the memo's 80-pixel height, so the text must scroll for the caret to
  // stay between 0 and the client height.
  for (int i = 0; i < 20; ++i) Keys({VK_RETURN});
  EXPECT_LT(CaretY(), memo->ClientHeight()) << "the text scrolls up";
  EXPECT_GE(CaretY(), 0);
  Keys({VK_HOME}, VK_CONTROL);
  EXPECT_EQ(CaretY(), first) << "and back down";
  // The first line is empty, so the second line starts at 2, right after its "\r\n".
  session->Click(memo->Handle(), 5, second + 2);
  Pump();
  EXPECT_EQ(memo->CaretPosition(), 2) << "a click on the second line";
}

TEST_F(MemoTest, AMessageMemoIsReadFromAFormResource) {
  auto dialog = NewForm();
  dialog->SetName("fmMemo");
  const std::string text = R"(object fmMemo: TForm
  object memMessage: TMemo
    Left = 8
    Top = 8
    Lines.Strings = (
      'Dear reader,'
      'the document is attached.')
    TabOrder = 0
  end
end
)";
  ReadComponentFromText(dialog.get(), text, "fmMemo");
  auto* message = dynamic_cast<TMemo*>(dialog->FindComponent("memMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->Text(), "Dear reader,\r\nthe document is attached.");
}

}  // namespace
}  // namespace qf::controlstest
