#pragma once
// The conversion road of the main form: what Start and the page loop do to
// the PDF document and the RTF engine, without the form's controls. The
// wizard's handlers call these steps between their own work on the window
// (progress, pause, the copy to the chosen name); the conversion benchmark
// and the end-to-end tests run the same road through ConvertDocument.
#include <string>

#include "export/kqRTFEng.h"
#include "platform/vcl/Forms.h"
#include "render/kqPDFDoc.h"

// The options of step 4 of the wizard.
struct TqfdConversionOptions {
  // 1 "Accurate positioning of all elements", 2 "Easy document editing in
  // Word", 3 "All PDF pages as separate images".
  int Mode = 1;
  // One of the wizard's paper names (A3, A4, A5, B4, B5, ISO-B4, Letter);
  // another text leaves the engine's paper as it is.
  std::string PaperSize = "A4";
  // 1..100.
  int JPEGQuality = 100;
};

// What one conversion did. Pages whose drawing raised still count as
// converted with whatever was drawn; FailedPages says how many they were.
struct TqfdConversionResult {
  int Pages = 0;
  int FailedPages = 0;
  // What the pages could not use and went on without: the renderer's
  // operators, images and fonts and the engine's metafile records. Each one
  // was told through the document's OnWarning or the engine's
  // OnErrorMessage when assigned.
  TkqFailureCount Failures;
};

// The engine's stored settings as the main form holds them.
void SetUpConversionEngine(TkqRTFEngine& engine);

// The screen's resolution and the options of step 4, applied at Start.
void ApplyConversionOptions(TkqRTFEngine& engine, const TqfdConversionOptions& options);

// Loads the PDF file and trims the working set. False when the file could
// not be read or holds no page: both are "Impossible to read selected PDF
// file." to the user. An exception from the document is caught here; its
// message goes to the document's OnWarning.
bool LoadConversionDocument(TkqPDFDocument& document, const std::string& fileName);

// The orientation of the engine's next page from the first remaining PDF
// page: landscape when its box, turned by its /Rotate, is wider than high.
void SetConversionOrientation(TkqRTFEngine& engine, TkqPDFDocument& document);

// Opens the engine's document under `outputName` (its extension is the
// engine's FileExtension) with page 1's orientation.
void BeginConversion(TkqRTFEngine& engine, TkqPDFDocument& document, const std::string& outputName);

// Draws the first remaining PDF page onto the engine's page `pageIndex`
// (from 0) and deletes it from the document, so that the next page becomes
// page 1. False when drawing raised: the page keeps what was drawn, and the
// exception's message goes to the document's OnWarning.
bool ConvertNextPage(TkqRTFEngine& engine, TkqPDFDocument& document, int pageIndex);

// The whole road after loading: every page of the document into
// `outputName`, then EndDoc. When the engine or the document fails outside
// the drawing of a page, the engine's document is ended with AbortPending
// set (its output removed) and the error passed on.
TqfdConversionResult ConvertDocument(TkqRTFEngine& engine, TkqPDFDocument& document, const std::string& outputName);

// ---------------------------------------------------------------------------
// The wizard's texts and rules, apart from the window that shows them.

// "N out of M pages converted."
std::string PagesConvertedText(int done, const std::string& total);
// The vertical input resolution for a screen of `dotsPerInch`: a screen of
// 120 dots per inch converts with 101.
int ConversionInputYRes(int dotsPerInch);
// The output name with ".doc" appended unless it already ends in exactly
// ".doc" (the comparison is case-sensitive: x.DOC becomes x.DOC.doc).
std::string WithDocExtension(const std::string& fileName);
// The attempt line of the password prompt for the handler's `tries`-th call
// (2, 3 or 4).
std::string PasswordAttemptText(int tries);
// The attempt line of the new-name dialog.
std::string CopyAttemptText(int attempts);
// Where the converted document waits for its copy to the chosen name: in
// this run's private temporary folder.
std::string TemporaryOutputName();

class TZKTPanelFill;
class TZKTLabelFill;
class TZKTMMButton;
class TZKTRadioButton;
class TZKTProgressFill;
class TZKTAniCtrl;
class TZKTImageList;
class TZKTFileOpenEdit;
class TZKTFileSaveEdit;
namespace qf {
template <class T>
class TPropertyTable;
class TLabel;
class TImage;
class TComboBox;
class TSpinEdit;
class TXPManifest;
}  // namespace qf
class TfmSave;
class TfmPass;
class TfmAbout;

// The five-step wizard: pick the PDF file and the output name (pnlInit),
// the options (pnlStart), convert (pnlConverting) and the result (pnlDone).
// Its components come from its form resource.
class TfmMain : public qf::TForm {
 public:
  explicit TfmMain(qf::TComponent* owner);
  ~TfmMain() override;

  // --- Components of the form resource.
  TZKTPanelFill* ZKTPanelFill1 = nullptr;
  TZKTLabelFill* ZKTLabelFill2 = nullptr;
  qf::TImage* Image1 = nullptr;
  qf::TImage* Image2 = nullptr;
  TZKTPanelFill* pnlInit = nullptr;
  TZKTPanelFill* pnlStart = nullptr;
  TZKTPanelFill* pnlConverting = nullptr;
  TZKTPanelFill* pnlDone = nullptr;
  TZKTPanelFill* ZKTPanelFill2 = nullptr;
  TZKTPanelFill* ZKTPanelFill3 = nullptr;
  TZKTMMButton* btnAbout = nullptr;
  TZKTMMButton* btnFinish = nullptr;
  TZKTMMButton* btnPause = nullptr;
  TZKTMMButton* btnContinue = nullptr;
  TZKTMMButton* btnBack = nullptr;
  TZKTMMButton* btnNext = nullptr;
  TZKTFileOpenEdit* pdfFileOpenEdit = nullptr;
  TZKTFileSaveEdit* docFileSaveEdit = nullptr;
  TZKTMMButton* btnOpen = nullptr;
  TZKTMMButton* btnSave = nullptr;
  qf::TComboBox* cbPaperSize = nullptr;
  qf::TSpinEdit* seImagesQuality = nullptr;
  TZKTRadioButton* rbPositionalAccuracy = nullptr;
  TZKTRadioButton* rbEaseOfEditing = nullptr;
  TZKTRadioButton* rbAllAsImages = nullptr;
  qf::TLabel* lblConvertingCaption = nullptr;
  TZKTProgressFill* ZKTProgressFill = nullptr;
  TZKTRadioButton* rbCPUPriNormal = nullptr;
  TZKTRadioButton* rbCPUPriHigh = nullptr;
  TZKTAniCtrl* ZKTProgressAni = nullptr;
  qf::TLabel* lblPagesInfo = nullptr;
  qf::TLabel* lblDoneCapt = nullptr;
  qf::TLabel* lblDoneInfo = nullptr;
  qf::TImage* imgDoneOK = nullptr;
  qf::TImage* imgDoneError = nullptr;
  TZKTMMButton* btnNewConv = nullptr;
  TkqPDFDocument* kqPDFDocument = nullptr;
  TkqRTFEngine* kqRTFEngine = nullptr;
  TZKTImageList* ZKTImageList = nullptr;
  qf::TXPManifest* XPManifest1 = nullptr;

  // --- Handlers bound by the form resource.
  void FormCreate(qf::TObject* Sender);
  void FormActivate(qf::TObject* Sender);
  void FormCloseQuery(qf::TObject* Sender, bool& CanClose);
  void FormClose(qf::TObject* Sender, qf::TCloseAction& Action);
  void btnOpenClick(qf::TObject* Sender);
  void btnSaveClick(qf::TObject* Sender);
  void pdfFileOpenEditDlgChange(qf::TObject* Sender);
  void pdfFileOpenEditChange(qf::TObject* Sender);
  void rbCPUPriNormalClick(qf::TObject* Sender);
  void rbCPUPriHighClick(qf::TObject* Sender);
  void btnFinishClick(qf::TObject* Sender);
  void btnAboutClick(qf::TObject* Sender);
  void btnNewConvClick(qf::TObject* Sender);
  void btnNextClick(qf::TObject* Sender);
  void btnBackClick(qf::TObject* Sender);
  void btnPauseClick(qf::TObject* Sender);
  void btnContinueClick(qf::TObject* Sender);
  void kqPDFDocumentPassword(qf::TObject* Sender, std::string& Password, bool& Continue, int Tries);
  void kqPDFDocumentStatusMessage(TkqCustomPDFDocument* Sender, const std::string& StatMsg);
  void updateAppWindow(TkqCustomDocumentEngine* Sender);

  // --- The wizard's state (main thread only).
  bool Converting = false;
  bool Paused = false;
  bool FirstActivation = true;
  bool DocumentLoaded = false;
  bool CopySucceeded = false;
  int PagesDone = 0;
  int PasswordTries = 0;
  std::string TotalPagesText;
  int CopyAttempts = 0;
  bool PasswordAccepted = false;
  bool RetryAllowed = false;
  bool CopyLoopDone = false;
  // Pages whose drawing failed in the current conversion.
  int FailedPages = 0;

  // The chosen names and options as the controls hold them.
  std::string SourceFileName() const;
  std::string OutputFileName() const;
  void SetOutputFileName(const std::string& name);
  TqfdConversionOptions ChosenOptions() const;

  // The dialogs, made on first use.
  TfmPass* PasswordForm() const { return fmPass_; }
  TfmSave* SaveForm() const { return fmSave_; }
  TfmAbout* AboutForm() const { return fmAbout_; }

  // The fields of the file edits and option controls.
  static void RegisterControlFields(qf::TPropertyTable<TfmMain>& t);

  // What runs below the handlers while messages are pumped. The driver
  // pumps from inside the document's and the engine's work, so every button
  // handler may run re-entrantly; each one looks at this first.
  enum class TWork {
    // Nothing: each button does what it says.
    None,
    // Start or the page loop is on the stack: Pause, Continue, Back and
    // Close only record what the user asks for, and the loop acts on it
    // after its page.
    Conversion,
    // A handler ends the engine's document, copies the result or reports a
    // failure: the buttons do nothing until it is done.
    Ending,
  };
  TWork Work() const { return work_; }
  // True from Start until the page loop below it returns.
  bool LoopActive() const { return work_ == TWork::Conversion; }

 private:
  // Sets the work for a scope and restores what was before at its end, on
  // every path.
  class TWorkScope {
   public:
    TWorkScope(TWork& work, TWork now) : work_(work), before_(work) { work_ = now; }
    ~TWorkScope() { work_ = before_; }
    TWorkScope(const TWorkScope&) = delete;
    TWorkScope& operator=(const TWorkScope&) = delete;

   private:
    TWork& work_;
    TWork before_;
  };

  void ShowStep3To4();
  // Start (from step 4) or Continue (of a paused document): the conversion
  // up to its end, a pause or a stop, with the failures of either.
  void RunConversion(bool start);
  // Start up to the first page; false when there is nothing to convert.
  bool Start();
  void RunPageLoop();
  void FinishConversion();
  void CopyToOutput();
  void ShowResult();
  void ShowLoadFailure();
  // Step 1 with empty names (New conversion).
  void ShowStepOne();
  // Step 4 after a stopped conversion: Start shown, enabled when `canStart`.
  void ShowStep4AfterStop(bool canStart);
  // Pause, Continue and Back can no longer be pressed (before a pump that
  // ends the conversion).
  void LockConversionButtons();
  // Ends an open engine document and removes what it wrote; pumps messages
  // (the engine's events), so the caller is in TWork::Ending.
  void AbortEngineDocument();
  void DeleteTemporaryFile();
  // Checks a priority radio without running its handler.
  void CheckWithoutClick(TZKTRadioButton* radio);
  // The file edits and option controls (qfdMain_Controls.cpp).
  void EnableSaveEdit(bool enabled);
  void ClearFileNames();
  void FocusSourceEdit();
  // The output name for the PDF name in its edit, as a choice in the open
  // dialog proposes it.
  void ProposeOutputName();

  TfmPass* fmPass_ = nullptr;
  TfmSave* fmSave_ = nullptr;
  TfmAbout* fmAbout_ = nullptr;
  TWork work_ = TWork::None;
  // The form closed while the page loop ran: the loop ends the document.
  bool closing_ = false;
  // Back was confirmed while the page loop ran: the loop ends the document.
  bool stopRequested_ = false;
  // The engine's document was begun in the current Start.
  bool engineStarted_ = false;
};
