// Message boxes: the form the user answers, and the scripted answerer the
// other tests use in its place.
#include <functional>
#include <string>

#include "platform/vcl/MessageBoxForm.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/support/user/MessageBoxScript.h"

namespace qf::controlstest {
namespace {

class MessageBoxes : public ControlsTest {
 protected:
  void TearDown() override {
    session->Backend().SetIdleHook(nullptr);
    ControlsTest::TearDown();
  }
  // Shows a box; once it waits for the user, `play` answers it.
  int Run(UINT flags, std::function<void(TMessageBoxForm&)> play) {
    TMessageBoxForm box(nullptr, "Do you want to stop the conversion?", "Quirefold Converter", flags);
    bool played = false;
    session->Backend().SetIdleHook([&] {
      if (played || !box.Visible()) return false;
      played = true;
      play(box);
      return true;
    });
    return box.Execute();
  }
};

void ClickButton(testkit::HeadlessSession& session, TMessageBoxForm& box, int index) {
  TMessageBoxButton* button = box.Buttons().at(index);
  session.Click(box.Handle(), button->Left() + 5, button->Top() + 5);
}

TEST_F(MessageBoxes, AnswersByButtonKeyAndWindowManager) {
  struct Case {
    const char* name;
    UINT flags;
    std::function<void(testkit::HeadlessSession&, TMessageBoxForm&)> play;
    int answer;
  };
  const Case cases[] = {
      {"OK clicked", MB_OK | MB_ICONEXCLAMATION,
       [](testkit::HeadlessSession& t, TMessageBoxForm& b) { ClickButton(t, b, 0); }, IDOK},
      {"Yes clicked", MB_YESNO | MB_ICONQUESTION,
       [](testkit::HeadlessSession& t, TMessageBoxForm& b) { ClickButton(t, b, 0); }, IDYES},
      {"No clicked", MB_YESNO | MB_ICONQUESTION,
       [](testkit::HeadlessSession& t, TMessageBoxForm& b) { ClickButton(t, b, 1); }, IDNO},
      {"Yes/No closed by the window manager", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL,
       [](testkit::HeadlessSession& t, TMessageBoxForm& b) { t.CloseFromManager(b.Handle()); }, IDNO},
      {"OK closed by the window manager", MB_OK | MB_ICONHAND,
       [](testkit::HeadlessSession& t, TMessageBoxForm& b) { t.CloseFromManager(b.Handle()); }, IDOK},
      {"Enter takes the first button", MB_YESNO,
       [](testkit::HeadlessSession& t, TMessageBoxForm&) { t.Press(VK_RETURN); }, IDYES},
      {"Escape answers No", MB_YESNO, [](testkit::HeadlessSession& t, TMessageBoxForm&) { t.Press(VK_ESCAPE); }, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.flags, [&](TMessageBoxForm& box) { c.play(*session, box); }), c.answer);
  }
}

TEST_F(MessageBoxes, TheTextWrapsBesideTheIconAndAboveTheButtons) {
  const std::string longText =
      "The file could not be copied to the chosen name. Choose another folder or name for the RTF document and try "
      "again.";
  struct Case {
    const char* name;
    UINT flags;
    std::string text;
    std::size_t buttons;
  };
  const Case cases[] = {
      {"short OK box with an icon", MB_OK | MB_ICONEXCLAMATION, "Done.", 1},
      {"long Yes/No box", MB_YESNO | MB_ICONQUESTION, longText, 2},
      {"no icon", MB_OK, longText, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMessageBoxForm box(nullptr, c.text, "Quirefold Converter", c.flags);
    ASSERT_EQ(box.Buttons().size(), c.buttons);
    const TRect text = box.TextRect();
    EXPECT_GT(text.bottom - text.top, 0);
    EXPECT_LE(text.right, box.ClientWidth());
    if (c.flags & 0xF0) {
      EXPECT_GE(text.left, box.IconRect().right) << "the text overlaps the icon";
    } else {
      EXPECT_EQ(box.IconRect().right, 0);
    }
    if (c.text == longText) {
      EXPECT_GT(text.bottom - text.top, 20) << "a long text is wrapped onto lines";
    }
    for (TMessageBoxButton* button : box.Buttons()) {
      EXPECT_GE(button->Top(), text.bottom);
      EXPECT_GE(button->Left(), 0);
      EXPECT_LE(button->Left() + button->Width(), box.ClientWidth());
    }
  }
}

TEST_F(MessageBoxes, TheIconIsDrawn) {
  TMessageBoxForm hand(nullptr, "Stop.", "Quirefold Converter", MB_OK | MB_ICONHAND);
  hand.Show();
  Pump();
  const TRect r = hand.IconRect();
  // A red disc with a white cross through its middle.
  EXPECT_EQ(session->Pixel(hand.Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(session->Pixel(hand.Handle(), (r.left + r.right) / 2, r.top + 4), RGB(0xD0, 0x20, 0x20));
}

TEST_F(MessageBoxes, TheApplicationAsksTheScriptAndItRecordsTheBox) {
  testkit::MessageBoxScript script({IDYES});
  Application().SetTitle("Quirefold Converter");
  EXPECT_EQ(Application().MessageBox("Stop?", "", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL), IDYES);
  // Past the script's end the answer changes nothing.
  EXPECT_EQ(Application().MessageBox("Stop again?", "Question", MB_YESNO), IDNO);
  EXPECT_EQ(Application().MessageBox("Done.", "Question", MB_OK), IDOK);
  ASSERT_EQ(script.Asked().size(), 3u);
  EXPECT_EQ(script.Asked()[0].Text, "Stop?");
  EXPECT_EQ(script.Asked()[0].Caption, "Quirefold Converter") << "an empty caption takes the application's title";
  EXPECT_EQ(script.Asked()[0].Flags, UINT(MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL));
  EXPECT_EQ(script.Asked()[1].Caption, "Question");
}

}  // namespace
}  // namespace qf::controlstest
