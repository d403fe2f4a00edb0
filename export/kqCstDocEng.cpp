// The engine component: construction, properties, unit conversions, bands,
// engine states, variables and measuring.
#include "export/kqCstDocEng.h"

#include <map>

#include "export/kqDocResStrs.h"
#include "pdf/kqConsts.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"

// The frame, page and image settings are owned here with the engine as their owner. Both input
// resolutions start at the screen's, so at a unit factor of 1.0 ToPixels returns values unchanged.
// SetMeasurementUnit runs in the body because it writes into page_, which must already exist.
TkqCustomDocumentEngine::TkqCustomDocumentEngine(qf::TComponent* AOwner)
    : TkqComponent(AOwner),
      frame_(std::make_unique<TkqFrame>(this)),
      page_(std::make_unique<TkqPageSettings>(this)),
      imageSettings_(std::make_unique<TkqImageSettings>(this)),
      inputXRes_(kqScreenResolution),
      inputYRes_(kqScreenResolution) {
  SetMeasurementUnit(TkqUnitType::muInches);
}

// The engine is unhooked from its settings and dialog first, so neither calls into or notifies a
// freed engine. The canvas is released before the remaining members are destroyed.
TkqCustomDocumentEngine::~TkqCustomDocumentEngine() {
  // A settings component must not write into an engine that is gone.
  if (settings_) {
    settings_->DetachEngine(this);
    settings_->RemoveFreeNotification(this);
  }
  if (setupDialog_) setupDialog_->RemoveFreeNotification(this);
  canvas_.reset();
}

// --- Properties

TkqPreferences& TkqCustomDocumentEngine::Preferences() const {
  // Preferences are made on first use by the factory that GetPreferencesClass returns, so each
  // later call returns the same object.
  if (!preferences_) preferences_ = GetPreferencesClass()();
  return *preferences_;
}

// The same factor goes to the page, text formatting and table settings, so all three convert
// lengths alike.
void TkqCustomDocumentEngine::SetMeasurementUnit(TkqUnitType value) {
  measurementUnit_ = value;
  unitFactor_ = UnitFactor(value);
  page_->SetUnitFactor(unitFactor_);
  textFormatting_.SetUnitFactor(unitFactor_);
  tableSettings_.SetUnitFactor(unitFactor_);
}

// The drawing area depends on the reference point, so it is recomputed at once.
void TkqCustomDocumentEngine::SetReferencePoint(TkqReferencePoint value) {
  referencePoint_ = value;
  UpdateDrawArea();
}

// Both resolutions divide the screen's: 0 or less would make every
// coordinate infinite.
void TkqCustomDocumentEngine::SetInputXRes(int value) {
  // Values below 1 are ignored silently and the old resolution stays.
  if (value >= 1) inputXRes_ = value;
}

void TkqCustomDocumentEngine::SetInputYRes(int value) {
  if (value >= 1) inputYRes_ = value;
}

// Setting the same pointer again returns early, so the engine is never attached twice. The old
// settings are detached before the new ones are attached.
void TkqCustomDocumentEngine::SetSettings(TkqDocSettings* value) {
  if (value == settings_) return;
  if (settings_) {
    settings_->DetachEngine(this);
    settings_->RemoveFreeNotification(this);
  }
  settings_ = value;
  if (settings_) {
    // FreeNotification makes Notification clear settings_ when that component is destroyed.
    settings_->FreeNotification(this);
    settings_->AttachEngine(this);
  }
}

void TkqCustomDocumentEngine::SetSetupDialog(qf::TComponent* value) {
  if (value == setupDialog_) return;
  if (setupDialog_) setupDialog_->RemoveFreeNotification(this);
  setupDialog_ = value;
  if (setupDialog_) setupDialog_->FreeNotification(this);
}

// Only opRemove matters: the pointer that names the removed component is cleared, and any other
// operation changes nothing.
void TkqCustomDocumentEngine::Notification(qf::TComponent* AComponent, qf::TOperation Operation) {
  TkqComponent::Notification(AComponent, Operation);
  if (Operation != qf::opRemove) return;
  if (settings_ && AComponent == settings_) settings_ = nullptr;
  if (AComponent == setupDialog_) setupDialog_ = nullptr;
}

// Ignored while a document is open. The extension is stripped, so "bench.rtf" is stored as
// "bench".
void TkqCustomDocumentEngine::SetFileName(const std::string& value) {
  if (documentOpen_) return;
  fileName_ = qf::ChangeFileExt(value, "");
}

// The base engine accepts every image format and reports OK without showing a dialog.
bool TkqCustomDocumentEngine::IsImageFormatSupported(TkqOutputImageFormat, std::string&) { return true; }

qf::TModalResult TkqCustomDocumentEngine::ExecuteSetupDialog() { return qf::mrOk; }

qf::TModalResult TkqCustomDocumentEngine::ShowSetupDialogModal(qf::TComponent&) { return qf::mrOk; }

TkqPreferencesClass TkqCustomDocumentEngine::GetPreferencesClass() const { return &kqMakePreferences<TkqPreferences>; }

// An empty event is skipped. Otherwise a HandlerScope is held for the length of the handler call.
void TkqCustomDocumentEngine::Fire(const TkqNotifyEvent& event) {
  if (!event) return;
  HandlerScope handler(*this);
  event(this);
}

// --- Pages, bands and the drawing area

TkqPageItem* TkqCustomDocumentEngine::PageItem(int PageNo) const {
  // Page numbers are 1-based. With three pages, 0 and 4 both give nullptr.
  if (PageNo < 1 || PageNo > static_cast<int>(pages_.size())) return nullptr;
  return pages_[static_cast<std::size_t>(PageNo - 1)].get();
}

TkqBandItem* TkqCustomDocumentEngine::Band(TkqBandKind Kind) const {
  // bkPage has no entry in bands_; page content lives in the page items.
  return Kind == bkPage ? nullptr : bands_[Kind].get();
}

TkqDocumentItem* TkqCustomDocumentEngine::AddItem(std::unique_ptr<TkqDocumentItem> Item) {
  // The function returns nullptr when no document is open, there is no current list, or Item is
  // null. The item it owns is then destroyed on return.
  if (!documentOpen_ || !currentItems_ || !Item) return nullptr;
  // A text item that is not a text box is plain text. With SeparateTextLists set it goes to the
  // separate text list.
  const bool plainText = dynamic_cast<TkqTextItem*>(Item.get()) && !dynamic_cast<TkqTextBoxItem*>(Item.get());
  TkqItemList& list = SeparateTextLists && plainText ? *currentTextItems_ : *currentItems_;
  return list.Add(std::move(Item));
}

// Redirects AddItem to this band or page, and takes over its flow position.
void TkqCustomDocumentEngine::MakeCurrent(TkqBandItem& Band) {
  currentItems_ = &Band.Items;
  currentTextItems_ = &Band.TextItems;
  flowPosition_ = Band.FlowPosition;
}

void TkqCustomDocumentEngine::SetCurrentBand(TkqBandKind Kind) {
  currentBand_ = Kind;
  UpdateDrawArea();
}

// Does nothing without an open document and a current page. rpPage uses the whole page and
// rpMargin the area inside the margins. rpBand keeps the side margins and picks the vertical span
// by band. For example, with height 800, margins 50, header 40 and footer 30, the page band spans
// 90..720, the header 50..90 and the footer 720..750.
void TkqCustomDocumentEngine::UpdateDrawArea() {
  TkqPageItem* item = CurrentPageItem();
  if (!documentOpen_ || !item) return;
  const TkqPageSettings& page = item->Page;
  const double width = page.Width(), height = page.Height();
  switch (referencePoint_) {
    case rpPage: drawArea_ = {0, 0, width, height}; return;
    case rpMargin:
      drawArea_ = {page.LeftMargin(), page.TopMargin(), width - page.RightMargin(), height - page.BottomMargin()};
      return;
    case rpBand: break;
  }
  drawArea_.Left = page.LeftMargin();
  drawArea_.Right = width - page.RightMargin();
  switch (currentBand_) {
    case bkPage:
      drawArea_.Top = page.TopMargin() + page.HeaderHeight();
      drawArea_.Bottom = height - page.FooterHeight() - page.BottomMargin();
      break;
    case bkHeader:
      drawArea_.Top = page.TopMargin();
      drawArea_.Bottom = page.TopMargin() + page.HeaderHeight();
      break;
    case bkFooter:
      drawArea_.Top = height - page.FooterHeight() - page.BottomMargin();
      drawArea_.Bottom = drawArea_.Top + page.FooterHeight();
      break;
    case bkUnderlay:
    case bkOverlay:
      drawArea_.Top = page.TopMargin();
      drawArea_.Bottom = height - page.BottomMargin();
      break;
  }
}

// The current flow position is saved into the page or band being left before MakeCurrent
// overwrites it with the new band's position.
void TkqCustomDocumentEngine::BeginBand(TkqBandKind Kind) {
  if (!documentOpen_) return;
  if (currentBand_ == bkPage) {
    if (TkqPageItem* page = CurrentPageItem()) page->FlowPosition = flowPosition_;
  } else {
    bands_[currentBand_]->FlowPosition = flowPosition_;
  }
  MakeCurrent(*bands_[Kind]);
  SetCurrentBand(Kind);
}

// The flow position is stored only when the band ending is the current one. Without a current
// page, both lists are cleared, so AddItem refuses items until a page exists. The current band
// always returns to bkPage.
void TkqCustomDocumentEngine::EndBand(TkqBandKind Kind) {
  if (!documentOpen_) return;
  if (currentBand_ == Kind) bands_[Kind]->FlowPosition = flowPosition_;
  if (TkqPageItem* page = CurrentPageItem()) {
    MakeCurrent(*page);
  } else {
    currentItems_ = currentTextItems_ = nullptr;
    flowPosition_ = 0;
  }
  SetCurrentBand(bkPage);
}

// Image streams are released while the items still exist. LastTextItem and LastShapeItem are reset
// whichever band is cleared.
void TkqCustomDocumentEngine::ClearBand(TkqBandKind Kind) {
  if (!documentOpen_) return;
  TkqBandItem& band = *bands_[Kind];
  ReleaseImageStreams(band.Items);
  band.Items.Clear();
  band.TextItems.Clear();
  band.FlowPosition = 0;
  if (currentBand_ == Kind) flowPosition_ = 0;
  LastTextItem = nullptr;
  LastShapeItem = nullptr;
}

// --- Conversions

double TkqCustomDocumentEngine::ToPixelsX(double V) const {
  // At a factor of 1.0 the value is scaled from the input resolution to the screen's. For example,
  // with an input resolution of 192 and a screen resolution of 96, 100 becomes 50. Any other
  // factor simply multiplies.
  return unitFactor_ == 1.0 ? V * kqScreenResolution / inputXRes_ : V * unitFactor_;
}

double TkqCustomDocumentEngine::ToPixelsY(double V) const {
  return unitFactor_ == 1.0 ? V * kqScreenResolution / inputYRes_ : V * unitFactor_;
}

TkqFloatRect TkqCustomDocumentEngine::ToPixelsRect(const TkqFloatRect& R) const {
  return {ToPixelsX(R.Left), ToPixelsY(R.Top), ToPixelsX(R.Right), ToPixelsY(R.Bottom)};
}

// The left and top edges are inside the area; the right and bottom edges are not.
bool TkqCustomDocumentEngine::IsInDrawArea(double X, double Y) const {
  return drawArea_.Left <= X && X < drawArea_.Right && drawArea_.Top <= Y && Y < drawArea_.Bottom;
}

// Uses the current page's settings when a page exists, else the engine's own.
double TkqCustomDocumentEngine::PagePixels(TkqPageSettings::Length which) const {
  TkqPageItem* page = CurrentPageItem();
  return page ? page->Page.Pixels(which) : page_->Pixels(which);
}

// An empty list means every page. Entries are single numbers or from-to ranges, and an entry with
// any other character is skipped. For example, "1,5-8" matches N=6 but not N=3.
bool TkqCustomDocumentEngine::IsPageToRender(int N) const {
  if (PagesToRender.empty()) return true;
  qf::TStringList entries;
  entries.SetCommaText(PagesToRender);
  for (int i = 0; i < entries.Count(); ++i) {
    const std::string entry = entries.Strings(i);
    // A stray comma gives an empty entry, which names no page.
    if (entry.empty() || entry.find_first_not_of("0123456789-") != std::string::npos) continue;
    const std::size_t dash = entry.find('-');
    if (dash == std::string::npos) {
      if (qf::StrToInt(entry) == N) return true;
      continue;
    }
    const int from = qf::StrToInt(entry.substr(0, dash));
    const int to = qf::StrToInt(entry.substr(dash + 1));
    if (from <= N && N <= to) return true;
  }
  return false;
}

// --- Engine states

int TkqCustomDocumentEngine::SaveEngineState() {
  // Returns the new state's index, or -1 without an open document. Each setting is copied with
  // Assign into the snapshot.
  if (!documentOpen_) return -1;
  auto state = std::make_unique<TkqEngineState>();
  state->Font.Assign(&font_);
  state->Brush.Assign(&brush_);
  state->Pen.Assign(&pen_);
  state->ImageSettings.Assign(imageSettings_.get());
  state->TextFormatting.Assign(&textFormatting_);
  state->TableSettings.Assign(&tableSettings_);
  state->TextEffects.Assign(&textEffects_);
  state->Page.Assign(page_.get());
  engineStates_.push_back(std::move(state));
  return EngineStateCount() - 1;
}

// Copies back the same eight settings that SaveEngineState stores.
void TkqCustomDocumentEngine::RestoreSnapshot(const TkqEngineState& State) {
  font_.Assign(&State.Font);
  brush_.Assign(&State.Brush);
  pen_.Assign(&State.Pen);
  imageSettings_->Assign(&State.ImageSettings);
  textFormatting_.Assign(&State.TextFormatting);
  tableSettings_.Assign(&State.TableSettings);
  textEffects_.Assign(&State.TextEffects);
  page_->Assign(&State.Page);
}

// -1 means the latest state. Restoring does not remove the state, so the same one can be restored
// again.
void TkqCustomDocumentEngine::RestoreEngineState(int Index) {
  if (!documentOpen_) return;
  if (Index == -1) Index = EngineStateCount() - 1;
  if (Index < 0 || Index >= EngineStateCount()) {
    ReportError<EInvalidEngineState>(SkqInvalidEngineState);
    return;
  }
  RestoreSnapshot(*engineStates_[static_cast<std::size_t>(Index)]);
}

void TkqCustomDocumentEngine::ClearEngineStates() {
  // Ignored unless a document is open.
  if (documentOpen_) engineStates_.clear();
}

// --- Variables

std::u16string TkqCustomDocumentEngine::ReplacePageVariables(const std::u16string& Text) {
  // Both counts are written as decimal text.
  std::u16string result = kqWideReplaceText(Text, u"<%Pg#%>", qf::AnsiToWide(qf::IntToStr(currentPage_)));
  return kqWideReplaceText(result, u"<%PgCnt%>", qf::AnsiToWide(qf::IntToStr(pageCount_)));
}

namespace {

// Compares in upper case, so "pgcnt" counts as a page variable too.
bool IsPageVariable(const std::u16string& name) {
  std::u16string upper = qf::WideUpperCase(name);
  return upper == u"PG#" || upper == u"PGCNT";
}

}  // namespace

// The text is returned unchanged when variable calculation is off or the text is empty. All four
// date and time values come from the same Now().
std::u16string TkqCustomDocumentEngine::ReplaceVariables(const std::u16string& Text, bool DoPageVariables) {
  if (!Preferences().CalculateVariables() || Text.empty()) return Text;
  std::u16string result = DoPageVariables ? ReplacePageVariables(Text) : Text;

  const qf::TFormatSettings& format = qf::FormatSettings();
  const qf::TDateTime now = qf::Now();
  const std::pair<std::u16string_view, std::u16string> fixed[] = {
      {u"<%ShortDate%>", qf::AnsiToWide(qf::FormatDateTime(format.ShortDateFormat, now))},
      {u"<%ShortTime%>", qf::AnsiToWide(qf::FormatDateTime(format.ShortTimeFormat, now))},
      {u"<%LongDate%>", qf::AnsiToWide(qf::FormatDateTime(format.LongDateFormat, now))},
      {u"<%LongTime%>", qf::AnsiToWide(qf::FormatDateTime(format.LongTimeFormat, now))},
      {u"<%Author%>", docInfo_.Author()},
      {u"<%Creator%>", docInfo_.Creator()},
      {u"<%Subject%>", docInfo_.Subject()},
      {u"<%Title%>", docInfo_.Title()},
  };
  for (const auto& [variable, value] : fixed) result = kqWideReplaceText(result, variable, value);
  // Without a handler, any other <%...%> stays as written.
  if (!OnCalcVariables) return result;

  // One scan from left to right: what a handler answers is not scanned again,
  // and each name is asked for once.
  std::map<std::u16string, std::u16string> answers;
  std::u16string out;
  std::size_t pos = 0;
  while (pos < result.size()) {
    // When no "<%" is left, close is npos too and the loop ends.
    std::size_t open = result.find(u"<%", pos);
    std::size_t close = open == std::u16string::npos ? open : result.find(u"%>", open + 2);
    if (close == std::u16string::npos) break;
    std::size_t reopen = result.find(u"<%", open + 2);
    // A "<%" before the closing "%>" restarts the scan there. For example, in "<%a <%b%>" the "<%a
    // " part is copied literally and "b" is the name. A reopen of npos is never less than close.
    if (reopen < close) {
      out.append(result, pos, reopen - pos);
      pos = reopen;
      continue;
    }
    std::u16string name = result.substr(open + 2, close - open - 2);
    out.append(result, pos, open - pos);
    // Empty names and page names are copied verbatim, so page variables survive when
    // DoPageVariables is false.
    if (name.empty() || IsPageVariable(name)) {
      out.append(result, open, close + 2 - open);
    } else {
      // Answers are cached by upper-case name, so "<%Total%>" and "<%TOTAL%>" call the handler
      // once, with the first spelling met.
      auto [answer, isNew] = answers.try_emplace(qf::WideUpperCase(name));
      if (isNew) {
        HandlerScope handler(*this);
        OnCalcVariables(this, name, answer->second);
      }
      out += answer->second;
    }
    pos = close + 2;
  }
  // Copies whatever follows the last complete variable.
  if (pos < result.size()) out.append(result, pos);
  return out;
}

// --- Measuring

qf::SIZE TkqCustomDocumentEngine::GetTextSize(const std::u16string& Text, qf::TFont& Font) {
  // Empty text takes a space's height with a width of 1.
  if (Text.empty()) {
    qf::SIZE size = kqMeasureText(Font, u" ");
    size.cx = 1;
    return size;
  }
  // A trailing CR/LF is dropped before measuring.
  return kqMeasureText(Font, StripTrailingCRLF(Text));
}

std::unique_ptr<qf::TBitmap> TkqCustomDocumentEngine::MakeRotatedTextBitmap(TkqTextItem& Item) {
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->Canvas().Font().Assign(&Item.Font);
  double x = Item.X, y = Item.Y;
  // On failure nullptr is returned and the item's position is left untouched. On success the
  // position that DrawRotatedText adjusted is written back.
  if (!DrawRotatedText(Item.Text(), Item.Angle, *bitmap, x, y)) return nullptr;
  Item.X = x;
  Item.Y = y;
  return bitmap;
}
