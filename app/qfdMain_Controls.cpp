// The wizard's file names and options as its controls hold them, and the
// handlers of the two file edits.
#include "app/qfdMain.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/XPMan.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTFileEdit.h"
#include "ui/ZKTRadioButton.h"

using namespace qf;

std::string TfmMain::SourceFileName() const { return pdfFileOpenEdit->Filename(); }

std::string TfmMain::OutputFileName() const { return docFileSaveEdit->Filename(); }

void TfmMain::SetOutputFileName(const std::string& name) { docFileSaveEdit->SetFilename(name); }

TqfdConversionOptions TfmMain::ChosenOptions() const {
  TqfdConversionOptions options;
  options.Mode = rbPositionalAccuracy->Checked() ? 1 : rbAllAsImages->Checked() ? 3 : 2;
  options.PaperSize = cbPaperSize->Text();
  options.JPEGQuality = seImagesQuality->Value();
  return options;
}

void TfmMain::btnOpenClick(TObject*) {
  if (work_ == TWork::None) pdfFileOpenEdit->ClickCustomButton(0);
}

void TfmMain::btnSaveClick(TObject*) {
  if (work_ == TWork::None) docFileSaveEdit->ClickCustomButton(0);
}

void TfmMain::ProposeOutputName() {
  // The PDF's own extension stays in front: report.pdf becomes report.pdf.doc.
  docFileSaveEdit->SetText(pdfFileOpenEdit->Filename() + docFileSaveEdit->DefaultExt);
  docFileSaveEdit->SetEnabled(true);
  btnSave->SetEnabled(true);
}

void TfmMain::pdfFileOpenEditDlgChange(TObject*) {
  ProposeOutputName();
  btnNext->SetEnabled(true);
}

void TfmMain::pdfFileOpenEditChange(TObject* Sender) {
  // A PDF name typed by hand gets its output name as a chosen one does:
  // otherwise Start would write the new file's conversion over the output
  // proposed for the old one.
  if (Sender == pdfFileOpenEdit && !pdfFileOpenEdit->GetText().empty()) ProposeOutputName();
  // Only a choice in the open dialog enables Next; typing never does.
  if (pdfFileOpenEdit->GetText().empty() || docFileSaveEdit->GetText().empty()) btnNext->SetEnabled(false);
}

void TfmMain::EnableSaveEdit(bool enabled) { docFileSaveEdit->SetEnabled(enabled); }

void TfmMain::ClearFileNames() {
  pdfFileOpenEdit->SetText("");
  docFileSaveEdit->SetText("");
}

void TfmMain::FocusSourceEdit() {
  if (pdfFileOpenEdit->CanFocus()) pdfFileOpenEdit->SetFocus();
}

void TfmMain::RegisterControlFields(TPropertyTable<TfmMain>& t) {
  t.Field("pdfFileOpenEdit", &TfmMain::pdfFileOpenEdit);
  t.Field("docFileSaveEdit", &TfmMain::docFileSaveEdit);
  t.Field("cbPaperSize", &TfmMain::cbPaperSize);
  t.Field("seImagesQuality", &TfmMain::seImagesQuality);
  t.Field("XPManifest1", &TfmMain::XPManifest1);
}
