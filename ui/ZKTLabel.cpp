/*
 * Implements the library's windowless labels and registers their published properties.
 * TZKTBaseLabel keeps four flags, two blink intervals and a focus control. Its changes funnel
 * through DoChange, which re-sizes before repainting. Blinking runs on a timer whose interval
 * alternates between the visible and hidden phases. TZKTCustomLabel sizes and paints around a
 * bevel and effects caption, and TZKTCustomLabelFill paints a fill object behind it.
 * TZKTCustomSimpleLabel can act as a link: a click opens Jump or the caption through a replaceable
 * shell opener. Property loading defers sizing and link styling until Loaded.
 */
#include "ui/ZKTLabel.h"

#include "platform/kernel/Shell.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"
#include "platform/user/Windows.h"
#include "ui/ZKTCustomPanel.h"
#include "ui/ZKTImageList.h"
#include "ui/ZKTUtils.h"

using namespace qf;

// ---- TZKTBaseLabel ----

TZKTBaseLabel::TZKTBaseLabel(TComponent* owner) : TZKTBaseGraphicControl(owner) {}

TZKTBaseLabel::~TZKTBaseLabel() = default;

// Masking maps any index into 0..3, so 5 acts as MultiLine. AutoSize re-sizes, and MultiLine and
// ShowAccelChar repaint. Twinkle on starts a timer in the visible phase; off drops the timer,
// forces the caption visible and repaints.
void TZKTBaseLabel::SetFlag(int index, bool value) {
  index &= 3;
  if (flags_[index] == value) return;
  flags_[index] = value;
  switch (index) {
    case 0: DoAutoSize(); break;
    case 1:
    case 2: DoChange(); break;
    case 3:
      if (value) {
        // The flag is already stored as on, but at design time no timer runs.
        if (ComponentState().Contains(csDesigning)) return;
        timer_ = std::make_unique<TZKTTimer>(static_cast<TZKTTimerInterval>(intervals_[0]), true, Enabled(),
                                             [this](TObject* sender) { Blink(sender); });
      } else {
        timer_.reset();
        shown_ = true;
        DoChange();
      }
      break;
  }
}

// Masking maps the index to 0 or 1. Values outside 1..65535 are ignored. A running timer is
// retimed only when the changed interval belongs to the current phase: index 0 while shown, index
// 1 while hidden.
void TZKTBaseLabel::SetTwinkleInterval(int index, int value) {
  index &= 1;
  if (value < 1 || value > 0xFFFF) return;
  intervals_[index] = value;
  if (timer_ && (index == 0) == shown_) timer_->SetInterval(static_cast<TZKTTimerInterval>(value));
}

void TZKTBaseLabel::SetTwinkleColor(TColor v) {
  // clNone is held as kZKTBlinkNone, and TwinkleColor turns it back. Only the hidden phase uses
  // this colour, so a repaint is needed only then.
  blinkColor_ = v == clNone ? kZKTBlinkNone : v;
  if (!shown_) DoChange();
}

void TZKTBaseLabel::Blink(TObject*) {
  // Flips the phase and gives the timer the next phase's interval. For example, after hiding, the
  // timer waits TwinkleInVisible milliseconds. Painting is skipped while the label is invisible.
  shown_ = !shown_;
  if (timer_) timer_->SetInterval(static_cast<TZKTTimerInterval>(intervals_[shown_ ? 0 : 1]));
  if (Visible()) DoChange();
}

void TZKTBaseLabel::SetAlignment(TZKTAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  DoChange();
}

void TZKTBaseLabel::SetOptions(TZKTLabelOptions v) {
  if (v == options_) return;
  options_ = v;
  DoChange();
}

void TZKTBaseLabel::SetFontSmoothing(bool v) {
  if (v == fontSmoothing_) return;
  fontSmoothing_ = v;
  ApplyFontSmoothing();
  DoChange();
}

void TZKTBaseLabel::ApplyFontSmoothing() {
  LOGFONTW lf = Font().LogFont();
  const BYTE quality = fontSmoothing_ ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
  // The early return means that when the quality already matches, the font is not set again. This
  // keeps the CM_FONTCHANGED path from writing the font a second time.
  if (lf.lfQuality == quality) return;
  lf.lfQuality = quality;
  Font().SetLogFont(lf);
}

void TZKTBaseLabel::SetFocusControl(TWinControl* control) {
  if (control == focusControl_) return;
  // The free notification makes Notification clear `focusControl_` when the control is destroyed,
  // so no dangling pointer remains.
  if (focusControl_ != nullptr) focusControl_->RemoveFreeNotification(this);
  focusControl_ = control;
  if (focusControl_ != nullptr) focusControl_->FreeNotification(this);
}

void TZKTBaseLabel::Notification(TComponent* component, TOperation operation) {
  TZKTBaseGraphicControl::Notification(component, operation);
  if (operation == opRemove && component != nullptr && component == static_cast<TComponent*>(focusControl_))
    focusControl_ = nullptr;
}

void TZKTBaseLabel::FontChanged(TObject* sender) {
  // Only a change of the label's own font drops ParentFont.
  if (sender == &Font()) SetParentFont(false);
  Canvas().Font().Assign(&Font());
  DoChange();
}

void TZKTBaseLabel::DoChange() {
  // Re-sizes before the base repaints, so painting sees the new bounds.
  DoAutoSize();
  TZKTBaseGraphicControl::DoChange();
}

unsigned TZKTBaseLabel::TextFlags() const {
  // For example, with MultiLine off and ShowAccelChar on, the flags are the alignment's plus
  // DT_WORDBREAK, DT_EXPANDTABS and DT_SINGLELINE.
  unsigned flags = ZKTAlignmentTextFlags(alignment_) | DT_WORDBREAK | DT_EXPANDTABS;
  if (options_.Contains(loPathEllipsis)) flags |= DT_PATH_ELLIPSIS;
  if (options_.Contains(loEndEllipsis)) flags |= DT_END_ELLIPSIS;
  if (options_.Contains(loEditControl)) flags |= DT_EDITCONTROL;
  if (!MultiLine()) flags |= DT_SINGLELINE;
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  return flags;
}

void TZKTBaseLabel::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      if (ShowAccelChar() && focusControl_ != nullptr && Enabled() &&
          IsAccel(static_cast<char32_t>(message.WParam), Caption())) {
        if (focusControl_->CanFocus()) focusControl_->SetFocus();
        message.Result = 1;
      }
      return;
    case CM_FONTCHANGED:
      TZKTBaseGraphicControl::WndProc(message);
      ApplyFontSmoothing();
      FontChanged(&Font());
      return;
    case CM_TEXTCHANGED:
      // The base DoChange is called directly because DoAutoSize has already run, and the override
      // would size a second time.
      TZKTBaseGraphicControl::WndProc(message);
      DoAutoSize();
      TZKTBaseGraphicControl::DoChange();
      return;
    default: TZKTBaseGraphicControl::WndProc(message);
  }
}

namespace {

// A canvas to measure on: a graphic control's own has a DC only while it paints.
TCanvas& MeasuringCanvas(TFont& font) {
  // One 1×1 bitmap is shared by every label. It is created on first use, and each call re-assigns
  // the font.
  static TBitmap scratch;
  if (scratch.Empty()) scratch.SetSize(1, 1);
  scratch.Canvas().Font().Assign(&font);
  return scratch.Canvas();
}

}  // namespace

TRect TZKTBaseLabel::MeasureCaption(const TZKT3DCaption* fx) {
  std::string text;
  GetLabelText(text);
  // The width is fixed at the label's current width, so DT_WORDBREAK wraps there. DT_CALCRECT then
  // fills in the bottom.
  TRect measured{0, 0, Width(), 0};
  ZKTDrawText(MeasuringCanvas(Font()), Utf8ToWide(text), measured, TextFlags() | DT_CALCRECT, 0, fx);
  return measured;
}

bool TZKTBaseLabel::FontIsTrueType() { return ZKTIsTrueTypeFont(MeasuringCanvas(Font())); }

// No sizing happens while loading; Loaded does it. None happens when Align gives the parent
// control of the size.
bool TZKTBaseLabel::CanAutoSize() const { return AutoSize() && !IsLoading() && Align() == alNone; }

void TZKTBaseLabel::FitTo(const TRect& content, int extraWidth, int extraHeight) {
  auto* bar = dynamic_cast<TZKTCustomStatusBar*>(Parent());
  // A status bar parent adds its text offset to the width. SetBounds runs only when the size
  // differs.
  const int w = content.right - content.left + extraWidth + (bar ? bar->TextOffset() : 0);
  const int h = content.bottom - content.top + extraHeight;
  if (w != Width() || h != Height()) SetBounds(TGraphicControl::Left(), TGraphicControl::Top(), w, h);
}

void TZKTBaseLabel::Loaded() {
  TZKTBaseGraphicControl::Loaded();
  DoAutoSize();
}

// ---- TZKTCustomLabel ----

TZKTCustomLabel::TZKTCustomLabel(TComponent* owner)
    : TZKTBaseLabel(owner), bevel_(std::make_unique<TZKTBevel>()), fontFX_(std::make_unique<TZKTFxCaption>()) {
  // Bevel changes repaint the label. Effect changes go through FontChanged so the TrueType check
  // runs.
  bevel_->OnChange = [this](TObject*) { DoChange(); };
  fontFX_->OnChange = [this](TObject* sender) { FontChanged(sender); };
}

TZKTCustomLabel::~TZKTCustomLabel() {
  // Clears the callbacks so changes raised while the members are destroyed do not call into a
  // label that is being torn down.
  bevel_->OnChange = nullptr;
  fontFX_->OnChange = nullptr;
}

void TZKTCustomLabel::FontChanged(TObject* sender) {
  Canvas().Font().Assign(&Font());
  // A rotated caption needs a TrueType face.
  if (fontFX_->Angle() != 0 && !FontIsTrueType()) {
    if (sender == &Font())
      fontFX_->SetAngle(0);
    else if (sender == fontFX_.get())
      Font().SetName("Arial");
  }
  TZKTBaseLabel::FontChanged(sender);
}

int TZKTCustomLabel::StatusBarOffset() const {
  auto* bar = dynamic_cast<TZKTCustomStatusBar*>(Parent());
  return bar ? bar->TextOffset() : 0;
}

void TZKTCustomLabel::DoAutoSize() {
  if (!CanAutoSize()) return;
  const TRect outer = {0, 0, 1000, 1000};
  // Applying the bevel's ClientRect to a 1000×1000 rectangle measures its borders. For example, a
  // 2-pixel bevel gives inner {2,2,998,998}, so the extra width is (1000−998)+2 = 4.
  const TRect inner = bevel_->ClientRect(outer);
  FitTo(MeasureCaption(fontFX_.get()), (outer.right - inner.right) + inner.left,
        (outer.bottom - inner.bottom) + inner.top);
}

void TZKTCustomLabel::Paint() {
  // `painting_` stops a repaint that starts during painting.
  if (painting_ || IsLoading()) return;
  if (IsEmpty()) {
    if (ComponentState().Contains(csDesigning)) DrawDesignFrame();
    return;
  }
  painting_ = true;
  TCanvas& canvas = Canvas();
  if (!Transparent()) FillWithColor();
  const TRect client = ClientRect();
  // Order matters: colour first, then the fill inside the bevel, then the bevel, which returns the
  // text rectangle.
  PaintFill(bevel_->ClientRect(client));
  const bool clearBorder = Transparent() || bevel_->BorderColor() == Color();
  TRect textRect = bevel_->Paint(canvas, client, clearBorder ? kZKTBevelNoBorderFill : 0);
  textRect.left += StatusBarOffset();
  std::string text;
  GetLabelText(text);
  const TColor blink = TwinkleColor();
  if (CaptionShown() || blink != clNone) {
    canvas.Font().Assign(&Font());
    // In the hidden phase, the caption is drawn in the blink colour instead of being left out.
    if (!CaptionShown()) canvas.Font().SetColor(blink);
    canvas.Brush().SetStyle(bsClear);
    ZKTDraw3DText(canvas, Utf8ToWide(text), fontFX_.get(), nullptr, Enabled() ? kZKTTextEnabled : 0, TextFlags(),
                  textRect);
  }
  painting_ = false;
}

// ---- TZKTCustomLabelFill ----

TZKTCustomLabelFill::TZKTCustomLabelFill(TComponent* owner)
    : TZKTCustomLabel(owner), fillObject_(std::make_unique<TZKTFillObject>()) {
  fillObject_->OnChange = [this](TObject*) { DoChange(); };
}

TZKTCustomLabelFill::~TZKTCustomLabelFill() { fillObject_->OnChange = nullptr; }

void TZKTCustomLabelFill::SetBrushBackColor(TColor v) {
  if (v == brushBackColor_) return;
  brushBackColor_ = v;
  DoChange();
}

void TZKTCustomLabelFill::ImageListChange(int) {
  // The picture (ListIndex, ImageIndex) of the image list becomes the fill's bitmap.
  ZKTTakeListPicture(ImageList(), ListIndex(), ImageIndex(), *fillObject_);
  DoChange();
}

void TZKTCustomLabelFill::PaintFill(const TRect& rect) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0 || fillObject_->Style() == sfNone) return;
  TBitmap picture;
  picture.SetSize(w, h);
  // What lies behind shows where the fill leaves gaps.
  picture.Canvas().CopyRect({0, 0, w, h}, Canvas(), rect);
  fillObject_->Fill(picture.Canvas(), {0, 0, w, h}, brushBackColor_);
  Canvas().CopyRect(rect, picture.Canvas(), {0, 0, w, h});
}

// ---- TZKTCustomSimpleLabel ----

namespace {

TZKTShellOpen& ShellOpen() {
  // The default opener hands the target to ShellExecuteA. ZKTSetShellOpen replaces it, and an
  // empty function makes every open count as a failure.
  static TZKTShellOpen open = [](const std::string& target) {
    return ShellExecuteA(nullptr, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  };
  return open;
}

// Only spaces and tabs count as blank, and the empty string is blank too.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

void ZKTSetShellOpen(TZKTShellOpen open) { ShellOpen() = std::move(open); }

TZKTCustomSimpleLabel::TZKTCustomSimpleLabel(TComponent* owner)
    : TZKTBaseLabel(owner), font3D_(std::make_unique<TZKT3DCaption>()) {
  font3D_->OnChange = [this](TObject*) { DoChange(); };
}

TZKTCustomSimpleLabel::~TZKTCustomSimpleLabel() { font3D_->OnChange = nullptr; }

void TZKTCustomSimpleLabel::ApplyLinkLook() {
  if (!ComponentState().Contains(csDesigning)) SetCursor(crHandPoint);
  Font().SetColor(inActiveColor_);
  if (jumpUnderline_) {
    TFontStyles style = Font().Style();
    style.Include(fsUnderline);
    Font().SetStyle(style);
  }
}

void TZKTCustomSimpleLabel::SetJumpMode(TZKTJumpModes v) {
  jumpMode_ = v;
  // While loading, only the mode is stored; Loaded applies the look. jmNone resets the font to
  // black and removes the underline only when JumpUnderline is on.
  if (IsLoading()) return;
  if (v == jmNone) {
    if (!ComponentState().Contains(csDesigning)) SetCursor(crDefault);
    Font().SetColor(clBlack);
    if (jumpUnderline_) {
      TFontStyles style = Font().Style();
      style.Exclude(fsUnderline);
      Font().SetStyle(style);
    }
  } else {
    ApplyLinkLook();
  }
}

void TZKTCustomSimpleLabel::SetInActiveColor(TColor v) {
  inActiveColor_ = v;
  // `useAsJump_` is set only from the streamed "UseAsJump" value.
  if (useAsJump_) Font().SetColor(v);
}

void TZKTCustomSimpleLabel::SetJumpUnderline(bool v) {
  jumpUnderline_ = v;
  if (useAsJump_ && v) {
    TFontStyles style = Font().Style();
    style.Include(fsUnderline);
    Font().SetStyle(style);
  }
}

void TZKTCustomSimpleLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // In any jump mode, each left press is counted and shows ActiveColor.
  if (button == mbLeft && jumpMode_ != jmNone) {
    ++clicks_;
    Font().SetColor(activeColor_);
  }
  TZKTBaseLabel::MouseDown(button, shift, x, y);
}

void TZKTCustomSimpleLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Only labels streamed with UseAsJump return to InActiveColor on release.
  if (button == mbLeft && useAsJump_) Font().SetColor(inActiveColor_);
  TZKTBaseLabel::MouseUp(button, shift, x, y);
}

void TZKTCustomSimpleLabel::Click() {
  if (jumpMode_ == jmInternet || jumpMode_ == jmApplication) {
    std::string target = Blank(Jump) ? Caption() : Jump;
    if (jumpMode_ == jmInternet && Blank(Jump) && target.find('@') != std::string::npos) target = "mailto:" + target;
    const std::intptr_t result = ShellOpen() ? ShellOpen()(target) : 0;
    // A shell result of 32 or less, or 0 when no opener is set, turns an internet link into a
    // disabled, plain label.
    if (jumpMode_ == jmInternet && result < 33) {
      SetJumpMode(jmNone);
      SetEnabled(false);
    }
    return;
  }
  TZKTBaseLabel::Click();
}

void TZKTCustomSimpleLabel::Loaded() {
  TZKTBaseLabel::Loaded();
  // A streamed UseAsJump overrides the stored mode with jmInternet. SetJumpMode then applies the
  // look that was deferred during loading.
  if (useAsJump_) jumpMode_ = jmInternet;
  SetJumpMode(jumpMode_);
}

void TZKTCustomSimpleLabel::DefineProperties(TFiler& filer) {
  TZKTBaseLabel::DefineProperties(filer);
  // "UseAsJump" is only read from the stream. With no writer it is never written back.
  filer.DefineProperty(
      "UseAsJump", [this](TReader& reader) { useAsJump_ = reader.ReadBoolean(); }, nullptr, false);
}

void TZKTCustomSimpleLabel::DoAutoSize() {
  if (!CanAutoSize()) return;
  FitTo(MeasureCaption(font3D_.get()), 0, 0);
}

void TZKTCustomSimpleLabel::Paint() {
  if (IsLoading()) return;
  if (IsEmpty()) {
    if (ComponentState().Contains(csDesigning)) DrawDesignFrame();
    return;
  }
  TCanvas& canvas = Canvas();
  if (!Transparent()) FillWithColor();
  const TColor blink = TwinkleColor();
  if (!CaptionShown() && blink == clNone) return;
  std::string text;
  GetLabelText(text);
  canvas.Font().Assign(&Font());
  if (!CaptionShown()) canvas.Font().SetColor(blink);
  canvas.Brush().SetStyle(bsClear);
  ZKTDraw3DText(canvas, Utf8ToWide(text), font3D_.get(), nullptr, Enabled() ? kZKTTextEnabled : 0, TextFlags(),
                ClientRect());
}

// Names are listed in the enumerations' order, because GetEnumName and GetEnumValue map names to
// values by position. The store also relies on this.
QF_REGISTER_ENUM(TZKTLabelOption, "loPathEllipsis", "loEndEllipsis", "loEditControl");
QF_REGISTER_ENUM(TZKTJumpModes, "jmInternet", "jmApplication", "jmNone", "jmCustom");

// The properties registered here are what WriteObject and ReadObject walk for labels.
QF_REGISTER_CLASS(TZKTBaseLabel, TZKTBaseGraphicControl) {
  using C = TZKTBaseLabel;
  t.Enum("Alignment", &C::Alignment, &C::SetAlignment).Default(agTopLeft);
  t.Bool("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  t.Bool("FontSmoothing", &C::FontSmoothing, &C::SetFontSmoothing).Default(false);
  t.Reference("FocusControl", &C::FocusControl, &C::SetFocusControl);
  t.Bool("MultiLine", &C::MultiLine, &C::SetMultiLine).Default(false);
  t.Set("Options", &C::Options, &C::SetOptions);
  t.Bool("ShowAccelChar", &C::ShowAccelChar, &C::SetShowAccelChar).Default(true);
  t.Bool("Twinkle", &C::Twinkle, &C::SetTwinkle).Default(false);
  t.Color("TwinkleColor", &C::TwinkleColor, &C::SetTwinkleColor).Default(clNone);
  t.Int("TwinkleVisible", &C::TwinkleVisible, &C::SetTwinkleVisible).Default(700);
  t.Int("TwinkleInVisible", &C::TwinkleInVisible, &C::SetTwinkleInVisible).Default(700);
}

QF_REGISTER_CLASS(TZKTCustomLabel, TZKTBaseLabel) {
  // Object properties are stored under "Bevel." and "FontFX." prefixed keys.
  t.Object("Bevel", [](TZKTCustomLabel& l) -> TPersistent* { return &l.Bevel(); });
  t.Object("FontFX", [](TZKTCustomLabel& l) -> TPersistent* { return &l.FontFX(); });
}

QF_REGISTER_CLASS(TZKTCustomLabelFill, TZKTCustomLabel) {
  using C = TZKTCustomLabelFill;
  t.Color("BrushBackColor", &C::BrushBackColor, &C::SetBrushBackColor).Default(clWhite);
  // The fill object's properties are stored under "FillObject." keys.
  t.Object("FillObject", [](C& l) -> TPersistent* { return &l.FillObject(); });
}

QF_REGISTER_CLASS(TZKTLabelFill, TZKTCustomLabelFill) {}

QF_REGISTER_CLASS(TZKTCustomSimpleLabel, TZKTBaseLabel) {
  using C = TZKTCustomSimpleLabel;
  t.Color("ActiveColor", &C::ActiveColor, &C::SetActiveColor).Default(clRed);
  // The 3D caption's settings are stored under "Font3D." keys.
  t.Object("Font3D", [](C& l) -> TPersistent* { return &l.Font3D(); });
  t.Color("InActiveColor", &C::InActiveColor, &C::SetInActiveColor).Default(clBlue);
  t.String("Jump", &C::Jump);
  t.Bool("JumpUnderline", &C::JumpUnderline, &C::SetJumpUnderline).Default(true);
  t.Enum("JumpMode", &C::JumpMode, &C::SetJumpMode).Default(jmNone);
}

QF_REGISTER_CLASS(TZKTSimpleLabel, TZKTCustomSimpleLabel) {}
