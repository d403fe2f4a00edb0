// The wizard's buttons pressed at every moment the driver pumps messages: a
// real click (through the window, so that a hidden or disabled button takes
// none) queued at each pump of a conversion and of its ending, for each way a
// conversion goes. Whatever was pressed, the wizard must end in a state a
// user can go on from, and every document it finishes must be the road's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/qfdAbout.h"
#include "app/qfdSave.h"
#include "platform/kernel/Files.h"
#include "platform/rtl/FileNames.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/wizard/RoadDocument.h"
#include "tests/support/wizard/WizardHarness.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTPanelFill.h"
#include "ui/ZKTRadioButton.h"

namespace wizardtest {
namespace {

using qf::testutil::ReadFile;

// How a conversion goes when nothing else is pressed: what the user does at
// a page (from inside the loop's pump) and once the Start click returned.
struct Course {
  const char* what;  // as a test name
  std::function<void(TfmMain&)> atPage1;
  std::function<void(TfmMain&)> afterStart;
  bool unreadable = false;  // the PDF file cannot be read
  bool unwritable = false;  // the output cannot be written (the new-name dialog is cancelled)
};

void PrintTo(const Course& course, std::ostream* out) { *out << course.what; }

// Where a click lands: a control's middle, or the window manager's close.
struct Target {
  const char* what;
  std::function<TZKTBaseGraphicButton*(TfmMain&)> button;  // null: the window manager's close
};

class WizardReentry : public WizardTest, public ::testing::WithParamInterface<Course> {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    boxes.reset();
    // Back is confirmed; every other box is only acknowledged.
    previousBoxHook_ = qf::SetMessageBoxHook([](const std::string&, const std::string&, unsigned flags) {
      return (flags & 0x0F) == qf::MB_YESNO ? qf::IDYES : qf::IDOK;
    });
    // Modal dialogs opened by a click are closed again: the about box by a
    // click on it, the new-name dialog by Cancel.
    session->Backend().SetIdleHook([this] {
      if (TfmAbout* about = form->AboutForm(); about != nullptr && about->Modal()) {
        about->ZKTPanelFill1->Click();
        return true;
      }
      if (TfmSave* save = form->SaveForm(); save != nullptr && save->Modal()) {
        save->btnSaveCancel->Click();
        return true;
      }
      return false;
    });
    pdf = folder->Write("three.pdf", PagesPdf(3));
    unreadable = folder->Write("text.pdf", "plain text, no PDF header");
    road = RoadDocument(pdf, 1, folder->File("road.rtf"));
  }
  void TearDown() override {
    qf::SetMessageBoxHook(previousBoxHook_);
    WizardTest::TearDown();
  }

  // Step 1 again, through the wizard's own buttons; a fresh wizard after it
  // was closed.
  void BackToStepOne() {
    if (qf::Application().Terminated()) {
      NewForm();
      return;
    }
    if (form->kqRTFEngine->DocumentOpen()) form->btnBack->Click();  // paused: abandoned
    if (form->pnlDone->Visible()) form->btnNewConv->Click();
    if (form->pnlStart->Visible()) form->btnBack->Click();
    ASSERT_TRUE(form->pnlInit->Visible());
    form->PagesDone = 0;  // the course's page is this run's
  }

  // A fresh wizard, as after the program's start.
  void NewForm() {
    delete form;
    form = nullptr;
    Pump();  // takes the quit of a closed wizard
    qf::Application().Initialize();
    form = qf::Application().CreateForm<TfmMain>();
    form->Show();
    Pump();
  }

  // The middle of `control` in the form's client coordinates.
  qf::POINT Middle(qf::TControl* control) {
    const qf::TPoint screen = control->ClientToScreen({control->Width() / 2, control->Height() / 2});
    const qf::TPoint client = form->ScreenToClient(screen);
    return {client.x, client.y};
  }

  // Runs `course` with `target` clicked at pump `clickAt` (0: never);
  // returns how many pumps the run made.
  int Run(const Course& course, const Target* target, int clickAt) {
    BackToStepOne();
    const std::string output = folder->File("three.doc");
    qf::DeleteFile(output);
    bool pausedAt1 = false;
    int pumps = 0;
    session->Backend().SetPumpHook([&, target, clickAt](int pump) {
      pumps = pump;
      if (pump == clickAt && target != nullptr) {
        if (!target->button) {
          session->CloseFromManager(form->Handle());
        } else if (TZKTBaseGraphicButton* button = target->button(*form)) {
          const qf::POINT p = Middle(button);
          session->Click(form->Handle(), p.x, p.y);
        }
      }
      if (course.atPage1 && !pausedAt1 && form->PagesDone == 1 && form->LoopActive()) {
        pausedAt1 = true;
        course.atPage1(*form);
      }
    });
    ChoosePdf(course.unreadable ? unreadable : pdf);
    ChooseOutput(course.unwritable ? "/nonexistent-folder/four.doc" : output);
    StartConversion(1);
    if (course.afterStart && !qf::Application().Terminated()) course.afterStart(*form);
    session->PumpUntilIdle();
    session->Backend().SetPumpHook(nullptr);
    return pumps;
  }

  // What must hold however the run went.
  void ExpectAUsableWizard(const std::string& what) {
    SCOPED_TRACE(what);
    TfmMain& f = *form;
    EXPECT_EQ(f.Work(), TfmMain::TWork::None);
    EXPECT_FALSE(f.Converting && !f.LoopActive()) << "converting with no loop running";
    if (qf::Application().Terminated()) {
      EXPECT_FALSE(f.kqRTFEngine->DocumentOpen());
      EXPECT_FALSE(qf::FileExists(TemporaryOutputName()));
      return;
    }
    const int pages = f.pnlInit->Visible() + f.pnlStart->Visible() + f.pnlConverting->Visible() + f.pnlDone->Visible();
    EXPECT_EQ(pages, 1) << "one page of the wizard at a time";
    if (f.kqRTFEngine->DocumentOpen()) {
      // Paused: Continue goes on, Back abandons.
      EXPECT_TRUE(f.pnlConverting->Visible());
      EXPECT_TRUE(f.Paused);
      EXPECT_TRUE(f.btnContinue->Visible() && f.btnContinue->Enabled());
      EXPECT_TRUE(f.btnBack->Enabled());
    } else {
      EXPECT_FALSE(f.pnlConverting->Visible()) << "nothing left to convert, yet the progress shows";
    }
    if (f.pnlStart->Visible()) {
      EXPECT_TRUE(f.btnNext->Visible() && f.btnNext->Enabled());
      EXPECT_EQ(f.btnNext->Caption(), "Start");
      EXPECT_FALSE(qf::FileExists(TemporaryOutputName())) << "an abandoned conversion left its file";
    }
    if (f.pnlDone->Visible() && f.CopySucceeded) {
      EXPECT_TRUE(MaskCreationTime(ReadFile(f.OutputFileName())) == road) << "not the road's document";
    }
  }

  std::string pdf, unreadable, road;

 private:
  qf::TMessageBoxHook previousBoxHook_;
};

// Next's place holds Start, Pause, Continue and Finish in turn.
const Target kTargets[] = {
    {"Next's place", [](TfmMain& f) { return static_cast<TZKTBaseGraphicButton*>(f.btnNext); }},
    {"Back", [](TfmMain& f) { return static_cast<TZKTBaseGraphicButton*>(f.btnBack); }},
    {"About", [](TfmMain& f) { return static_cast<TZKTBaseGraphicButton*>(f.btnAbout); }},
    {"New conversion", [](TfmMain& f) { return static_cast<TZKTBaseGraphicButton*>(f.btnNewConv); }},
    {"close", nullptr},
};

TEST_P(WizardReentry, AClickAtEveryPumpLeavesAUsableWizard) {
  const Course& course = GetParam();
  // The pumps of the run with nothing pressed.
  const int pumps = Run(course, nullptr, 0);
  ExpectAUsableWizard("nothing pressed");
  for (const Target& target : kTargets)
    for (int at = 1; at <= pumps && !HasFailure(); ++at) {
      Run(course, &target, at);
      ExpectAUsableWizard(std::string(target.what) + " at pump " + std::to_string(at));
    }
}

const Course kCourses[] = {
    {"ConvertedToTheEnd", nullptr, nullptr},
    {"PausedThenBack", [](TfmMain& f) { f.btnPause->Click(); }, [](TfmMain& f) { f.btnBack->Click(); }},
    {"PausedThenClosed", [](TfmMain& f) { f.btnPause->Click(); }, [](TfmMain& f) { f.Close(); }},
    {"PausedThenContinued", [](TfmMain& f) { f.btnPause->Click(); }, [](TfmMain& f) { f.btnContinue->Click(); }},
    {"BackWhileConverting", [](TfmMain& f) { f.btnBack->Click(); }, nullptr},
    {"AFileItCannotRead", nullptr, nullptr, true},
    {"AnOutputItCannotWrite", nullptr, nullptr, false, true},
};

INSTANTIATE_TEST_SUITE_P(Courses, WizardReentry, ::testing::ValuesIn(kCourses),
                         [](const ::testing::TestParamInfo<Course>& course) { return std::string(course.param.what); });

}  // namespace
}  // namespace wizardtest
