// The scripted answerer of message boxes that tests use in place of the
// user.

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

}  // namespace
}  // namespace qf::controlstest
