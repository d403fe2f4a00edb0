// The wizard's file names and options as its controls hold them.
#include "app/qfdMain.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Dialogs.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTRadioButton.h"

using namespace qf;

std::string TfmMain::SourceFileName() const { return sourceName_; }

std::string TfmMain::OutputFileName() const { return outputName_; }

void TfmMain::SetOutputFileName(const std::string& name) { outputName_ = name; }

TqfdConversionOptions TfmMain::ChosenOptions() const {
  TqfdConversionOptions options;
  options.Mode = rbPositionalAccuracy->Checked() ? 1 : rbAllAsImages->Checked() ? 3 : 2;
  return options;
}

void TfmMain::btnOpenClick(TObject*) {
  TOpenDialog dialog;
  dialog.Filter = "PDF files (*.pdf)|*.pdf";
  dialog.SetDefaultExt("pdf");
  dialog.Options = {ofReadOnly, ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing, ofForceShowHidden};
  dialog.FileName = sourceName_;
  if (!dialog.Execute()) return;
  sourceName_ = dialog.FileName;
  pdfFileOpenEditDlgChange(this);
}

void TfmMain::btnSaveClick(TObject*) {
  TSaveDialog dialog;
  dialog.Filter = "Word files (*.doc)|*.doc";
  dialog.SetDefaultExt(".doc");
  dialog.Options = {ofOverwritePrompt, ofHideReadOnly, ofForceShowHidden};
  dialog.FileName = outputName_;
  if (!dialog.Execute()) return;
  outputName_ = dialog.FileName;
  pdfFileOpenEditChange(this);
}

void TfmMain::pdfFileOpenEditDlgChange(TObject*) {
  // The PDF's own extension stays in front: report.pdf becomes report.pdf.doc.
  outputName_ = sourceName_ + ".doc";
  EnableSaveEdit(true);
  btnSave->SetEnabled(true);
  btnNext->SetEnabled(true);
}

void TfmMain::pdfFileOpenEditChange(TObject*) {
  if (sourceName_.empty() || outputName_.empty()) btnNext->SetEnabled(false);
}

void TfmMain::EnableSaveEdit(bool) {}

void TfmMain::ClearFileNames() {
  sourceName_.clear();
  outputName_.clear();
}

void TfmMain::FocusSourceEdit() {}

void TfmMain::RegisterControlFields(TPropertyTable<TfmMain>&) {}
