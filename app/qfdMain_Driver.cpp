// The conversion driver: Next/Start, the page loop, Pause, Continue and
// Back, the copy of the finished document to the chosen name and the result
// page.
//
// The driver runs on the main thread and pumps messages after every page
// and from inside the document's and the engine's events, so its own
// buttons run re-entrantly under it. Every handler looks at work_ first:
// while the page loop (or the Start in front of it) is on the stack, the
// buttons only record what the user asks for (Converting, Paused,
// stopRequested_, closing_) and the loop acts on them after its page; while
// a handler ends the document, copies or reports, they do nothing. Before a
// handler pumps, the buttons that could start or stop something are hidden
// or disabled as well, so that a click queued meanwhile finds nothing to
// press.
#include <exception>
#include <string>

#include "app/qfdMain.h"
#include "app/qfdSave.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Process.h"
#include "platform/rtl/FileNames.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTImage.h"
#include "ui/ZKTMeter.h"
#include "ui/ZKTPanelFill.h"
#include "ui/ZKTRadioButton.h"

using namespace qf;

namespace {

constexpr const char* kReadFailure = "Impossible to read selected PDF file.";
constexpr const char* kWriteFailure = "Impossible to write selected Word file.  It may be in use.";
constexpr TColor kSuccessColor = static_cast<TColor>(0x8000);
constexpr TColor kFailureColor = static_cast<TColor>(0x80);

}  // namespace

void TfmMain::btnNextClick(TObject*) {
  if (work_ != TWork::None) return;
  if (pnlInit->Visible()) {
    ShowStep3To4();
    return;
  }
  if (pnlStart->Visible()) {
    RunConversion(true);
    return;
  }
  // Continue clicks Next to go on with a paused document.
  if (pnlConverting->Visible() && Converting && kqRTFEngine->DocumentOpen()) RunConversion(false);
}

void TfmMain::RunConversion(bool start) {
  engineStarted_ = !start;
  {
    TWorkScope inConversion(work_, TWork::Conversion);
    try {
      bool converting = true;
      if (start) {
        converting = Start();
      } else {
        // Continue: the buttons it swapped are drawn before the next page.
        Application().ProcessMessages();
      }
      if (converting && Converting && pnlConverting->Visible()) RunPageLoop();
    } catch (const std::exception&) {
      TWorkScope ending(work_, TWork::Ending);
      Converting = false;
      Paused = false;
      LockConversionButtons();
      ZKTProgressAni->SetAnimate(false);
      AbortEngineDocument();
      if (engineStarted_) {
        CopySucceeded = false;
        ShowResult();
      } else {
        ShowLoadFailure();
      }
    }
  }
  if (stopRequested_ || closing_) {
    // Back or Close came while the loop ran; its page is done now.
    TWorkScope ending(work_, TWork::Ending);
    LockConversionButtons();
    AbortEngineDocument();
    DeleteTemporaryFile();
  }
  stopRequested_ = false;
  // Back during the loop left step 4 locked until now.
  if (pnlStart->Visible()) ShowStep4AfterStop(true);
}

void TfmMain::ShowStep3To4() {
  const std::string name = SourceFileName();
  if (!FileExists(name)) {
    Application().MessageBox("File \"" + name + "\" does not exist!", "Warning...",
                             MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    FocusSourceEdit();
    return;
  }
  pnlInit->Hide();
  pnlConverting->Hide();
  pnlDone->Hide();
  pnlStart->Show();
  btnNext->SetCaption("Start");
  btnBack->SetEnabled(true);
  btnPause->Hide();
  btnContinue->Hide();
  btnFinish->Hide();
}

bool TfmMain::Start() {
  btnNext->Hide();
  btnContinue->Hide();
  btnPause->SetLeft(btnNext->Left());
  btnContinue->SetLeft(btnNext->Left());
  btnPause->SetCaption("Pause");
  btnPause->SetEnabled(false);
  btnPause->Show();
  btnAbout->SetEnabled(false);

  pnlInit->Hide();
  pnlStart->Hide();
  pnlDone->Hide();
  btnBack->SetEnabled(false);
  ZKTProgressFill->SetUserValue(0);
  ZKTProgressAni->SetTop(ZKTProgressFill->Top());
  ZKTProgressFill->Hide();
  ZKTProgressAni->Show();

  PasswordTries = 0;
  lblPagesInfo->SetCaption("");
  lblConvertingCaption->SetCaption("Please wait while parsing PDF file...");
  pnlConverting->Show();
  Application().ProcessMessages();
  // Closed or stopped while the page was drawn: nothing has begun yet.
  if (closing_ || stopRequested_) return false;

  Paused = false;
  Converting = true;
  ApplyConversionOptions(*kqRTFEngine, ChosenOptions());
  ZKTProgressAni->SetAnimate(true);
  // A page count of 0 fails like an unreadable file: there is nothing to
  // write.
  DocumentLoaded = LoadConversionDocument(*kqPDFDocument, SourceFileName());

  ZKTProgressAni->SetAnimate(false);
  ZKTProgressAni->Hide();
  ZKTProgressFill->SetUserValue(0);
  ZKTProgressFill->Show();
  btnBack->SetEnabled(true);
  btnPause->SetEnabled(true);
  btnAbout->SetEnabled(true);
  if (!DocumentLoaded) {
    Converting = false;
    ShowLoadFailure();
    return false;
  }

  EmptyWorkingSet();
  lblConvertingCaption->SetCaption("Please wait while converting is in progress:");
  PagesDone = 0;
  FailedPages = 0;
  const int pages = kqPDFDocument->PageCount();
  lblPagesInfo->SetCaption(PagesConvertedText(PagesDone, std::to_string(pages)));
  ZKTProgressFill->SetMaxValue(pages);
  ZKTProgressFill->SetUserValue(PagesDone);

  const std::string temporary = TemporaryOutputName();
  DeleteFile(temporary);
  // From here a failure is the output's, not the PDF file's.
  engineStarted_ = true;
  BeginConversion(*kqRTFEngine, *kqPDFDocument, temporary);
  return true;
}

void TfmMain::RunPageLoop() {
  if (PagesDone == 0) TotalPagesText = std::to_string(kqPDFDocument->PageCount());
  const int total = std::stoi(TotalPagesText);
  while (PagesDone < total) {
    if (!ConvertNextPage(*kqRTFEngine, *kqPDFDocument, PagesDone)) ++FailedPages;
    ++PagesDone;
    lblPagesInfo->SetCaption(PagesConvertedText(PagesDone, TotalPagesText));
    ZKTProgressFill->SetUserValue(PagesDone);
    Application().ProcessMessages();
    // Paused: the document stays open for Continue. Stopped or closed: the
    // caller ends it without output.
    if (!Converting) return;
  }
  // Every page is done: from here nothing can pause or stop the conversion.
  TWorkScope ending(work_, TWork::Ending);
  LockConversionButtons();
  kqRTFEngine->EndDoc();
  Converting = false;
  FinishConversion();
}

void TfmMain::FinishConversion() {
  SetOutputFileName(WithDocExtension(OutputFileName()));
  CopyToOutput();
  ShowResult();
}

void TfmMain::CopyToOutput() {
  const std::string temporary = TemporaryOutputName();
  CopyLoopDone = false;
  CopyAttempts = 0;
  RetryAllowed = true;
  std::string target = OutputFileName();
  while (!CopyLoopDone) {
    CopySucceeded = false;
    if (CopyFileA(temporary, target, false)) {
      CopySucceeded = true;
      CopyLoopDone = true;
      break;
    }
    if (!RetryAllowed) {
      CopyLoopDone = true;
      break;
    }
    if (fmSave_ == nullptr) fmSave_ = new TfmSave(this);
    RetryAllowed = false;
    fmSave_->SetTargetName(target);
    ++CopyAttempts;
    fmSave_->ShowModal();
    // Cancel gives up: the dialog says the result is lost, so nothing is
    // written to a name the user did not confirm.
    if (!RetryAllowed) {
      CopyLoopDone = true;
      break;
    }
    target = fmSave_->TargetName();
    if (CopyAttempts >= 3) RetryAllowed = false;
  }
}

void TfmMain::ShowResult() {
  pnlStart->Hide();
  pnlConverting->Hide();
  pnlInit->Hide();
  if (CopySucceeded) {
    lblDoneCapt->Font().SetColor(kSuccessColor);
    lblDoneCapt->SetCaption("CONGRATULATIONS!");
    lblDoneInfo->SetCaption(FailedPages == 0
                                ? "The PDF file was successfully converted and saved."
                                : "The PDF file was converted and saved, but " + std::to_string(FailedPages) + " of " +
                                      TotalPagesText + " pages could not be converted completely.");
    imgDoneError->Hide();
    imgDoneOK->SetLeft(175);
    imgDoneOK->Show();
  } else {
    lblDoneCapt->Font().SetColor(kFailureColor);
    lblDoneCapt->SetCaption("ERROR!");
    lblDoneInfo->SetCaption(kWriteFailure);
    imgDoneOK->Hide();
    imgDoneError->SetLeft(175);
    imgDoneError->Show();
  }
  pnlDone->Show();
  btnNext->SetCaption("Next");
  btnNext->Hide();
  btnPause->Hide();
  btnContinue->Hide();
  btnBack->Hide();
  btnFinish->SetLeft(btnNext->Left());
  btnFinish->Show();
}

void TfmMain::ShowLoadFailure() {
  Converting = false;
  Application().MessageBox(kReadFailure, "Error...", MB_OK | MB_ICONHAND | MB_TASKMODAL);
  ZKTProgressFill->SetUserValue(0);
  btnBack->SetEnabled(true);
  btnPause->SetEnabled(true);
  btnAbout->SetEnabled(true);
  // What a click on New conversion does (its handler would refuse it while
  // this one runs).
  ShowStepOne();
}

void TfmMain::ShowStep4AfterStop(bool canStart) {
  pnlConverting->Hide();
  pnlDone->Hide();
  pnlInit->Hide();
  pnlStart->Show();
  btnPause->Hide();
  btnContinue->Hide();
  btnFinish->Hide();
  btnNext->SetCaption("Start");
  btnNext->SetEnabled(canStart);
  btnNext->Show();
  btnBack->SetEnabled(canStart);
}

void TfmMain::LockConversionButtons() {
  btnPause->SetEnabled(false);
  btnContinue->SetEnabled(false);
  btnBack->SetEnabled(false);
}

void TfmMain::btnPauseClick(TObject*) {
  // Only a running page loop can pause.
  if (work_ != TWork::Conversion || !Converting) return;
  Paused = true;
  Converting = false;
  btnPause->Hide();
  btnContinue->SetEnabled(true);
  btnContinue->Show();
  Application().ProcessMessages();
}

void TfmMain::btnContinueClick(TObject*) {
  if (work_ == TWork::Ending) return;
  if (work_ == TWork::None && !(Paused && pnlConverting->Visible() && kqRTFEngine->DocumentOpen())) return;
  Paused = false;
  Converting = true;
  btnContinue->Hide();
  btnPause->Show();
  // The loop that was paused is still running: it goes on by itself.
  if (work_ == TWork::Conversion) return;
  btnNext->Click();
}

void TfmMain::btnBackClick(TObject*) {
  if (work_ == TWork::Ending) return;
  if (pnlStart->Visible()) {
    // Step 4 stays while a stopped conversion is being ended.
    if (work_ != TWork::None) return;
    pnlStart->Hide();
    pnlConverting->Hide();
    pnlDone->Hide();
    pnlInit->Show();
    btnNext->SetCaption("Next");
    btnBack->SetEnabled(false);
    btnPause->Hide();
    btnContinue->Hide();
    btnFinish->Hide();
    return;
  }
  if (!pnlConverting->Visible()) return;
  if (Application().MessageBox("Are you sure to stop converting and return to the previous screen?", "Confirmation...",
                               MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDNO)
    return;
  if (work_ == TWork::Ending || !pnlConverting->Visible()) return;
  Converting = false;
  Paused = false;
  if (work_ == TWork::Conversion) {
    // The loop below ends the document after its page.
    stopRequested_ = true;
    ShowStep4AfterStop(false);
    return;
  }
  // Paused, no loop below: the document ends here, with step 4 already
  // shown and locked, so that nothing pressed meanwhile can reach it.
  TWorkScope ending(work_, TWork::Ending);
  ShowStep4AfterStop(false);
  AbortEngineDocument();
  DeleteTemporaryFile();
  ShowStep4AfterStop(true);
}

void TfmMain::AbortEngineDocument() {
  if (kqRTFEngine == nullptr || !kqRTFEngine->DocumentOpen()) return;
  kqRTFEngine->SetAbortPending(true);
  try {
    kqRTFEngine->EndDoc();
  } catch (...) {
    // Nothing of an abandoned document is wanted; its failure changes nothing.
  }
}

void TfmMain::DeleteTemporaryFile() { DeleteFile(TemporaryOutputName()); }
