// How a conversion runs and ends: the result page of a conversion that lost
// pages, and the process priority chosen while it runs, by mouse or keys.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/Files.h"
#include "platform/kernel/Process.h"
#include "tests/support/wizard/WizardHarness.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTLabel.h"
#include "ui/ZKTPanelFill.h"
#include "ui/ZKTRadioButton.h"

namespace wizardtest {
namespace {

using qf::testutil::ReadFile;

TEST_F(WizardTest, AConversionThatLostPagesSaysHowManyOnTheResultPage) {
  ChoosePdf(folder->Write("four.pdf", PagesPdf(4, {}, {}, {2, 4})));
  ChooseOutput(folder->File("four.doc"));
  StartConversion(1);
  ASSERT_TRUE(form->pnlDone->Visible());
  EXPECT_EQ(form->lblDoneCapt->Caption(), "CONGRATULATIONS!");
  EXPECT_EQ(form->lblDoneCapt->Font().Color(), static_cast<qf::TColor>(0x8000)) << "the caption stays green";
  EXPECT_EQ(form->lblDoneInfo->Caption(),
            "The PDF file was converted and saved, but 2 of 4 pages could not be converted completely.");
  const std::string text = DocumentText(folder->File("four.doc"));
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("Page 3"), std::string::npos);

  // The count belongs to one conversion: the next whole one is a success.
  form->btnNewConv->Click();
  ChoosePdf(folder->Write("two.pdf", PagesPdf(2)));
  ChooseOutput(folder->File("two.doc"));
  StartConversion(1);
  EXPECT_EQ(form->lblDoneInfo->Caption(), "The PDF file was successfully converted and saved.");
}

// The scheduling priority of this thread, which the wizard's process runs
// its conversion on.
int Nice() { return getpriority(PRIO_PROCESS, 0); }

// The wizard at normal priority, which it is put back to after the test.
class WizardPriority : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    before_ = Nice();
    if (before_ != qf::kNormalPriorityNice) GTEST_SKIP() << "the tests run at another priority than normal";
  }
  void TearDown() override {
    setpriority(PRIO_PROCESS, 0, before_);
    WizardTest::TearDown();
  }
  int before_ = 0;
};

TEST_F(WizardPriority, ThePriorityRadiosActAtOnceWhileAConversionRuns) {
  // High on the first page, Normal again on the second: each acts inside
  // the message pump of the running conversion, and the checked radio tells
  // what the system allowed (raising needs a privilege ordinary users lack).
  int highNice = 0, normalNice = 0;
  bool highShown = false, normalShown = false;
  session->Backend().SetPumpHook([&](int) {
    if (!form->LoopActive()) return;
    if (form->PagesDone == 1 && !highShown) {
      form->rbCPUPriHigh->SetChecked(true);
      highNice = Nice();
      highShown = form->rbCPUPriHigh->Checked();
      if (highNice != qf::kHighPriorityNice) {
        EXPECT_FALSE(highShown) << "a refused raise leaves Normal checked";
        EXPECT_TRUE(form->rbCPUPriNormal->Checked());
        highShown = true;  // nothing more to see
      }
    } else if (form->PagesDone == 2 && highShown && !normalShown) {
      form->rbCPUPriNormal->SetChecked(true);
      normalNice = Nice();
      normalShown = form->rbCPUPriNormal->Checked();
    }
  });
  ChoosePdf(folder->Write("three.pdf", PagesPdf(3)));
  ChooseOutput(folder->File("out.doc"));
  StartConversion(1);
  session->Backend().SetPumpHook(nullptr);
  EXPECT_TRUE(highShown);
  EXPECT_TRUE(normalShown);
  EXPECT_EQ(normalNice, qf::kNormalPriorityNice);
  EXPECT_FALSE(form->rbCPUPriHigh->Checked());
  EXPECT_EQ(form->lblDoneInfo->Caption(), "The PDF file was successfully converted and saved.");
}

// Tab onto the priority radios reaches Normal and leaves High alone; an
// arrow to High runs its handler, so the radio says what is in force.
TEST_F(WizardPriority, APriorityChosenByKeyboardIsThePriorityInForce) {
  bool pressed = false, highAfterTab = true, highShown = false, normalShown = false;
  int niceAfterArrow = 0;
  // The keys as the focused radio receives them, inside the pump of the
  // running conversion.
  auto press = [&](qf::UINT vk) {
    TZKTRadioButton* focused = form->rbCPUPriHigh->Focused() ? form->rbCPUPriHigh : form->rbCPUPriNormal;
    focused->Perform(qf::WM_KEYDOWN, vk, 0);
    focused->Perform(qf::WM_KEYUP, vk, 0);
  };
  session->Backend().SetPumpHook([&](int) {
    if (pressed || !form->LoopActive() || form->PagesDone < 1) return;
    pressed = true;
    form->rbCPUPriNormal->SetFocus();
    press(qf::VK_TAB);
    highAfterTab = form->rbCPUPriHigh->Checked();
    press(qf::VK_RIGHT);
    highShown = form->rbCPUPriHigh->Checked();
    normalShown = form->rbCPUPriNormal->Checked();
    niceAfterArrow = Nice();
  });
  ChoosePdf(folder->Write("three.pdf", PagesPdf(3)));
  ChooseOutput(folder->File("three.doc"));
  StartConversion(1);
  session->Backend().SetPumpHook(nullptr);
  ASSERT_TRUE(pressed);
  EXPECT_FALSE(highAfterTab) << "Tab changed the priority radio";
  // Raising needs a privilege ordinary users lack; either way the radio and
  // the priority agree.
  EXPECT_EQ(highShown, niceAfterArrow == qf::kHighPriorityNice);
  EXPECT_NE(highShown, normalShown);
}

}  // namespace
}  // namespace wizardtest
