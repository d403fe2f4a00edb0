// The document dialog: the settings every engine has.
#include "export/kqDocDlg.h"

#include <cctype>
#include <iterator>

#include "export/kqImgPrvwDlg.h"
#include "platform/rtl/FormResource.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtDlgs.h"

namespace {

// Shown when the page list entered under rbPages fails ValidPageRange.
constexpr const char* kPagesMessage =
    "Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12";
constexpr const char* kQualityMessage = "JPEG Quality must be a whole number from 1 to 100";
constexpr const char* kSourceDPIMessage = "Source DPI must be -1 or a whole number from 1 to 9600";

// A whole number of at most six digits, optionally negative.
bool ReadInt(const std::string& text, int& value) {
  // An optional leading '-' is skipped before the digits are read. At most six digits keeps the
  // result within int, since 999999 is the largest. "" and "-" fail, and "-1" gives i = 1, result
  // 1, value -1.
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  if (i == text.size() || text.size() - i > 6) return false;
  int result = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    result = result * 10 + (text[i] - '0');
  }
  // text[0] is safe here because the check above has already refused empty text.
  value = text[0] == '-' ? -result : result;
  return true;
}

// "1,3,5-12": page numbers from 1 and ranges whose end is not before their
// start, separated by commas.
bool ValidPageRange(const std::string& text) {
  // Traces "1,3,5-12" as the entries "1", "3" and "5-12", where the last reads from = 5 and to =
  // 12. An empty entry fails in ReadInt, so "" and "1," and "1,,3" are refused.
  if (text.empty()) return false;
  std::size_t start = 0;
  while (start <= text.size()) {
    // The last entry has no comma, so the end of the text stands in for it; start then becomes
    // size + 1 and the loop stops.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string entry = text.substr(start, comma - start);
    const std::size_t dash = entry.find('-');
    int from = 0, to = 0;
    if (dash == std::string::npos) {
      // ReadInt accepts a minus sign, so from < 1 is what refuses "0" and "-4".
      if (!ReadInt(entry, from) || from < 1) return false;
    } else if (!ReadInt(entry.substr(0, dash), from) || !ReadInt(entry.substr(dash + 1), to) || from < 1 || to < from) {
      // "5--3" gets here because its second part reads -3, which is below 5. "-3" also gets here
      // because its empty first part fails.
      return false;
    }
    start = comma + 1;
  }
  return true;
}

// Key filters: the keys a field takes; Backspace always.
qf::TKeyPressEvent KeyFilter(std::string allowed) {
  // allowed is captured by value, so the filter keeps its own copy after KeyFilter returns.
  // Setting key to 0 drops the keystroke.
  return [allowed](qf::TObject*, char& key) {
    if (key == '\b' || std::isdigit(static_cast<unsigned char>(key)) || allowed.find(key) != std::string::npos) return;
    key = 0;
  };
}

// The output image formats in the order the list shows them.
constexpr TkqOutputImageFormat kFormats[] = {ifBMP, ifJPEG, ifPNG, ifGIF, ifMetafile, ifCCITT3, ifCCITT4};

// Returns a position in kFormats, not the enum value, because the list shows PNG before GIF. It
// returns -1 for a format the list lacks, which leaves the list with no selection.
int FormatIndex(TkqOutputImageFormat format) {
  for (int i = 0; i < static_cast<int>(std::size(kFormats)); ++i)
    if (kFormats[i] == format) return i;
  return -1;
}

// -1 for no choice.
bool ChosenFormat(const qf::TComboBox& box, TkqOutputImageFormat& format) {
  // Maps the list position back through kFormats. It returns false without touching format when
  // nothing is chosen.
  const int index = box.ItemIndex();
  if (index < 0 || index >= static_cast<int>(std::size(kFormats))) return false;
  format = kFormats[index];
  return true;
}

// The edit controls take UTF-8 strings, while the document info holds UTF-16 strings.
std::string Utf8(const std::u16string& s) { return qf::WideToUtf8(s); }
std::u16string Wide(const std::string& s) { return qf::Utf8ToWide(s); }

}  // namespace

// Engine is set only for the modal run. The guard clears it even if ShowModal throws, which is why
// the handlers test Engine before using it.
qf::TModalResult TkqBaseDlg::Execute(TkqCustomDocumentEngine& engine) {
  Engine = &engine;
  qf::ScopeExit forget([this] { Engine = nullptr; });
  return ShowModal();
}

void TkqDocumentDlg::Connect() {
  OnShow = [this](qf::TObject* sender) { FormShow(sender); };
  btnOK->OnClick = [this](qf::TObject* sender) { btnOKClick(sender); };
  btnCancel->OnClick = [this](qf::TObject* sender) { btnCancelClick(sender); };
  lbPages->OnClick = [this](qf::TObject* sender) { lbPagesClick(sender); };
  // Each edit field gets its own filter, and the allowed characters are added to digits and
  // Backspace.
  edPages->OnKeyPress = KeyFilter(",-");
  edJPEGQuality->OnKeyPress = KeyFilter(".");
  edSourceDPI->OnKeyPress = KeyFilter("");
  cbOutputImageFormat->OnChange = [this](qf::TObject* sender) { OutputImageFormatChange(sender); };
  btnSelectImage->OnClick = [this](qf::TObject* sender) { btnSelectImageClick(sender); };
  btnClear->OnClick = [this](qf::TObject* sender) { btnClearClick(sender); };
  btnPreview->OnClick = [this](qf::TObject* sender) { btnPreviewClick(sender); };
  // The colour dialog opens on the swatch's current colour. The swatch changes only when the
  // dialog is confirmed, and the engine gets the colour in WriteBack.
  shBackgroundColor->OnClick = [this](qf::TObject*) {
    qf::TColorDialog dialog(this);
    dialog.Color = shBackgroundColor->Brush().Color();
    if (dialog.Execute()) shBackgroundColor->Brush().SetColor(dialog.Color);
  };
}

void TkqDocumentDlg::lbPagesClick(qf::TObject*) {
  const int index = lbPages->ItemIndex();
  // The list entries and the pages of pcPages share indexes, so an index past the last page is
  // ignored.
  if (index < 0 || index >= pcPages->PageCount()) return;
  pcPages->SetActivePageIndex(index);
  lblPageCaption->SetCaption(lbPages->Items().Strings(index));
}

// Copies the engine's settings into the controls. The background is copied into background_, so
// picking or clearing an image leaves the engine alone until OK.
void TkqDocumentDlg::FormShow(qf::TObject*) {
  if (!Engine) return;
  TkqCustomDocumentEngine& e = *Engine;
  TkqPreferences& prefs = e.Preferences();
  cbUseImagesAsResources->SetChecked(prefs.UseImagesAsResources());
  cbOpenAfterCreate->SetChecked(prefs.OpenAfterCreate());
  cbProcessAfterEachPage->SetChecked(prefs.ProcessAfterEachPage());
  rbAllPages->SetChecked(e.PagesToRender.empty());
  rbPages->SetChecked(!e.PagesToRender.empty());
  edPages->SetText(e.PagesToRender);
  cbText->SetChecked(e.ItemsToRender.Contains(irText));
  cbShape->SetChecked(e.ItemsToRender.Contains(irShape));
  cbImage->SetChecked(e.ItemsToRender.Contains(irImage));
  TkqImageSettings& image = e.ImageSettings();
  // shownFormat_ keeps the last accepted list position so that OutputImageFormatChange can go back
  // to it.
  shownFormat_ = FormatIndex(image.OutputImageFormat());
  cbOutputImageFormat->SetItemIndex(shownFormat_);
  edJPEGQuality->SetText(std::to_string(image.JPEGQuality()));
  cbImagePixelFormat->SetItemIndex(static_cast<int>(image.ImagePixelFormat));
  edSourceDPI->SetText(std::to_string(image.SourceDPI()));
  TkqDocInfo& info = e.DocInfo();
  edAuthor->SetText(Utf8(info.Author()));
  edCreator->SetText(Utf8(info.Creator()));
  edKeywords->SetText(Utf8(info.Keywords()));
  edSubject->SetText(Utf8(info.Subject()));
  edTitle->SetText(Utf8(info.Title()));
  background_.Assign(&e.BackgroundImage());
  backgroundChanged_ = false;
  ShowBackground();
  cbDisplayType->SetItemIndex(static_cast<int>(e.BackgroundImageDisplayType()));
  shBackgroundColor->Brush().SetColor(e.BackgroundColor);
  // The dialog always opens on the first page, with the caption to match.
  lbPages->SetItemIndex(0);
  lbPagesClick(lbPages);
}

void TkqDocumentDlg::ShowBackground() {
  imgBackground->Picture().Assign(&background_);
  // Assigning the picture alone does not redraw the image control, so PictureChanged is called as
  // well.
  imgBackground->PictureChanged();
}

void TkqDocumentDlg::btnSelectImageClick(qf::TObject*) {
  qf::TOpenPictureDialog dialog(this);
  if (!dialog.Execute()) return;
  qf::TPicture picture;
  // The file is loaded into a local picture first. A failed load reports the error and leaves the
  // current background as it was.
  try {
    picture.LoadFromFile(dialog.FileName);
  } catch (const qf::Exception& error) {
    Refuse(error.what());
    return;
  }
  background_.Assign(&picture);
  backgroundChanged_ = true;
  ShowBackground();
}

void TkqDocumentDlg::btnClearClick(qf::TObject*) {
  // Clearing sets backgroundChanged_, so OK passes an empty image on to the engine.
  background_.SetGraphic(nullptr);
  backgroundChanged_ = true;
  ShowBackground();
}

void TkqDocumentDlg::btnPreviewClick(qf::TObject*) {
  // Nothing is previewed when there is no picture or the picture is empty.
  if (!background_.Graphic() || background_.Graphic()->Empty()) return;
  TkqImgPrvwDlg preview(this);
  preview.ShowPicture(background_);
  preview.ShowModal();
}

void TkqDocumentDlg::OutputImageFormatChange(qf::TObject*) {
  if (!Engine) return;
  std::string message;
  TkqOutputImageFormat format;
  // When nothing is chosen, or the engine supports the choice, the choice is accepted. Otherwise
  // the engine's message is shown and the list goes back to the previous position.
  if (!ChosenFormat(*cbOutputImageFormat, format) || Engine->IsImageFormatSupported(format, message)) {
    shownFormat_ = cbOutputImageFormat->ItemIndex();
    return;
  }
  Refuse(message);
  cbOutputImageFormat->SetItemIndex(shownFormat_);
}

std::string TkqDocumentDlg::Check() {
  // The checks run in order, and the first failure's message is returned. An empty string means
  // every check passed. The page list is checked only when rbPages is selected.
  if (rbPages->Checked() && !ValidPageRange(edPages->Text())) return kPagesMessage;
  int quality = 0;
  if (!ReadInt(edJPEGQuality->Text(), quality) || quality < 1 || quality > 100) return kQualityMessage;
  int dpi = 0;
  if (!ReadInt(edSourceDPI->Text(), dpi) || !(dpi == -1 || (dpi >= 1 && dpi <= 9600))) return kSourceDPIMessage;
  std::string message;
  TkqOutputImageFormat format;
  if (!ChosenFormat(*cbOutputImageFormat, format) || !Engine->IsImageFormatSupported(format, message)) {
    // message stays empty when no format is chosen, because ChosenFormat then short-circuits the
    // engine call. It can also stay empty when the engine gives no reason.
    return message.empty() ? "Choose an output image format" : message;
  }
  return "";
}

// Runs only after Check has passed, so the ReadInt results below need no second test.
void TkqDocumentDlg::WriteBack() {
  TkqCustomDocumentEngine& e = *Engine;
  TkqPreferences& prefs = e.Preferences();
  prefs.SetUseImagesAsResources(cbUseImagesAsResources->Checked());
  prefs.SetOpenAfterCreate(cbOpenAfterCreate->Checked());
  prefs.SetProcessAfterEachPage(cbProcessAfterEachPage->Checked());
  // An empty PagesToRender stands for all pages, which is how FormShow reads it back.
  e.PagesToRender = rbPages->Checked() ? edPages->Text() : "";
  TkqItemsToRender items;
  if (cbText->Checked()) items.Include(irText);
  if (cbImage->Checked()) items.Include(irImage);
  if (cbShape->Checked()) items.Include(irShape);
  e.ItemsToRender = items;
  TkqImageSettings& image = e.ImageSettings();
  TkqOutputImageFormat format;
  // The format, the display type and the background image are written only when they differ or
  // changed. Untouched settings do not go through the engine's setters.
  if (ChosenFormat(*cbOutputImageFormat, format) && format != image.OutputImageFormat())
    image.SetOutputImageFormat(format);
  int value = 0;
  // value is reused for the DPI below. Each ReadInt overwrites it, because Check has already
  // accepted both fields.
  ReadInt(edJPEGQuality->Text(), value);
  image.SetJPEGQuality(value);
  if (cbImagePixelFormat->ItemIndex() >= 0)
    image.ImagePixelFormat = static_cast<qf::TPixelFormat>(cbImagePixelFormat->ItemIndex());
  ReadInt(edSourceDPI->Text(), value);
  image.SetSourceDPI(value);
  TkqDocInfo& info = e.DocInfo();
  info.SetAuthor(Wide(edAuthor->Text()));
  info.SetCreator(Wide(edCreator->Text()));
  info.SetKeywords(Wide(edKeywords->Text()));
  info.SetSubject(Wide(edSubject->Text()));
  info.SetTitle(Wide(edTitle->Text()));
  // -1, meaning no choice, keeps the engine's display type.
  if (cbDisplayType->ItemIndex() >= 0 &&
      cbDisplayType->ItemIndex() != static_cast<int>(e.BackgroundImageDisplayType())) {
    e.SetBackgroundImageDisplayType(static_cast<TkqBackgroundDisplayType>(cbDisplayType->ItemIndex()));
  }
  e.BackgroundColor = shBackgroundColor->Brush().Color();
  if (backgroundChanged_) e.SetBackgroundImage(background_);
}

void TkqDocumentDlg::btnOKClick(qf::TObject*) {
  if (!Engine) return;
  // When a check fails, the message is shown and the dialog stays open. Otherwise the settings are
  // written back and the dialog closes with mrOk.
  const std::string message = Check();
  if (!message.empty()) {
    Refuse(message);
    return;
  }
  WriteBack();
  SetModalResult(qf::mrOk);
}

void TkqDocumentDlg::Refuse(const std::string& message) {
  // The warning box carries the dialog's caption as its title.
  qf::Application().MessageBox(message, Caption(), qf::MB_OK | qf::MB_ICONWARNING);
}

// Pairs each component name with the dialog member of the same name, one entry for each control
// the dialog's code uses.
QF_REGISTER_CLASS(TkqDocumentDlg, qf::TForm) {
  t.Field("lbPages", &TkqDocumentDlg::lbPages);
  t.Field("lblPageCaption", &TkqDocumentDlg::lblPageCaption);
  t.Field("pcPages", &TkqDocumentDlg::pcPages);
  t.Field("btnOK", &TkqDocumentDlg::btnOK);
  t.Field("btnCancel", &TkqDocumentDlg::btnCancel);
  t.Field("cbUseImagesAsResources", &TkqDocumentDlg::cbUseImagesAsResources);
  t.Field("cbOpenAfterCreate", &TkqDocumentDlg::cbOpenAfterCreate);
  t.Field("cbProcessAfterEachPage", &TkqDocumentDlg::cbProcessAfterEachPage);
  t.Field("rbAllPages", &TkqDocumentDlg::rbAllPages);
  t.Field("rbPages", &TkqDocumentDlg::rbPages);
  t.Field("edPages", &TkqDocumentDlg::edPages);
  t.Field("cbText", &TkqDocumentDlg::cbText);
  t.Field("cbShape", &TkqDocumentDlg::cbShape);
  t.Field("cbImage", &TkqDocumentDlg::cbImage);
  t.Field("cbOutputImageFormat", &TkqDocumentDlg::cbOutputImageFormat);
  t.Field("edJPEGQuality", &TkqDocumentDlg::edJPEGQuality);
  t.Field("cbImagePixelFormat", &TkqDocumentDlg::cbImagePixelFormat);
  t.Field("edSourceDPI", &TkqDocumentDlg::edSourceDPI);
  t.Field("edAuthor", &TkqDocumentDlg::edAuthor);
  t.Field("edCreator", &TkqDocumentDlg::edCreator);
  t.Field("edKeywords", &TkqDocumentDlg::edKeywords);
  t.Field("edSubject", &TkqDocumentDlg::edSubject);
  t.Field("edTitle", &TkqDocumentDlg::edTitle);
  t.Field("imgBackground", &TkqDocumentDlg::imgBackground);
  t.Field("btnSelectImage", &TkqDocumentDlg::btnSelectImage);
  t.Field("btnClear", &TkqDocumentDlg::btnClear);
  t.Field("btnPreview", &TkqDocumentDlg::btnPreview);
  t.Field("cbDisplayType", &TkqDocumentDlg::cbDisplayType);
  t.Field("shBackgroundColor", &TkqDocumentDlg::shBackgroundColor);
}
