/*
 * MessageDlg passes its text and type to the installed hook and returns the hook's answer. The
 * test then restores the previous hook.
 */
#include "platform/vcl/Dialogs.h"

#include <gtest/gtest.h>

namespace qf {
namespace {

TEST(MessageDlg, GoesThroughTheHook) {
  std::string seen;
  TMessageDlgHook previous = SetMessageDlgHook([&](const std::string& message, TMsgDlgType type, TMsgDlgButtons) {
    seen = message;
    EXPECT_EQ(type, mtWarning);
    return mrNo;
  });
  EXPECT_EQ(MessageDlg("Sure?", mtWarning, {mbYes, mbNo}, 0), mrNo);
  EXPECT_EQ(seen, "Sure?");
  SetMessageDlgHook(previous);
}

}  // namespace
}  // namespace qf
