// The colour dialog behind its hook, and the open-picture dialog's filter.
#include <gtest/gtest.h>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtDlgs.h"
#include "tests/support/FileDialogScript.h"

namespace qf {
namespace {

// Each case installs a hook that records the colour it is given, writes the case's answer and
// confirms or cancels. In the last case only the low three bytes of 0x7F00FF00 remain, which gives
// 0x0000FF00.
TEST(ColorDialog, TheChooserSeesRgbAndItsAnswerCountsOnlyWhenConfirmed) {
  struct Case {
    const char* name;
    TColor start;
    bool confirm;
    TColor answer;
    bool executed;
    TColor color;
  };
  const Case cases[] = {
      {"confirmed", clRed, true, 0x123456, true, 0x123456},
      {"cancelled", clRed, false, 0x123456, false, clRed},
      {"a system colour starts at its value", clBtnFace, true, 0x0F0F0F, true, 0x0F0F0F},
      {"only the RGB bytes of the answer", clRed, true, 0x7F00FF00, true, 0x0000FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TColor seen = -1;
    TColorDialogHook previous = SetColorDialogHook([&](TColor& color) {
      seen = color;
      color = c.answer;
      return c.confirm;
    });
    TColorDialog dialog(nullptr);
    dialog.Color = c.start;
    EXPECT_EQ(dialog.Execute(), c.executed);
    // Even a system colour such as clBtnFace reaches the hook as its RGB value.
    EXPECT_EQ(seen, ColorToRGB(c.start));
    EXPECT_EQ(dialog.Color, c.color);
    // The previous hook is put back after every case, so the next case and other tests see the
    // chooser they expect.
    SetColorDialogHook(previous);
  }
  // A null hook stands for having no chooser. Without one, Execute must fail and leave Color
  // unchanged.
  TColorDialogHook previous = SetColorDialogHook(nullptr);
  TColorDialog dialog(nullptr);
  dialog.Color = clLime;
  EXPECT_FALSE(dialog.Execute()) << "without a chooser nothing is chosen";
  EXPECT_EQ(dialog.Color, clLime);
  SetColorDialogHook(previous);
}

TEST(OpenPictureDialog, OffersThePicturesTheProgramReads) {
  // The first filter entry has to accept these picture extensions in any letter case and refuse
  // the other three.
  const std::vector<TFileFilter> filters = ParseFileFilter(kPictureFileFilter);
  ASSERT_FALSE(filters.empty());
  for (const char* name : {"a.bmp", "B.JPG", "c.jpeg", "d.emf"})
    EXPECT_TRUE(FileFilterMatches(filters[0], name)) << name;
  for (const char* name : {"a.png", "b.gif", "c.wmf"}) EXPECT_FALSE(FileFilterMatches(filters[0], name)) << name;

  testutil::FileDialogScript script;
  // The path cannot exist. The dialog must refuse it and report the refusal through the message
  // hook.
  script.Choose("/nonexistent/picture.bmp");
  std::vector<std::string> notices;
  TMessageDlgHook previous = SetMessageDlgHook([&](const std::string& message, TMsgDlgType, TMsgDlgButtons) {
    notices.push_back(message);
    return mrOk;
  });
  TOpenPictureDialog dialog(nullptr);
  EXPECT_FALSE(dialog.Execute()) << "the picture must exist (the dialog asks again, and the script cancels)";
  SetMessageDlgHook(previous);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("The path does not exist."), std::string::npos) << notices[0];
  ASSERT_FALSE(script.requests.empty());
  EXPECT_FALSE(script.requests[0].Save);
  // The request that reaches the backend carries every filter entry the dialog parsed.
  EXPECT_EQ(script.requests[0].Filters.size(), filters.size());
}

}  // namespace
}  // namespace qf
