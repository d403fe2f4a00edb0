// How a conversion ends: the result page of a conversion that lost pages,
// and the process priority chosen while it ran, put back however it ends.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/Files.h"
#include "platform/kernel/Process.h"
#include "tests/app/WizardHarness.h"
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
  const std::string rtf = ReadFile(folder->File("four.doc"));
  EXPECT_NE(rtf.find("Page 1"), std::string::npos);
  EXPECT_NE(rtf.find("Page 3"), std::string::npos);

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

TEST_F(WizardTest, ThePriorityChosenForAConversionIsPutBackHoweverItEnds) {
  const int before = Nice();
  if (before != qf::kNormalPriorityNice) GTEST_SKIP() << "the tests run at another priority than normal";
  struct Restore {
    int nice;
    ~Restore() { setpriority(PRIO_PROCESS, 0, nice); }
  } restore{before};

  struct Case {
    const char* what;
    std::function<std::string()> pdf;
    int atPage;                           // when High is chosen
    std::function<void(TfmMain&)> then;   // right after choosing High
    std::function<void(TfmMain&)> after;  // after Start returned
    bool unwritable;                      // the temporary file cannot be made
  };
  const Case cases[] = {
      {"finished", [&] { return folder->Write("three.pdf", PagesPdf(3)); }, 1, nullptr, nullptr, false},
      {"a page failed", [&] { return folder->Write("lost.pdf", PagesPdf(3, {}, {}, {2})); }, 1, nullptr, nullptr,
       false},
      {"the output could not be written", [&] { return folder->Write("three.pdf", PagesPdf(3)); }, 0, nullptr, nullptr,
       true},
      {"the file could not be read", [&] { return folder->Write("text.pdf", "no PDF at all"); }, 0, nullptr, nullptr,
       false},
      {"Back while converting", [&] { return folder->Write("three.pdf", PagesPdf(3)); }, 1,
       [](TfmMain& f) { f.btnBack->Click(); }, nullptr, false},
      {"Pause, then Back", [&] { return folder->Write("three.pdf", PagesPdf(3)); }, 1,
       [](TfmMain& f) { f.btnPause->Click(); },
       [](TfmMain& f) {
         EXPECT_EQ(f.rbCPUPriHigh->Checked(), Nice() == qf::kHighPriorityNice)
             << "a paused conversion keeps its priority";
         f.btnBack->Click();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One script at a time: the old one hands the answerer back as it goes.
    boxes.reset();
    boxes = std::make_unique<qf::testkit::MessageBoxScript>(std::vector<int>{qf::IDYES});
    if (c.unwritable) {
      // The last conversion's file stays until the next Start.
      std::filesystem::remove(TemporaryOutputName());
      std::filesystem::create_directories(TemporaryOutputName());
    }
    bool chosen = false;
    int chosenNice = 0;
    session->Backend().SetPumpHook([&](int) {
      if (chosen || !form->LoopActive() || form->PagesDone != c.atPage) return;
      chosen = true;
      form->rbCPUPriHigh->SetChecked(true);
      chosenNice = Nice();
      // The radio tells what the system allowed.
      EXPECT_EQ(form->rbCPUPriHigh->Checked(), chosenNice == qf::kHighPriorityNice);
      if (c.then) c.then(*form);
    });
    ChoosePdf(c.pdf());
    ChooseOutput(folder->File("out.doc"));
    StartConversion(1);
    session->Backend().SetPumpHook(nullptr);
    if (c.after) c.after(*form);
    if (c.unwritable) std::filesystem::remove_all(TemporaryOutputName());
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(form->Converting);
    EXPECT_EQ(Nice(), before);
    EXPECT_TRUE(form->rbCPUPriNormal->Checked());
    EXPECT_FALSE(form->rbCPUPriHigh->Checked());
    form->btnNewConv->Click();
  }
}

}  // namespace
}  // namespace wizardtest
