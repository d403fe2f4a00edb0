// The settings objects of an engine, and the settings component that pushes
// its changes into the engines attached to it.
#include <algorithm>

#include "export/kqCstDocEng.h"
#include "pdf/kqConsts.h"

// --- TkqOwnedSettings

TkqCustomDocumentEngine* TkqOwnedSettings::OwnerEngine() const {
  // Null when the owner is not an engine, as with settings held by a TkqDocSettings component;
  // SetOutputImageFormat relies on this to skip its engine check.
  return dynamic_cast<TkqCustomDocumentEngine*>(owner_);
}

TkqDocSettings* TkqOwnedSettings::OwnerSettings() const { return dynamic_cast<TkqDocSettings*>(owner_); }

// Settings owned by an engine get an empty list, so the setters below change only themselves;
// settings owned by a TkqDocSettings reach every engine attached to it.
std::vector<TkqCustomDocumentEngine*> TkqOwnedSettings::AttachedEngines() const {
  TkqDocSettings* settings = OwnerSettings();
  return settings ? settings->Engines() : std::vector<TkqCustomDocumentEngine*>();
}

// --- TkqPageSettings

TkqPageSettings::TkqPageSettings(qf::TComponent* owner) : TkqOwnedSettings(owner) { ApplyPaperSize(); }

// Fields are copied directly and the setters are bypassed, so attached engines are not updated and
// ApplyPaperSize is not rerun. The copied lengths already match the copied paper size and
// orientation.
void TkqPageSettings::Assign(const qf::TPersistent* source) {
  auto* other = dynamic_cast<const TkqPageSettings*>(source);
  if (!other) {
    TkqOwnedSettings::Assign(source);
    return;
  }
  paperSize_ = other->paperSize_;
  orientation_ = other->orientation_;
  std::copy(std::begin(other->lengths_), std::end(other->lengths_), std::begin(lengths_));
  BinNumber = other->BinNumber;
}

// Custom paper keeps whatever width and height SetWidth and SetHeight stored. Any other size is
// looked up in inches and converted to points at 72 per inch, then to pixels. For example, 8.5 by
// 11 inches becomes 612 by 792 points before the pixel factor, and landscape then swaps the two.
void TkqPageSettings::ApplyPaperSize() {
  if (paperSize_ == TkqPaperSize::Custom) return;
  auto [inchesWide, inchesHigh] = kqPaperInches[static_cast<std::size_t>(paperSize_)];
  double width = inchesWide * 72.0 * kqPixelsPerPoint;
  double height = inchesHigh * 72.0 * kqPixelsPerPoint;
  if (orientation_ == qf::poLandscape) std::swap(width, height);
  SetPixels(Length::Width, width);
  SetPixels(Length::Height, height);
}

// An engine follows only while its paper size still equals ours, so an engine set on its own keeps
// its choice. That is why the comparison runs before paperSize_ changes. There is no early return,
// so setting the same size again resets width and height from the table.
void TkqPageSettings::SetPaperSize(TkqPaperSize value) {
  for (TkqCustomDocumentEngine* engine : AttachedEngines()) {
    if (engine->Page().PaperSize() == paperSize_) engine->Page().SetPaperSize(value);
  }
  paperSize_ = value;
  ApplyPaperSize();
}

// The early return matters because the swap below would otherwise flip width and height again on a
// repeated call. Swapping the stored lengths, rather than calling ApplyPaperSize, also rotates
// custom sizes.
void TkqPageSettings::SetOrientation(qf::TPrinterOrientation value) {
  if (value == orientation_) return;
  for (TkqCustomDocumentEngine* engine : AttachedEngines()) {
    if (engine->Page().Orientation() == orientation_) engine->Page().SetOrientation(value);
  }
  double width = Pixels(Length::Width);
  SetPixels(Length::Width, Pixels(Length::Height));
  SetPixels(Length::Height, width);
  orientation_ = value;
}

// Ignored unless the paper is Custom, since a named size fixes its own dimensions.
void TkqPageSettings::SetWidth(double value) {
  if (paperSize_ == TkqPaperSize::Custom) Set(Length::Width, value);
}

void TkqPageSettings::SetHeight(double value) {
  if (paperSize_ == TkqPaperSize::Custom) Set(Length::Height, value);
}

// The value is in the current measurement unit and becomes pixels through unitFactor_; with a
// factor of 50, a value of 2 stores 100 pixels. An engine follows only if its length exactly
// equals ours before the change, and for width or height only if its paper is Custom too. Our own
// pixels must therefore be updated last.
void TkqPageSettings::Set(Length which, double value) {
  const double pixels = value * unitFactor_;
  const bool sizeOfPaper = which == Length::Width || which == Length::Height;
  for (TkqCustomDocumentEngine* engine : AttachedEngines()) {
    TkqPageSettings& page = engine->Page();
    if (page.Pixels(which) != Pixels(which)) continue;
    if (sizeOfPaper && page.PaperSize() != TkqPaperSize::Custom) continue;
    page.SetPixels(which, pixels);
  }
  SetPixels(which, pixels);
}

// --- TkqImageSettings

TkqImageSettings::TkqImageSettings(qf::TComponent* owner) : TkqOwnedSettings(owner), sourceDPI_(kqScreenResolution) {}

void TkqImageSettings::Assign(const qf::TPersistent* source) {
  auto* other = dynamic_cast<const TkqImageSettings*>(source);
  if (!other) {
    TkqOwnedSettings::Assign(source);
    return;
  }
  // The two setters are used here, so an owning engine can reject the format and an invalid DPI is
  // dropped; in both cases the old value is kept.
  SetOutputImageFormat(other->outputImageFormat_);
  SetSourceDPI(other->sourceDPI_);
  ImagePixelFormat = other->ImagePixelFormat;
  jpegQuality_ = other->jpegQuality_;
  Center = other->Center;
  Stretch = other->Stretch;
  NaturalSize = other->NaturalSize;
  Transparent = other->Transparent;
  Whole = other->Whole;
  Tag = other->Tag;
  Clipped = other->Clipped;
}

// Zero and negative values other than -1 are ignored silently and leave the previous value.
void TkqImageSettings::SetSourceDPI(int value) {
  // Pictures are scaled by the screen resolution divided by this value.
  if (value < 1 && value != -1) return;
  sourceDPI_ = value;
}

// Only settings owned by an engine check format support; settings held by TkqDocSettings accept
// any format. A rejected format shows an error dialog and leaves outputImageFormat_ unchanged.
void TkqImageSettings::SetOutputImageFormat(TkqOutputImageFormat value) {
  if (value == outputImageFormat_) return;
  if (TkqCustomDocumentEngine* engine = OwnerEngine()) {
    std::string message;
    if (!engine->IsImageFormatSupported(value, message)) {
      qf::MessageDlg(message, qf::mtError, {qf::mbOK}, 0);
      return;
    }
  }
  outputImageFormat_ = value;
}

// Out-of-range values are pinned rather than rejected: 0 becomes 1 and 150 becomes 100.
void TkqImageSettings::SetJPEGQuality(int value) { jpegQuality_ = std::clamp(value, 1, 100); }

// --- TkqPreferences

void TkqPreferences::Assign(const qf::TPersistent* source) {
  auto* other = dynamic_cast<const TkqPreferences*>(source);
  if (!other) {
    TkqOwnedSettings::Assign(source);
    return;
  }
  processAfterEachPage_ = other->processAfterEachPage_;
  outputToUserStream_ = other->outputToUserStream_;
  openAfterCreate_ = other->openAfterCreate_;
  emailAfterCreate_ = other->emailAfterCreate_;
  showSetupDialog_ = other->showSetupDialog_;
  calculateVariables_ = other->calculateVariables_;
  useImagesAsResources_ = other->useImagesAsResources_;
}

// One routine serves every bool preference through a member pointer. The old value is captured
// first, so only engines whose flag still matches it take the new value.
void TkqPreferences::Set(bool TkqPreferences::*field, bool value) {
  const bool old = this->*field;
  for (TkqCustomDocumentEngine* engine : AttachedEngines()) {
    TkqPreferences& theirs = engine->Preferences();
    if (theirs.*field == old) theirs.*field = value;
  }
  this->*field = value;
}

// --- TkqDocInfo

void TkqDocInfo::Assign(const qf::TPersistent* source) {
  auto* other = dynamic_cast<const TkqDocInfo*>(source);
  if (!other) {
    TkqOwnedSettings::Assign(source);
    return;
  }
  author_ = other->author_;
  subject_ = other->subject_;
  creator_ = other->creator_;
  title_ = other->title_;
  keywords_ = other->keywords_;
}

// The engine comparison reads this->*field, so our own assignment must stay after the loop.
void TkqDocInfo::Set(std::u16string TkqDocInfo::*field, const std::u16string& value) {
  for (TkqCustomDocumentEngine* engine : AttachedEngines()) {
    TkqDocInfo& theirs = engine->DocInfo();
    if (theirs.*field == this->*field) theirs.*field = value;
  }
  this->*field = value;
}

// --- Plain settings

void TkqTextEffects::Assign(const qf::TPersistent* source) {
  auto* other = dynamic_cast<const TkqTextEffects*>(source);
  if (!other) {
    qf::TPersistent::Assign(source);
    return;
  }
  TextRenderMode = other->TextRenderMode;
  TextRise = other->TextRise;
}

void TkqBorder::Assign(const qf::TPersistent* source) {
  auto* other = dynamic_cast<const TkqBorder*>(source);
  if (!other) {
    qf::TPersistent::Assign(source);
    return;
  }
  DrawLeft = other->DrawLeft;
  DrawRight = other->DrawRight;
  DrawTop = other->DrawTop;
  DrawBottom = other->DrawBottom;
  Color = other->Color;
  Style = other->Style;
  Width = other->Width;
}

// A plain TkqBorder source still copies the border fields through the base Assign and leaves
// Spacing untouched.
void TkqParaBorder::Assign(const qf::TPersistent* source) {
  TkqBorder::Assign(source);
  if (auto* other = dynamic_cast<const TkqParaBorder*>(source)) Spacing = other->Spacing;
}

void TkqFrame::Assign(const qf::TPersistent* source) {
  auto* other = dynamic_cast<const TkqFrame*>(source);
  if (!other) {
    qf::TPersistent::Assign(source);
    return;
  }
  DrawLeft = other->DrawLeft;
  DrawRight = other->DrawRight;
  DrawTop = other->DrawTop;
  DrawBottom = other->DrawBottom;
  insets_ = other->insets_;
}

// Without an owner the factor is 1.0, so insets are stored unscaled.
double TkqFrame::Factor() const { return owner_ ? owner_->CurrentUnitFactor() : 1.0; }

// Insets are stored multiplied by the factor and divided back on read. With a factor of 2, setting
// a left inset of 3 stores 6, and reading it returns 3.
TkqFloatRect TkqFrame::Insets() const { return kqScaleFloatRect(insets_, 1.0 / Factor()); }

void TkqFrame::SetInsets(const TkqFloatRect& insets) { insets_ = kqScaleFloatRect(insets, Factor()); }

void TkqTextFormatting::Assign(const qf::TPersistent* source) {
  auto* other = dynamic_cast<const TkqTextFormatting*>(source);
  if (!other) {
    qf::TPersistent::Assign(source);
    return;
  }
  spaceBefore_ = other->spaceBefore_;
  leftIndent_ = other->leftIndent_;
  rightIndent_ = other->rightIndent_;
  firstLineIndent_ = other->firstLineIndent_;
  LineSpacing = other->LineSpacing;
  Alignment = other->Alignment;
  // Border is copied through its own Assign, so its own copying rules apply.
  Border.Assign(&other->Border);
}

void TkqTableSettings::Assign(const qf::TPersistent* source) {
  auto* other = dynamic_cast<const TkqTableSettings*>(source);
  if (!other) {
    qf::TPersistent::Assign(source);
    return;
  }
  padding_ = other->padding_;
  rowHeight_ = other->rowHeight_;
  extraHeight_ = other->extraHeight_;
  AutoWidth = other->AutoWidth;
  AddExtraHeight = other->AddExtraHeight;
  DefaultColumnWidth = other->DefaultColumnWidth;
  BorderWidth = other->BorderWidth;
}

// Padding is kept scaled by unitFactor_, so a change of unit changes the value this returns for
// the same stored padding.
TkqFloatRect TkqTableSettings::CellPadding() const { return kqScaleFloatRect(padding_, 1.0 / unitFactor_); }

void TkqTableSettings::SetCellPadding(const TkqFloatRect& padding) {
  padding_ = kqScaleFloatRect(padding, unitFactor_);
}

// --- TkqDocSettings

TkqDocSettings::TkqDocSettings(qf::TComponent* owner)
    : TkqComponent(owner),
      docInfo_(std::make_unique<TkqDocInfo>(this)),
      preferences_(std::make_unique<TkqPreferences>(this)),
      page_(std::make_unique<TkqPageSettings>(this)) {}

TkqDocSettings::~TkqDocSettings() {
  // The engines hear of our end through their free notification; until then
  // nothing of ours may reach them.
  engines_.clear();
}

// Null and already-attached engines are ignored. Every current setting is then pushed into the
// engine, overwriting its own values, so that the later rule of following only when values are
// equal starts from matching values.
void TkqDocSettings::AttachEngine(TkqCustomDocumentEngine* Engine) {
  if (!Engine || std::find(engines_.begin(), engines_.end(), Engine) != engines_.end()) return;
  engines_.push_back(Engine);
  Engine->BackgroundColor = backgroundColor_;
  Engine->SetBackgroundImage(backgroundImage_);
  Engine->SetBackgroundImageDisplayType(displayType_);
  Engine->SetDocInfo(*docInfo_);
  Engine->SetPage(*page_);
  Engine->SetPreferences(*preferences_);
  Engine->SetMeasurementUnit(measurementUnit_);
}

void TkqDocSettings::DetachEngine(TkqCustomDocumentEngine* Engine) {
  // Removes every occurrence of the engine; an engine that was never attached is a no-op.
  engines_.erase(std::remove(engines_.begin(), engines_.end(), Engine), engines_.end());
}

void TkqDocSettings::SetBackgroundColor(qf::TColor value) {
  // An engine whose colour differs from ours keeps it, following the same rule as the other
  // settings.
  for (TkqCustomDocumentEngine* engine : engines_) {
    if (engine->BackgroundColor == backgroundColor_) engine->BackgroundColor = value;
  }
  backgroundColor_ = value;
}

void TkqDocSettings::SetBackgroundImageDisplayType(TkqBackgroundDisplayType value) {
  for (TkqCustomDocumentEngine* engine : engines_) {
    if (engine->BackgroundImageDisplayType() == displayType_) engine->SetBackgroundImageDisplayType(value);
  }
  displayType_ = value;
}

void TkqDocSettings::SetBackgroundImage(const qf::TPicture& value) {
  // Unlike the other setters, this reaches every engine without comparison, so an image an engine
  // set itself is replaced.
  for (TkqCustomDocumentEngine* engine : engines_) engine->SetBackgroundImage(value);
  backgroundImage_.Assign(&value);
}

void TkqDocSettings::SetMeasurementUnit(TkqUnitType value) {
  // The engines are compared with measurementUnit_ before it changes. The new factor then goes to
  // the page settings so that their Set converts values in the new unit.
  for (TkqCustomDocumentEngine* engine : engines_) {
    if (engine->MeasurementUnit() == measurementUnit_) engine->SetMeasurementUnit(value);
  }
  measurementUnit_ = value;
  unitFactor_ = UnitFactor(value);
  page_->SetUnitFactor(unitFactor_);
}
