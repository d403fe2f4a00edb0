// The conversion driver through the wizard's buttons: its texts and rules,
// the order of a conversion, failures of loading and of the copy, and the
// buttons pressed while a conversion runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/qfdAbout.h"
#include "app/qfdPassword.h"
#include "app/qfdSave.h"
#include "platform/kernel/Files.h"
#include "platform/rtl/FileNames.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/wizard/WizardHarness.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTFileEdit.h"
#include "ui/ZKTLabel.h"
#include "ui/ZKTMeter.h"
#include "ui/ZKTPanelFill.h"
#include "ui/ZKTRadioButton.h"

namespace wizardtest {
namespace {

using qf::testutil::ReadFile;

TEST(WizardTexts, PageCounterAttemptLinesAndResolution) {
  EXPECT_EQ(PagesConvertedText(0, "12"), "0 out of 12 pages converted.");
  EXPECT_EQ(PagesConvertedText(12, "12"), "12 out of 12 pages converted.");
  EXPECT_EQ(PasswordAttemptText(2), "Attempt 1 out of 3.");
  EXPECT_EQ(PasswordAttemptText(3), "Wrong password.  Attempt 2 out of 3.");
  EXPECT_EQ(PasswordAttemptText(4), "Wrong password.  Attempt 3 out of 3.");
  EXPECT_EQ(CopyAttemptText(3), "Attempt 3 out of 3.");
  struct {
    int screen, yRes;
  } resolutions[] = {{96, 96}, {120, 101}, {144, 144}};
  for (const auto& r : resolutions) EXPECT_EQ(ConversionInputYRes(r.screen), r.yRes) << r.screen;
}

TEST(WizardTexts, OutputNamesEndInDoc) {
  struct {
    const char* name;
    const char* output;
  } cases[] = {
      {"/out/x.txt", "/out/x.txt.doc"}, {"/out/x.doc", "/out/x.doc"}, {"/out/x.DOC", "/out/x.DOC.doc"},
      {"/out/x", "/out/x.doc"},         {"/o.doc/x", "/o.doc/x.doc"}, {"/out/report.pdf", "/out/report.pdf.doc"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithDocExtension(c.name), c.output) << c.name;
}

// Runs `action` once, at the first pump after `page` pages are done.
void AtPage(WizardTest& test, qf::testkit::HeadlessSession& session, TfmMain*& form, int page,
            std::function<void()> action) {
  (void)test;
  auto fired = std::make_shared<bool>(false);
  session.Backend().SetPumpHook([&form, page, action, fired](int) {
    if (*fired || form == nullptr || form->PagesDone != page || !form->LoopActive()) return;
    *fired = true;
    action();
  });
}

// How often "Page N" is written, for N = 1 ... pages, in the text of the
// document.
std::vector<int> PageWrites(const std::string& text, int pages) {
  std::vector<int> counts;
  for (int n = 1; n <= pages; ++n) {
    const std::string page = "Page " + std::to_string(n);
    int count = 0;
    for (std::size_t at = text.find(page); at != std::string::npos; at = text.find(page, at + 1)) {
      const char next = at + page.size() < text.size() ? text[at + page.size()] : ' ';
      if (next < '0' || next > '9') ++count;
    }
    counts.push_back(count);
  }
  return counts;
}

TEST_F(WizardTest, ConvertsInTheOrderOfTheRoad) {
  const std::string pdf = folder->Write("three.pdf", PagesPdf(3));
  const std::string output = folder->File("three.doc");
  std::vector<std::string> trace;
  TkqRTFEngine& engine = *form->kqRTFEngine;
  auto wrap = [&](TkqNotifyEvent& event, const char* name) {
    TkqNotifyEvent inner = event;
    event = [&trace, inner, name, output](TkqCustomDocumentEngine* sender) {
      trace.push_back(name);
      if (qf::FileExists(output)) trace.push_back("(copied too early)");
      inner(sender);
    };
  };
  wrap(engine.OnBeforeBeginDoc, "BeginDoc");
  wrap(engine.OnBeforeBeginPage, "BeginPage");
  wrap(engine.OnBeforeEndPage, "EndPage");
  wrap(engine.OnAfterEndDoc, "EndDoc");
  auto status = form->kqPDFDocument->OnStatusMessage;
  form->kqPDFDocument->OnStatusMessage = [&trace, status](TkqCustomPDFDocument* sender, const std::string& text) {
    if (trace.empty() || trace.back() != "status") trace.push_back("status");
    status(sender, text);
  };
  std::vector<std::string> counters;
  session->Backend().SetPumpHook([&](int) {
    if (counters.empty() || counters.back() != form->lblPagesInfo->Caption())
      counters.push_back(form->lblPagesInfo->Caption());
  });

  ChoosePdf(pdf);
  ChooseOutput(output);
  StartConversion(1);

  // The document's status messages come while it loads and while each page
  // is drawn; the engine opens each page's canvas as the page is drawn on.
  const std::vector<std::string> expected = {"status",    "BeginDoc", "status", "BeginPage", "EndPage", "status",
                                             "BeginPage", "EndPage",  "status", "BeginPage", "EndPage", "EndDoc"};
  EXPECT_EQ(trace, expected);
  EXPECT_TRUE(qf::FileExists(output));
  const std::vector<std::string> shown = {"", "0 out of 3 pages converted.", "1 out of 3 pages converted.",
                                          "2 out of 3 pages converted.", "3 out of 3 pages converted."};
  EXPECT_EQ(counters, shown);
  EXPECT_EQ(form->ZKTProgressFill->MaxValue(), 3);
  EXPECT_EQ(form->ZKTProgressFill->UserValue(), 3);
  EXPECT_EQ(PageWrites(DocumentText(output), 3), std::vector<int>({1, 1, 1}));
}

// The progress bar draws itself outside any paint, through its canvas; the
// screen must still be told at the loop's pump after each page, not only
// when the loop stops and the canvas gives its drawing context back.
TEST_F(WizardTest, TheScreenIsToldOfTheBarAfterEachPage) {
  qf::HeadlessBackend& backend = session->Backend();
  auto barOnSurface = [&] {
    qf::RECT window{};
    qf::GetWindowRect(form->Handle(), &window);
    const qf::TPoint corner = form->ZKTProgressFill->ClientToScreen({0, 0});
    const int left = corner.x - window.left, top = corner.y - window.top;
    return qf::RECT{left, top, left + form->ZKTProgressFill->Width(), top + form->ZKTProgressFill->Height()};
  };
  // The pages after whose pump the screen knew of the whole bar; the
  // screen's news are taken at every pump, so each page has only its own.
  std::vector<int> shownAfter;
  int lastPage = 0;
  backend.SetPumpHook([&](int) {
    const qf::RECT dirty = backend.TakeDirty(form->Handle()), bar = barOnSurface();
    if (!form->LoopActive() || form->PagesDone == lastPage) return;
    lastPage = form->PagesDone;
    if (dirty.left <= bar.left && dirty.top <= bar.top && dirty.right >= bar.right && dirty.bottom >= bar.bottom)
      shownAfter.push_back(form->PagesDone);
  });
  ChoosePdf(folder->Write("five.pdf", PagesPdf(5)));
  ChooseOutput(folder->File("five.doc"));
  StartConversion(1);
  backend.SetPumpHook(nullptr);
  EXPECT_EQ(shownAfter, std::vector<int>({1, 2, 3, 4, 5}));
}

// Whether each section of the RTF is wider than high, from its page size.
std::vector<bool> LandscapeSections(const std::string& rtf) {
  std::vector<bool> wide;
  for (std::size_t at = rtf.find("\\pgwsxn"); at != std::string::npos; at = rtf.find("\\pgwsxn", at + 1)) {
    const long width = std::strtol(rtf.c_str() + at + 7, nullptr, 10);
    const std::size_t h = rtf.find("\\pghsxn", at);
    if (h == std::string::npos) break;
    wide.push_back(width > std::strtol(rtf.c_str() + h + 7, nullptr, 10));
  }
  return wide;
}

TEST_F(WizardTest, EachPageTakesItsOrientationFromItsOwnBoxAndRotation) {
  // Upright boxes turned by 0, 90, 270, -90, 450, -270, 180; then wide
  // boxes turned by 0 and 90.
  const std::string pdf = folder->Write("turns.pdf", PagesPdf(9, {0, 90, 270, -90, 450, -270, 180, 0, 90}, {8, 9}));
  ChoosePdf(pdf);
  ChooseOutput(folder->File("turns.doc"));
  StartConversion(2);
  EXPECT_EQ(LandscapeSections(ReadFile(folder->File("turns.doc"))),
            std::vector<bool>({false, true, true, true, true, true, false, true, false}));
}

TEST_F(WizardTest, RefusesWhatItCannotRead) {
  struct {
    const char* name;
    std::string content;
  } cases[] = {{"text.pdf", "plain text, no PDF header"}, {"empty.pdf", PagesPdf(0)}};
  for (const auto& c : cases) {
    ChoosePdf(folder->Write(c.name, c.content));
    ChooseOutput(folder->File("never.doc"));
    StartConversion(1);
    ASSERT_EQ(boxes->Asked().size(), 1u) << c.name;
    EXPECT_EQ(boxes->Asked()[0].Text, "Impossible to read selected PDF file.");
    EXPECT_EQ(boxes->Asked()[0].Caption, "Error...");
    EXPECT_EQ(boxes->Asked()[0].Flags, 0x2010u);
    EXPECT_TRUE(form->pnlInit->Visible()) << c.name;
    EXPECT_FALSE(form->btnNext->Enabled()) << c.name;
    EXPECT_EQ(form->OutputFileName(), "") << c.name;
    EXPECT_FALSE(form->Converting);
    EXPECT_FALSE(form->kqRTFEngine->DocumentOpen());
    EXPECT_FALSE(qf::FileExists(folder->File("never.doc")));
    boxes.reset();
    boxes = std::make_unique<qf::testkit::MessageBoxScript>();
  }
}

// The engine cannot write its temporary file: the result page tells of the
// failure, and the wizard is left in a state it can go on from.
TEST_F(WizardTest, AnOutputThatCannotBeWrittenEndsOnTheErrorPage) {
  std::filesystem::create_directories(TemporaryOutputName());
  ChoosePdf(folder->Write("two.pdf", PagesPdf(2)));
  ChooseOutput(folder->File("two.doc"));
  StartConversion(1);
  std::filesystem::remove_all(TemporaryOutputName());
  EXPECT_TRUE(form->pnlDone->Visible());
  EXPECT_EQ(form->lblDoneCapt->Caption(), "ERROR!");
  EXPECT_FALSE(form->Converting);
  EXPECT_FALSE(form->LoopActive());
  EXPECT_FALSE(form->kqRTFEngine->DocumentOpen());
  EXPECT_FALSE(qf::FileExists(folder->File("two.doc")));
  // It converts again once it can write.
  form->btnNewConv->Click();
  ChoosePdf(folder->File("two.pdf"));
  ChooseOutput(folder->File("two.doc"));
  StartConversion(1);
  EXPECT_EQ(form->lblDoneCapt->Caption(), "CONGRATULATIONS!");
}

// Only a choice in the open dialog enables Next; emptying either name
// disables it again.
TEST_F(WizardTest, NextFollowsTheChosenNames) {
  const std::string pdf = folder->Write("typed.pdf", PagesPdf(1));
  form->pdfFileOpenEdit->SetText(pdf);
  form->docFileSaveEdit->SetText(pdf + ".doc");
  EXPECT_FALSE(form->btnNext->Enabled()) << "typed names";
  for (TZKTFileSaveEdit* emptied : {static_cast<TZKTFileSaveEdit*>(nullptr), form->docFileSaveEdit}) {
    ChoosePdf(pdf);
    form->FormActivate(form);  // activated again, as after a dialog: nothing changes
    EXPECT_TRUE(form->btnNext->Enabled());
    EXPECT_TRUE(form->btnSave->Enabled());
    EXPECT_EQ(form->docFileSaveEdit->GetText(), pdf + ".doc");
    if (emptied != nullptr)
      emptied->SetText("");
    else
      form->pdfFileOpenEdit->SetText("");
    EXPECT_FALSE(form->btnNext->Enabled());
  }
}

// A PDF name typed over a chosen one takes its output name along, as a
// choice in the open dialog does: Start writes the typed file's conversion
// beside it, never over the output proposed for the first file.
TEST_F(WizardTest, ATypedPdfNameProposesItsOwnOutputName) {
  const std::string first = folder->Write("first.pdf", PagesPdf(1));
  const std::string typed = folder->Write("typed.pdf", PagesPdf(2));
  ChoosePdf(first);
  ASSERT_EQ(form->docFileSaveEdit->GetText(), first + ".doc");
  form->pdfFileOpenEdit->SetFocus();
  session->KeyDown(qf::VK_CONTROL);
  session->Press('A');
  session->KeyUp(qf::VK_CONTROL);
  session->Type(typed);
  session->PumpUntilIdle();
  ASSERT_EQ(form->pdfFileOpenEdit->GetText(), typed);
  EXPECT_EQ(form->docFileSaveEdit->GetText(), typed + ".doc");
  EXPECT_TRUE(form->btnNext->Enabled()) << "the choice before still counts";
  StartConversion(1);
  EXPECT_EQ(form->lblDoneCapt->Caption(), "CONGRATULATIONS!");
  EXPECT_FALSE(qf::FileExists(first + ".doc"));
  EXPECT_EQ(PageWrites(DocumentText(typed + ".doc"), 2), std::vector<int>({1, 1}));
}

// "Save as..." on a file that exists asks the user in a box on the screen
// (nothing answers for them): No keeps the file and the chooser asks again.
TEST_F(WizardTest, SaveAsAsksBeforeReplacingAFile) {
  const std::string existing = folder->Write("existing.doc", "a document of the user's");
  const std::string other = folder->File("other.doc");
  ChoosePdf(folder->Write("one.pdf", PagesPdf(1)));
  std::vector<std::string> asked;
  session->Backend().SetIdleHook([&] {
    qf::TCustomForm* box = qf::Screen().ActiveForm();
    if (box == nullptr || !box->Modal() || box == form) return false;
    asked.push_back(box->Caption());
    session->Press(qf::VK_ESCAPE);  // No
    return true;
  });
  dialogs->Choose(existing);
  dialogs->Choose(other);
  form->btnSave->Click();
  session->Backend().SetIdleHook(nullptr);
  EXPECT_EQ(asked, std::vector<std::string>({"Warning"}));
  EXPECT_EQ(form->OutputFileName(), other);
  EXPECT_EQ(ReadFile(existing), "a document of the user's");
}

// The file edits as the main form's resource sets them: what the dialogs
// offer and how the browse buttons look.
TEST_F(WizardTest, FileEditsComeWithTheirFiltersAndButtonStyles) {
  EXPECT_EQ(form->pdfFileOpenEdit->Filter, "PDF files (*.pdf)|*.pdf");
  EXPECT_EQ(form->pdfFileOpenEdit->DefaultExt, "pdf");
  EXPECT_EQ(form->pdfFileOpenEdit->CustomButtonsStyle(), ubsFlat);
  EXPECT_EQ(form->docFileSaveEdit->Filter, "Word files (*.doc)|*.doc");
  EXPECT_EQ(form->docFileSaveEdit->DefaultExt, ".doc");
  EXPECT_EQ(form->docFileSaveEdit->CustomButtonsStyle(), ubsWin40);
}

TEST_F(WizardTest, NamesAMissingPdfFileAndStaysOnStepThree) {
  const std::string pdf = folder->Write("gone.pdf", PagesPdf(1));
  ChoosePdf(pdf);
  qf::DeleteFile(pdf);
  form->btnNext->Click();
  ASSERT_EQ(boxes->Asked().size(), 1u);
  EXPECT_EQ(boxes->Asked()[0].Text, "File \"" + pdf + "\" does not exist!");
  EXPECT_EQ(boxes->Asked()[0].Caption, "Warning...");
  EXPECT_EQ(boxes->Asked()[0].Flags, 0x2030u);
  EXPECT_TRUE(form->pnlInit->Visible());
}

// What the test does in each new-name dialog: the name to put in it (or
// none) and whether to press OK.
struct SaveAnswer {
  std::string name;
  bool ok;
};

class CopyRetries : public WizardTest {
 protected:
  // Answers each new-name dialog in turn, recording its attempt line.
  void AnswerSaveDialogs(std::vector<SaveAnswer> answers) {
    auto queue = std::make_shared<std::vector<SaveAnswer>>(std::move(answers));
    session->Backend().SetIdleHook([this, queue] {
      TfmSave* dialog = form->SaveForm();
      if (dialog == nullptr || !dialog->Modal() || queue->empty()) return false;
      if (seen.size() <= answered) seen.push_back(dialog->lblPassInfo->Caption());
      SaveAnswer answer = queue->front();
      queue->erase(queue->begin());
      ++answered;
      dialog->SetTargetName(answer.name);
      (answer.ok ? dialog->btnSaveOK : dialog->btnSaveCancel)->Click();
      if (!dialog->SaveCloseAllowed) {
        // A blank name keeps it open: the next answer is for the same dialog.
        --answered;
        seen.pop_back();
      }
      return true;
    });
  }
  std::vector<std::string> seen;
  std::size_t answered = 0;
};

TEST_F(CopyRetries, AskForANewNameUpToThreeTimes) {
  const std::string unwritable = "/nonexistent-folder/out.doc";
  struct Case {
    const char* what;
    std::vector<SaveAnswer> answers;
    bool succeeds;
    std::string written;  // relative to the test folder
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a good name", {{"@good.doc", true}}, true, "good.doc", {"Attempt 1 out of 3."}},
      {"a name without .doc", {{"@plain", true}}, true, "plain.doc", {"Attempt 1 out of 3."}},
      {"blank, then a good name", {{"   ", true}, {"@late.doc", true}}, true, "late.doc", {"Attempt 1 out of 3."}},
      {"cancel", {{"@cancelled.doc", false}}, false, "", {"Attempt 1 out of 3."}},
      {"three bad names",
       {{unwritable, true}, {unwritable, true}, {unwritable, true}},
       false,
       "",
       {"Attempt 1 out of 3.", "Attempt 2 out of 3.", "Attempt 3 out of 3."}},
  };
  for (const Case& c : cases) {
    std::vector<SaveAnswer> answers = c.answers;
    for (SaveAnswer& a : answers)
      if (!a.name.empty() && a.name[0] == '@') a.name = folder->File(a.name.substr(1));
    seen.clear();
    answered = 0;
    AnswerSaveDialogs(answers);
    ChoosePdf(folder->Write("one.pdf", PagesPdf(1)));
    ChooseOutput(unwritable);
    StartConversion(1);
    EXPECT_EQ(seen, c.lines) << c.what;
    EXPECT_EQ(form->CopySucceeded, c.succeeds) << c.what;
    EXPECT_EQ(form->lblDoneCapt->Caption(), c.succeeds ? "CONGRATULATIONS!" : "ERROR!") << c.what;
    if (c.succeeds) {
      EXPECT_TRUE(qf::FileExists(folder->File(c.written))) << c.what;
    } else {
      EXPECT_EQ(form->lblDoneInfo->Caption(), "Impossible to write selected Word file.  It may be in use.");
      EXPECT_FALSE(qf::FileExists(folder->File("cancelled.doc"))) << "Cancel writes nothing";
    }
    form->btnNewConv->Click();
  }
}

// Every line of the small dialogs ends inside them, as far from the right
// edge as their controls start from the left.
TEST_F(WizardTest, TheDialogsTextsEndInsideThem) {
  TfmSave save(form);
  TfmPass pass(form);
  TfmAbout about(form);
  for (qf::TForm* dialog : std::vector<qf::TForm*>{&save, &pass, &about}) {
    dialog->Show();
    Pump();
    for (int i = 0; i < dialog->ComponentCount(); ++i) {
      auto* label = dynamic_cast<qf::TLabel*>(dialog->Components(i));
      if (label == nullptr || !label->Visible()) continue;
      const qf::TPoint end = dialog->ScreenToClient(label->ClientToScreen({label->Width(), 0}));
      EXPECT_LE(end.x, dialog->ClientWidth() - 8) << dialog->Name() << "." << label->Name();
    }
    dialog->Hide();
  }
}

// Buttons pressed while a 12-page conversion runs, after page 3: every
// page is written once, and what Back and Close abandon leaves no
// temporary file.
TEST_F(WizardTest, ButtonsDuringAConversion) {
  struct Case {
    const char* what;
    std::function<void(TfmMain&)> atPage3;
    // Done after the Start click returned.
    std::function<void(TfmMain&)> after;
    bool finished;  // the document reached the chosen name
  };
  const std::vector<Case> cases = {
      {"Pause and Continue in one go",
       [](TfmMain& f) {
         f.btnPause->Click();
         f.btnContinue->Click();
       },
       nullptr, true},
      {"Pause, then Continue later", [](TfmMain& f) { f.btnPause->Click(); },
       [](TfmMain& f) {
         EXPECT_TRUE(f.btnContinue->Visible());
         // The page under way when Pause came is finished first.
         EXPECT_TRUE(f.PagesDone == 3 || f.PagesDone == 4) << f.PagesDone;
         EXPECT_EQ(f.lblPagesInfo->Caption(), PagesConvertedText(f.PagesDone, "12"));
         f.btnContinue->Click();
       },
       true},
      {"Pause, then Back", [](TfmMain& f) { f.btnPause->Click(); }, [](TfmMain& f) { f.btnBack->Click(); }, false},
      {"Back", [](TfmMain& f) { f.btnBack->Click(); }, nullptr, false},
      {"Back and Start at once",
       [](TfmMain& f) {
         f.btnBack->Click();
         f.btnNext->Click();
       },
       nullptr, false},
      {"Close while converting", [](TfmMain& f) { f.Close(); }, nullptr, true},
  };
  const std::string pdf = folder->Write("twelve.pdf", PagesPdf(12));
  // Pressed at the loop's pump after the page, or from inside the engine
  // while it closes the page (its events pump messages too).
  TkqRTFEngine& engine = *form->kqRTFEngine;
  const TkqNotifyEvent closingPage = engine.OnBeforeEndPage;
  for (bool insideEngine : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(insideEngine ? "inside the engine" : "at the loop's pump");
      const std::string output = folder->File("twelve.doc");
      qf::DeleteFile(output);
      boxes.reset();
      boxes = std::make_unique<qf::testkit::MessageBoxScript>(std::vector<int>{qf::IDYES});
      auto fired = std::make_shared<bool>(false);
      if (insideEngine) {
        engine.OnBeforeEndPage = [&, fired](TkqCustomDocumentEngine* sender) {
          if (!*fired && form->PagesDone == 3) {
            *fired = true;
            c.atPage3(*form);
          }
          closingPage(sender);
        };
      } else {
        AtPage(*this, *session, form, 3, [&] { c.atPage3(*form); });
      }
      ChoosePdf(pdf);
      ChooseOutput(output);
      StartConversion(1);
      if (c.after) c.after(*form);
      EXPECT_FALSE(form->LoopActive()) << c.what;
      EXPECT_FALSE(qf::Application().Terminated()) << c.what;
      EXPECT_EQ(qf::FileExists(output), c.finished) << c.what;
      if (c.finished) {
        EXPECT_TRUE(form->pnlDone->Visible()) << c.what;
        EXPECT_EQ(PageWrites(DocumentText(output), 12), std::vector<int>(12, 1)) << c.what;
      } else {
        EXPECT_TRUE(form->pnlStart->Visible()) << c.what;
        EXPECT_EQ(form->btnNext->Caption(), "Start") << c.what;
        EXPECT_TRUE(form->btnNext->Enabled()) << c.what;
        EXPECT_FALSE(form->kqRTFEngine->DocumentOpen()) << c.what;
        EXPECT_FALSE(qf::FileExists(TemporaryOutputName())) << c.what;
        // Start again converts the file whole.
        session->Backend().SetPumpHook(nullptr);
        engine.OnBeforeEndPage = closingPage;
        form->btnNext->Click();
        EXPECT_TRUE(form->pnlDone->Visible()) << c.what;
        EXPECT_EQ(PageWrites(DocumentText(output), 12), std::vector<int>(12, 1)) << c.what;
      }
      session->Backend().SetPumpHook(nullptr);
      engine.OnBeforeEndPage = closingPage;
      form->btnNewConv->Click();
    }
}

TEST_F(WizardTest, ClosingWhilePausedEndsTheDocumentAndRemovesItsFile) {
  AtPage(*this, *session, form, 3, [&] { form->btnPause->Click(); });
  ChoosePdf(folder->Write("twelve.pdf", PagesPdf(12)));
  ChooseOutput(folder->File("twelve.doc"));
  StartConversion(1);
  ASSERT_TRUE(form->Paused);
  ASSERT_TRUE(form->kqRTFEngine->DocumentOpen());
  form->Close();
  EXPECT_TRUE(qf::Application().Terminated());
  EXPECT_FALSE(form->kqRTFEngine->DocumentOpen());
  EXPECT_FALSE(qf::FileExists(TemporaryOutputName()));
  EXPECT_FALSE(qf::FileExists(folder->File("twelve.doc")));
}

TEST_F(WizardTest, FinishClosesOnlyFromTheResultPage) {
  form->btnFinishClick(form);
  EXPECT_FALSE(qf::Application().Terminated());
  ChoosePdf(folder->Write("one.pdf", PagesPdf(1)));
  ChooseOutput(folder->File("one.doc"));
  StartConversion(1);
  ASSERT_TRUE(form->pnlDone->Visible());
  form->btnFinish->Click();
  EXPECT_TRUE(qf::Application().Terminated());
}

TEST_F(WizardTest, NewConversionReturnsToStepOneKeepingTheOptions) {
  ChoosePdf(folder->Write("one.pdf", PagesPdf(1)));
  ChooseOutput(folder->File("one.doc"));
  StartConversion(3);
  form->btnNewConv->Click();
  EXPECT_TRUE(form->pnlInit->Visible());
  EXPECT_FALSE(form->pnlDone->Visible());
  EXPECT_FALSE(form->btnNext->Enabled());
  EXPECT_EQ(form->btnNext->Caption(), "Next");
  EXPECT_FALSE(form->btnFinish->Visible());
  EXPECT_EQ(form->SourceFileName(), "");
  EXPECT_TRUE(form->rbAllAsImages->Checked());
  EXPECT_EQ(form->PasswordTries, 0);
}

}  // namespace
}  // namespace wizardtest

namespace wizardtest {
namespace {

// The about box: made on first use, closed by a click on it, but not by a
// click on its web address.
TEST_F(WizardTest, AboutBoxClosesOnAClick) {
  int shown = 0;
  session->Backend().SetIdleHook([&] {
    TfmAbout* about = form->AboutForm();
    if (about == nullptr || !about->Modal() || about->ModalResult() != qf::mrNone) return false;
    ++shown;
    EXPECT_EQ(about->Caption(), " About");
    EXPECT_FALSE(about->ZKTSimpleLabel1->OnClick) << "the link opens the address and leaves the box open";
    (shown == 1 ? static_cast<qf::TControl*>(about->ZKTPanelFill1) : about->Label1)->Click();
    return true;
  });
  form->btnAbout->Click();
  form->btnAbout->Click();
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace wizardtest
