// The wizard from the keyboard and the mouse as a user meets it: Tab and the
// arrows on step 4, Alt left held by the window manager, Escape in the about
// box, and the Next button after a file it refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/qfdAbout.h"
#include "app/qfdPassword.h"
#include "platform/kernel/Files.h"
#include "tests/support/wizard/WizardHarness.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTPanelFill.h"
#include "ui/ZKTRadioButton.h"

namespace wizardtest {
namespace {

class WizardKeys : public WizardTest {
 protected:
  void Press(qf::UINT vk, int times = 1) {
    for (int i = 0; i < times; ++i) session->Press(vk);
    Pump();
  }
  // The mode the engine was given at Start.
  int ModeInForce() {
    if (form->kqRTFEngine->DocumentEncodingType == etPositionalAccuracy) return 1;
    return form->kqRTFEngine->Preferences().MetafileAsImage ? 3 : 2;
  }
  // From step 3 to the options of step 4.
  void ToStepFour(const std::string& name) {
    ChoosePdf(folder->Write(name + ".pdf", PagesPdf(2)));
    // The output of an earlier case goes first: the save dialog would ask
    // before replacing it.
    qf::DeleteFile(folder->File(name + ".doc"));
    ChooseOutput(folder->File(name + ".doc"));
    form->btnNext->Click();
    ASSERT_TRUE(form->pnlStart->Visible());
  }
};

// Tab goes round step 4 without touching the mode; the arrows change it.
TEST_F(WizardKeys, TabKeepsTheModeOfStepFourAndArrowsChangeIt) {
  struct Case {
    const char* name;
    std::vector<qf::UINT> keys;  // after five Tabs
    int mode;
  } cases[] = {
      {"five Tabs", {}, 1},
      {"Down", {qf::VK_DOWN}, 2},
      {"Up, round to the last", {qf::VK_UP}, 3},
      {"Down, Down, Tab, Tab", {qf::VK_DOWN, qf::VK_DOWN, qf::VK_TAB, qf::VK_TAB}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->rbPositionalAccuracy->SetChecked(true);
    ToStepFour("two");
    bool radioReached = false;
    for (int i = 0; i < 5; ++i) {
      Press(qf::VK_TAB);
      radioReached |= form->rbPositionalAccuracy->Focused();
    }
    EXPECT_TRUE(radioReached) << "Tab reaches the chosen mode";
    if (!c.keys.empty()) {
      for (int i = 0; i < 10 && !form->rbPositionalAccuracy->Focused(); ++i) Press(qf::VK_TAB);
      for (qf::UINT key : c.keys) Press(key);
    }
    form->btnNext->Click();  // Start
    ASSERT_TRUE(form->pnlDone->Visible());
    EXPECT_EQ(ModeInForce(), c.mode);
    form->btnNewConv->Click();
  }
}

// The window manager takes Alt's release when it switches to another
// program (Alt+Tab) and back: the password is still typed as a password.
TEST_F(WizardKeys, ThePasswordIsTypedAfterAltTab) {
  int asked = 0;
  session->Backend().SetIdleHook([&] {
    TfmPass* prompt = form->PasswordForm();
    if (prompt == nullptr || !prompt->Modal() || prompt->PassCloseAllowed) return false;
    if (++asked > 1) {
      prompt->btnCancelPass->Click();  // typing did not reach it: give up
      return true;
    }
    session->KeyDown(qf::VK_MENU);
    session->FocusFromManager(prompt->Handle(), false);
    session->FocusFromManager(prompt->Handle(), true);
    session->Type("user40");
    session->Press(qf::VK_RETURN);
    return true;
  });
  ChoosePdf(std::string(QF_FIXTURES_DIR) + "/crypt/rc4_40_user.pdf");
  ChooseOutput(folder->File("secret.doc"));
  StartConversion(1);
  session->Backend().SetIdleHook(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(form->pnlDone->Visible());
}

TEST_F(WizardKeys, EscapeClosesTheAboutBox) {
  int shown = 0;
  session->Backend().SetIdleHook([&] {
    TfmAbout* about = form->AboutForm();
    if (about == nullptr || !about->Modal() || about->ModalResult() != qf::mrNone) return false;
    if (++shown > 1) {
      about->ZKTPanelFill1->Click();  // Escape did not close it
      return true;
    }
    session->Press(qf::VK_ESCAPE);
    return true;
  });
  form->btnAbout->Click();
  session->Backend().SetIdleHook(nullptr);
  EXPECT_EQ(shown, 1);
}

// The pixels of a control of the button bar.
std::vector<qf::COLORREF> Pixels(qf::testkit::HeadlessSession& session, TfmMain& form, qf::TControl& button) {
  std::vector<qf::COLORREF> pixels;
  for (int y = button.Top(); y < button.Top() + button.Height(); ++y)
    for (int x = button.Left(); x < button.Left() + button.Width(); ++x)
      pixels.push_back(session.Pixel(form.ZKTPanelFill2->Handle(), x, y));
  return pixels;
}

// Start clicked with the mouse on a file it cannot read leaves Next
// disabled on step 1, looking as disabled as at start-up, not lit.
TEST_F(WizardKeys, AfterARefusedFileNextLooksDisabled) {
  Pump();
  const std::vector<qf::COLORREF> atStart = Pixels(*session, *form, *form->btnNext);
  ChoosePdf(folder->Write("text.pdf", "plain text, no PDF header"));
  ChooseOutput(folder->File("never.doc"));
  form->btnNext->Click();
  ASSERT_TRUE(form->pnlStart->Visible());
  session->Click(form->ZKTPanelFill2->Handle(), form->btnNext->Left() + 40, form->btnNext->Top() + 15);
  Pump();
  ASSERT_EQ(boxes->Asked().size(), 1u);
  ASSERT_TRUE(form->pnlInit->Visible());
  EXPECT_FALSE(form->btnNext->Enabled());
  EXPECT_EQ(form->btnNext->State(), kZKTStateDisabled);
  EXPECT_TRUE(Pixels(*session, *form, *form->btnNext) == atStart) << "Next does not look as at start-up";
}

}  // namespace
}  // namespace wizardtest
