/*
 * Keeps a file edit's whole name apart from what its text shows. While the control lacks focus and
 * FilenameOnly or MinimizeName is on, the text holds a shortened form and fullName_ holds the
 * whole name; on focus the whole name comes back for editing. The displaying_ flag marks the
 * edit's own text swaps, so Change and TextChanged do not take them for a new name. Browse copies
 * the dialog settings, starts the dialog from the whole name and writes the chosen file back
 * through SetFilename.
 */
#include "ui/ZKTFileEdit.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/FileCtrl.h"

using namespace qf;

QF_REGISTER_ENUM(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
                 "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist",
                 "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton",
                 "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing",
                 "ofDontAddToRecent", "ofForceShowHidden");

QF_REGISTER_CLASS(TZKTCustomFileEdit, TZKTCustomBrowseEdit) {
  using C = TZKTCustomFileEdit;
  // Filename, not the text, is stored, so a form keeps the whole name even while the text shows it
  // shortened.
  t.String("Filename", &C::Filename, &C::SetFilename);
  t.Bool("MinimizeName", &C::MinimizeName, &C::SetMinimizeName).Default(false);
}

QF_REGISTER_CLASS(TZKTDialogFileEdit, TZKTCustomFileEdit) {
  using C = TZKTDialogFileEdit;
  t.Set("Options", &C::Options);
  t.String("Title", &C::Title);
  t.String("InitialDir", &C::InitialDir);
  t.String("Filter", &C::Filter);
  t.String("DefaultExt", &C::DefaultExt);
}

QF_REGISTER_CLASS(TZKTFileOpenEdit, TZKTDialogFileEdit) {
  using C = TZKTFileOpenEdit;
  t.Bool("FilenameOnly", &C::FilenameOnly, &C::SetFilenameOnly).Default(false);
}

QF_REGISTER_CLASS(TZKTFileSaveEdit, TZKTDialogFileEdit) {}

// ---- TZKTCustomFileEdit ----

TZKTCustomFileEdit::TZKTCustomFileEdit(TComponent* owner) : TZKTCustomBrowseEdit(owner) {}

std::string TZKTCustomFileEdit::Filename() const {
  // While focused the text is the whole name being edited, and with neither option on it is never
  // shortened, so in both cases the text itself is the answer.
  if (Focused() || !ShowsShortened()) return WideToUtf8(WideText());
  return WideToUtf8(fullName_);
}

void TZKTCustomFileEdit::SetFilename(const std::string& name) {
  SetText(name);
  // Out of focus the new text is taken as the whole name and shortened at once; in focus it stays
  // whole until FocusLost.
  if (!Focused()) UpdateDisplayName();
}

void TZKTCustomFileEdit::SetFilenameOnly(bool v) {
  if (v == filenameOnly_) return;
  // ShowFullName judges by the current options, so it must run before the flag changes;
  // UpdateDisplayName then reads the restored whole name from the text and shortens it under the
  // new setting.
  if (!Focused()) ShowFullName();
  filenameOnly_ = v;
  if (!Focused()) UpdateDisplayName();
}

void TZKTCustomFileEdit::SetMinimizeName(bool v) {
  if (v == minimizeName_) return;
  if (!Focused()) ShowFullName();
  minimizeName_ = v;
  if (!Focused()) UpdateDisplayName();
}

void TZKTCustomFileEdit::Change() {
  // Showing the name in another form is no change of the name.
  if (!displaying_) TZKTCustomBrowseEdit::Change();
}

void TZKTCustomFileEdit::TextChanged() {
  // A text set from outside while unfocused is a new whole name; while focused FocusLost takes it
  // instead, and the edit's own display swaps are skipped.
  if (!displaying_ && !Focused()) fullName_ = WideText();
  TZKTCustomBrowseEdit::TextChanged();
}

void TZKTCustomFileEdit::ShowFullName() {
  // Nothing to restore when no shortened form is shown or the text already is the whole name,
  // which also avoids a needless text change.
  if (!ShowsShortened() || WideText() == fullName_) return;
  displaying_ = true;
  SetWideText(fullName_);
  displaying_ = false;
}

void TZKTCustomFileEdit::UpdateDisplayName() {
  fullName_ = WideText();
  // While loading, or with neither option on, the text stays whole and only fullName_ is recorded.
  if (!ShowsShortened() || IsLoading()) return;
  std::string shown = WideToUtf8(fullName_);
  // Example: with FilenameOnly, C:\Data\report.txt shows as report.txt; MinimizeName then fits
  // that result, measured with the face font, into the text rectangle's width.
  if (filenameOnly_) shown = ExtractFileName(shown);
  if (minimizeName_) {
    TCanvas& canvas = Buffer().Canvas();
    canvas.Font().Assign(&GetFaceFont());
    shown = qf::MinimizeName(shown, canvas, TextRect().right - TextRect().left);
  }
  const std::u16string wide = Utf8ToWide(shown);
  // Already shown in that form: no text change and no swap.
  if (wide == WideText()) return;
  displaying_ = true;
  // The display form must not be cut by MaxLength or lose the full name.
  const std::u16string full = fullName_;
  SetWideText(wide);
  fullName_ = full;
  displaying_ = false;
}

void TZKTCustomFileEdit::FocusGained() {
  ShowFullName();
  TZKTCustomBrowseEdit::FocusGained();
}

void TZKTCustomFileEdit::FocusLost() {
  // The text the user leaves is the new whole name.
  fullName_ = WideText();
  UpdateDisplayName();
  SetCursorPos(1);
  TZKTCustomBrowseEdit::FocusLost();
}

void TZKTCustomFileEdit::Resize() {
  TZKTCustomBrowseEdit::Resize();
  // Only the minimized form depends on the width: the whole name is restored, then fitted again to
  // the new size.
  if (minimizeName_ && !Focused()) {
    ShowFullName();
    UpdateDisplayName();
  }
}

// ---- open and save edits ----

void TZKTDialogFileEdit::Browse() {
  // A save dialog is held through its TOpenDialog base; IsSave picks the kind.
  std::unique_ptr<TOpenDialog> dialog = IsSave() ? std::make_unique<TSaveDialog>() : std::make_unique<TOpenDialog>();
  dialog->Options = Options;
  dialog->Title = Title;
  dialog->InitialDir = InitialDir;
  dialog->Filter = Filter;
  dialog->SetDefaultExt(DefaultExt);
  // The whole name, not the shortened form the edit may be showing.
  dialog->FileName = Filename();
  // OnBeforeBrowse runs after the dialog is set up and before it opens.
  if (OnBeforeBrowse) OnBeforeBrowse(this);
  // A cancelled dialog leaves the name unchanged and fires no OnDlgChange.
  if (!dialog->Execute()) return;
  SetFilename(dialog->FileName);
  if (OnDlgChange) OnDlgChange(this);
}

void TZKTDialogFileEdit::ShowBrowseGlyph(bool save) {
  // Only the first custom button gets the picture; with none there is nothing to do.
  if (CustomButtonCount() == 0) return;
  // The resource holds two pictures side by side, the open one on the left and the save one on the
  // right; a missing or unreadable resource leaves the button as it is.
  const std::optional<std::string_view> data = FindRCDataResource(kBrowseGlyphsResource);
  if (!data) return;
  TBitmap both;
  try {
    TMemoryStream stream;
    stream.WriteBuffer(data->data(), static_cast<std::int64_t>(data->size()));
    stream.SetPosition(0);
    both.LoadFromStream(stream);
  } catch (const Exception&) {
    return;
  }
  // Example: a 32 by 16 resource gives two 16 by 16 halves, and the save half starts at x 16.
  const int width = both.Width() / 2, height = both.Height();
  if (width <= 0 || height <= 0) return;
  TBitmap half;
  half.SetPixelFormat(pf24bit);
  half.SetSize(width, height);
  const int left = save ? width : 0;
  half.Canvas().CopyRect(Rect(0, 0, width, height), both.Canvas(), Rect(left, 0, left + width, height));
  TZKTSpecialButton* button = CustomButtons().Items(0);
  button->SpeedButton()->SetGlyph(&half);
  button->SetCaption("");
}

void TZKTFileSaveEdit::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_RETURN) {
    // The folder typed becomes where the dialog starts next time.
    const std::string typed = GetText();
    const std::string folder = ExtractFilePath(typed);
    // A name without a folder leaves InitialDir as it is.
    if (!folder.empty()) InitialDir = folder;
    SetFilename(folder + ExtractFileName(typed));
  }
  // The key still goes on to the base handler.
  TZKTDialogFileEdit::KeyDown(key, shift);
}
