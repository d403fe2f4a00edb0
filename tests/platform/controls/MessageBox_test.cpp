// The scripted answerer of message boxes that tests use in place of the
// user.

#include "platform/vcl/Screen.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/support/user/MessageBoxScript.h"

namespace qf::controlstest {
namespace {

using MessageBoxes = ControlsTest;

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

// The icon stands at the box's top left, beside the text.
TEST_F(MessageBoxes, TheBoxDrawsTheIconItsFlagsAskFor) {
  struct Case {
    const char* name;
    UINT flags;
    COLORREF fill;  // the icon's ground, beside its mark
  };
  const Case cases[] = {
      {"hand", MB_OK | MB_ICONHAND, RGB(0xD0, 0x20, 0x20)},
      {"question", MB_YESNO | MB_ICONQUESTION, RGB(0x20, 0x50, 0xC0)},
      {"exclamation", MB_OK | MB_ICONEXCLAMATION, RGB(0xF0, 0xC8, 0x20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COLORREF seen = CLR_INVALID;
    bool acted = false;
    session->Backend().SetIdleHook([&] {
      if (acted || Screen().ActiveForm() == nullptr || !Screen().ActiveForm()->Modal()) return false;
      acted = true;
      seen = session->Pixel(Screen().ActiveForm()->Handle(), 18, 34);
      session->CloseFromManager(Screen().ActiveForm()->Handle());
      return true;
    });
    Application().MessageBox("The file could not be opened.", "Quirefold Converter", c.flags);
    EXPECT_EQ(seen, c.fill);
  }
  session->Backend().SetIdleHook(nullptr);
}

}  // namespace
}  // namespace qf::controlstest
