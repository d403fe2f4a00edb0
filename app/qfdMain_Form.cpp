// The wizard form: its construction from the form resource, the handlers of
// the first three steps, the window's own events and the handlers the
// document and the engine call back into while they work.
#include <string>

#include "app/qfdAbout.h"
#include "app/qfdComponents.h"
#include "app/qfdMain.h"
#include "app/qfdPassword.h"
#include "app/qfdSave.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/RunFolder.h"
#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTImage.h"
#include "ui/ZKTImageList.h"
#include "ui/ZKTLabel.h"
#include "ui/ZKTMeter.h"
#include "ui/ZKTPanelFill.h"
#include "ui/ZKTRadioButton.h"

using namespace qf;

namespace {

// Used both as the form's caption and as the application title in FormCreate.
constexpr const char* kProgramTitle = "Quirefold Converter";

// A missing disk or a fault shows no system dialog.
[[maybe_unused]] const unsigned kPreviousErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);

}  // namespace

// LinkConversionComponentTables runs before InitInheritedComponent reads the form resource. A
// resource that cannot be loaded makes the constructor throw EResNotFound, so no form without its
// components is returned.
TfmMain::TfmMain(TComponent* owner) : TForm(owner) {
  LinkConversionComponentTables();
  if (!InitInheritedComponent(this)) throw EResNotFound("Resource TFMMAIN not found");
}

TfmMain::~TfmMain() {
  // The engine's document may still be open when the program ends paused.
  // Ending it must not pump messages into a form being destroyed.
  if (kqRTFEngine != nullptr) {
    // All eight document and page events of the engine are cleared, so AbortEngineDocument below
    // calls none of this form's handlers.
    for (TkqNotifyEvent* event :
         {&kqRTFEngine->OnBeforeBeginDoc, &kqRTFEngine->OnAfterBeginDoc, &kqRTFEngine->OnBeforeEndDoc,
          &kqRTFEngine->OnAfterEndDoc, &kqRTFEngine->OnBeforeBeginPage, &kqRTFEngine->OnAfterBeginPage,
          &kqRTFEngine->OnBeforeEndPage, &kqRTFEngine->OnAfterEndPage})
      *event = nullptr;
  }
  // As in FormClose, the document is ended before its temporary file is deleted.
  AbortEngineDocument();
  DeleteTemporaryFile();
}

void TfmMain::FormCreate(TObject*) {
  // The same title goes to the caption and to the application. Images that hold no graphic are
  // left as they are by the loop below.
  SetCaption(kProgramTitle);
  Application().SetTitle(kProgramTitle);
  // The pictures' corners (their bottom-left colour) let the page show.
  for (TImage* image : {Image1, Image2, imgDoneOK, imgDoneError})
    if (TGraphic* picture = image->Picture().Graphic()) picture->SetTransparent(true);
}

// OnActivate fires again whenever the form becomes active, for example after a modal dialog
// closes. FirstActivation limits the initial state to one run: only pnlInit shown, pause and
// continue hidden, navigation and saving disabled.
void TfmMain::FormActivate(TObject*) {
  if (!FirstActivation) return;
  btnPause->Hide();
  btnContinue->Hide();
  btnBack->SetEnabled(false);
  btnNext->SetEnabled(false);
  btnSave->SetEnabled(false);
  EnableSaveEdit(false);
  pnlStart->Hide();
  pnlConverting->Hide();
  pnlDone->Hide();
  pnlInit->Show();
  FirstActivation = false;
  PasswordAccepted = false;
}

// Closing is refused while Converting is set or while FormClose is ending a paused document (work_
// is TWork::Ending).
void TfmMain::FormCloseQuery(TObject*, bool& CanClose) { CanClose = !Converting && work_ != TWork::Ending; }

void TfmMain::FormClose(TObject*, TCloseAction&) {
  // A page loop still on the stack ends the document itself after its page.
  if (work_ == TWork::Conversion) {
    closing_ = true;
    return;
  }
  // A paused conversion still holds its document: end it without output
  // before its file goes, with nothing left to press meanwhile.
  TWorkScope ending(work_, TWork::Ending);
  LockConversionButtons();
  AbortEngineDocument();
  DeleteTemporaryFile();
}

void TfmMain::rbCPUPriNormalClick(TObject*) {
  // If the lower priority cannot be set, the radio goes back to High without calling
  // SetPriorityClass again.
  if (!SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS)) CheckWithoutClick(rbCPUPriHigh);
}

void TfmMain::rbCPUPriHighClick(TObject*) {
  // Raising the priority needs a privilege ordinary users lack: the radio
  // must not claim what did not happen.
  if (!SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS)) CheckWithoutClick(rbCPUPriNormal);
}

// Setting Checked fires the radio's OnClick. The handler is detached for that moment, so a failed
// priority change does not start the other radio's SetPriorityClass call, and it is restored
// afterwards.
void TfmMain::CheckWithoutClick(TZKTRadioButton* radio) {
  TNotifyEvent handler = radio->OnClick;
  radio->OnClick = nullptr;
  radio->SetChecked(true);
  radio->OnClick = handler;
}

void TfmMain::btnFinishClick(TObject*) {
  // Finish closes the form only when idle and on the done page.
  if (work_ == TWork::None && pnlDone->Visible()) Close();
}

void TfmMain::btnAboutClick(TObject*) {
  // The about box is created on first use, owned by this form, and then reused for every later
  // click.
  if (fmAbout_ == nullptr) fmAbout_ = new TfmAbout(this);
  fmAbout_->ShowModal();
}

void TfmMain::btnNewConvClick(TObject*) {
  if (work_ == TWork::None) ShowStepOne();
}

void TfmMain::ShowStepOne() {
  btnPause->Hide();
  btnContinue->Hide();
  btnFinish->Hide();
  btnNext->SetCaption("Next");
  btnNext->Show();
  btnNext->SetEnabled(false);
  btnBack->SetCaption("Back");
  btnBack->SetEnabled(false);
  btnBack->Show();
  pnlConverting->Hide();
  pnlDone->Hide();
  pnlStart->Hide();
  ClearFileNames();
  btnSave->SetEnabled(false);
  // Resetting PasswordTries to 0 lets the next document's password callback start again with its
  // silent empty-password try.
  PasswordTries = 0;
  DocumentLoaded = false;
  pnlInit->Show();
}

// ---- handlers the document and the engine call ----

void TfmMain::kqPDFDocumentPassword(TObject*, std::string& Password, bool& Continue, int) {
  // PasswordTries counts calls for the current document. Call 1 tries an empty password, calls 2
  // to 4 prompt the user (three tries), and call 5 or later gives up.
  ++PasswordTries;
  if (PasswordTries == 1) {
    // A file with an empty user password opens without a prompt.
    Password.clear();
    Continue = true;
    return;
  }
  if (PasswordTries > 4) {
    Password.clear();
    Continue = false;
    return;
  }
  if (fmPass_ == nullptr) fmPass_ = new TfmPass(this);
  // Tries 2, 3 and 4 show "Attempt 1 out of 3.", "Wrong password.  Attempt 2 out of 3." and "Wrong
  // password.  Attempt 3 out of 3.".
  fmPass_->lblPassInfo->SetCaption(PasswordAttemptText(PasswordTries));
  fmPass_->ShowModal();
  if (PasswordAccepted) {
    Password = fmPass_->TakePassword();
    Continue = true;
  } else {
    // TakePassword is called even on Cancel, so the typed text does not stay in the hidden
    // prompt's edit.
    fmPass_->TakePassword();
    Password.clear();
    // 6 is above 4, so any later call for this document gives up without prompting again.
    PasswordTries = 6;
    Continue = false;
  }
}

void TfmMain::kqPDFDocumentStatusMessage(TkqCustomPDFDocument*, const std::string&) {
  // Lets the form repaint and handle input while the document works. EmptyWorkingSet then trims
  // this process's working set.
  Application().ProcessMessages();
  EmptyWorkingSet();
}

void TfmMain::updateAppWindow(TkqCustomDocumentEngine*) { Application().ProcessMessages(); }

// ---- texts and rules ----

std::string PagesConvertedText(int done, const std::string& total) {
  // PagesConvertedText(3, "10") gives "3 out of 10 pages converted.".
  return std::to_string(done) + " out of " + total + " pages converted.";
}

// Only 120 is changed: 120 gives 101, while 96 gives 96.
int ConversionInputYRes(int dotsPerInch) { return dotsPerInch == 120 ? 101 : dotsPerInch; }

// A dot counts as an extension only after the last '/', and the match with ".doc" is exact and
// case-sensitive. "a.doc" stays as it is, "a.DOC" becomes "a.DOC.doc", "dir.x/name" becomes
// "dir.x/name.doc", and "" becomes ".doc".
std::string WithDocExtension(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  const std::size_t slash = fileName.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (hasExtension && fileName.compare(dot, std::string::npos, ".doc") == 0) return fileName;
  return fileName + ".doc";
}

std::string PasswordAttemptText(int tries) {
  // tries includes the silent empty-password try, so the number shown is one less. The first
  // prompt (tries 2) has no "Wrong password." prefix.
  const std::string attempt = "Attempt " + std::to_string(tries - 1) + " out of 3.";
  return tries == 2 ? attempt : "Wrong password.  " + attempt;
}

std::string CopyAttemptText(int attempts) { return "Attempt " + std::to_string(attempts) + " out of 3."; }

// The name is fixed, so every call gives the same path in the run's temporary folder.
std::string TemporaryOutputName() { return RunTemporaryFolder() + "Quirefold.tmp"; }

// Publishes each handler and component field of the form under its own name in the property table.
// RegisterControlFields is then given the same table.
QF_REGISTER_CLASS(TfmMain, TForm) {
  using C = TfmMain;
  t.Method("FormCreate", &C::FormCreate);
  t.Method("FormActivate", &C::FormActivate);
  t.Method("FormCloseQuery", &C::FormCloseQuery);
  t.Method("FormClose", &C::FormClose);
  t.Method("btnOpenClick", &C::btnOpenClick);
  t.Method("btnSaveClick", &C::btnSaveClick);
  t.Method("pdfFileOpenEditDlgChange", &C::pdfFileOpenEditDlgChange);
  t.Method("pdfFileOpenEditChange", &C::pdfFileOpenEditChange);
  t.Method("rbCPUPriNormalClick", &C::rbCPUPriNormalClick);
  t.Method("rbCPUPriHighClick", &C::rbCPUPriHighClick);
  t.Method("btnFinishClick", &C::btnFinishClick);
  t.Method("btnAboutClick", &C::btnAboutClick);
  t.Method("btnNewConvClick", &C::btnNewConvClick);
  t.Method("btnNextClick", &C::btnNextClick);
  t.Method("btnBackClick", &C::btnBackClick);
  t.Method("btnPauseClick", &C::btnPauseClick);
  t.Method("btnContinueClick", &C::btnContinueClick);
  t.Method("kqPDFDocumentPassword", &C::kqPDFDocumentPassword);
  t.Method("kqPDFDocumentStatusMessage", &C::kqPDFDocumentStatusMessage);
  t.Method("updateAppWindow", &C::updateAppWindow);
  t.Field("ZKTPanelFill1", &C::ZKTPanelFill1);
  t.Field("ZKTLabelFill2", &C::ZKTLabelFill2);
  t.Field("Image1", &C::Image1);
  t.Field("Image2", &C::Image2);
  t.Field("pnlInit", &C::pnlInit);
  t.Field("pnlStart", &C::pnlStart);
  t.Field("pnlConverting", &C::pnlConverting);
  t.Field("pnlDone", &C::pnlDone);
  t.Field("ZKTPanelFill2", &C::ZKTPanelFill2);
  t.Field("ZKTPanelFill3", &C::ZKTPanelFill3);
  t.Field("btnAbout", &C::btnAbout);
  t.Field("btnFinish", &C::btnFinish);
  t.Field("btnPause", &C::btnPause);
  t.Field("btnContinue", &C::btnContinue);
  t.Field("btnBack", &C::btnBack);
  t.Field("btnNext", &C::btnNext);
  t.Field("btnOpen", &C::btnOpen);
  t.Field("btnSave", &C::btnSave);
  t.Field("rbPositionalAccuracy", &C::rbPositionalAccuracy);
  t.Field("rbEaseOfEditing", &C::rbEaseOfEditing);
  t.Field("rbAllAsImages", &C::rbAllAsImages);
  t.Field("lblConvertingCaption", &C::lblConvertingCaption);
  t.Field("ZKTProgressFill", &C::ZKTProgressFill);
  t.Field("rbCPUPriNormal", &C::rbCPUPriNormal);
  t.Field("rbCPUPriHigh", &C::rbCPUPriHigh);
  t.Field("ZKTProgressAni", &C::ZKTProgressAni);
  t.Field("lblPagesInfo", &C::lblPagesInfo);
  t.Field("lblDoneCapt", &C::lblDoneCapt);
  t.Field("lblDoneInfo", &C::lblDoneInfo);
  t.Field("imgDoneOK", &C::imgDoneOK);
  t.Field("imgDoneError", &C::imgDoneError);
  t.Field("btnNewConv", &C::btnNewConv);
  t.Field("kqPDFDocument", &C::kqPDFDocument);
  t.Field("kqRTFEngine", &C::kqRTFEngine);
  t.Field("ZKTImageList", &C::ZKTImageList);
  TfmMain::RegisterControlFields(t);
}
