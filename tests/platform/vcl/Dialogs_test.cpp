#include "platform/vcl/Dialogs.h"

#include <gtest/gtest.h>

namespace qf {
namespace {

TEST(MessageDlg, GoesThroughTheHookOrAnswersTheFirstButton) {
  std::string seen;
  TMessageDlgHook previous = SetMessageDlgHook([&](const std::string& message, TMsgDlgType type, TMsgDlgButtons) {
    seen = message;
    EXPECT_EQ(type, mtWarning);
    return mrNo;
  });
  EXPECT_EQ(MessageDlg("Sure?", mtWarning, {mbYes, mbNo}, 0), mrNo);
  EXPECT_EQ(seen, "Sure?");
  // Without a hook nobody can answer: the first button offered counts.
  SetMessageDlgHook(nullptr);
  EXPECT_EQ(MessageDlg("Sure?", mtConfirmation, {mbNo, mbCancel}, 0), mrNo);
  EXPECT_EQ(MessageDlg("Done", mtInformation, {mbOK}, 0), mrOk);
  SetMessageDlgHook(previous);
}

}  // namespace
}  // namespace qf
