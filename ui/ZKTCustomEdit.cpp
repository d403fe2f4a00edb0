#include "ui/ZKTCustomEdit.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTUtils.h"

using namespace qf;

QF_REGISTER_CLASS(TZKTCustomEdit, TZKTBaseEdit) {
  using C = TZKTCustomEdit;
  t.Int("MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
  t.Bool("HideSelection", &C::HideSelection, &C::SetHideSelection).Default(true);
  t.Bool("AutoSelect", &C::AutoSelect, &C::SetAutoSelect).Default(false);
  t.Bool("OEMConvert", &C::OEMConvert, &C::SetOEMConvert).Default(false);
  t.Enum("CharCase", &C::CharCase, &C::SetCharCase).Default(ecNormal);
  t.Object("Font3D", [](C& e) -> TPersistent* { return &e.Font3D(); });
  t.Bool("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
  t.String("PasswordChar", &C::PasswordCharText, &C::SetPasswordCharText);
  t.Enum("Alignment", &C::Alignment, &C::SetAlignment).Default(taLeftJustify);
}

QF_REGISTER_CLASS(TZKTCustomBrowseEdit, TZKTCustomEdit) {
  using C = TZKTCustomBrowseEdit;
  t.Int("CustomButtonWidth", &C::CustomButtonWidth, &C::SetCustomButtonWidth).Default(18);
  t.Bool("CustomButtonParentCtlXP", &C::CustomButtonParentCtlXP, &C::SetCustomButtonParentCtlXP).Default(false);
  t.Event("OnBeforeBrowse", &C::OnBeforeBrowse);
  t.Event("OnDlgChange", &C::OnDlgChange);
  t.Event("OnBrowse", &C::OnBrowse);
}

TZKTCustomEdit::TZKTCustomEdit(TComponent* owner) : TZKTBaseEdit(owner), font3D_(std::make_unique<TZKT3DCaption>()) {
  font3D_->OnChange = [this](TObject* sender) { SettingsChanged(sender); };
}

TZKTCustomEdit::~TZKTCustomEdit() { font3D_->OnChange = nullptr; }

// ---- embedded buttons ----

int TZKTCustomEdit::AddCustomButton(TZKTOnCustomBtnClick onClick) {
  buttons_.push_back({std::move(onClick)});
  ButtonsChanged();
  return CustomButtonCount() - 1;
}

void TZKTCustomEdit::ClickCustomButton(int index) {
  if (index < 0 || index >= CustomButtonCount()) return;
  if (buttons_[index].OnClick) buttons_[index].OnClick(this, index);
  CustomButtonClick(nullptr, index);
}

void TZKTCustomEdit::CustomButtonClick(TZKTSpeedButton* button, int index) {
  if (OnCustomButtonClick) OnCustomButtonClick(this, button, index);
}

void TZKTCustomEdit::ButtonsChanged() {
  UpdateTextRect();
  if (RedrawAllowed() && HandleAllocated()) Invalidate();
}

void TZKTCustomEdit::SetCustomButtonsStyle(TZKTUserButtonStyle v) {
  if (v == buttonsStyle_) return;
  buttonsStyle_ = v;
  ButtonsChanged();
}

void TZKTCustomEdit::SetCustomButtonWidth(int v) {
  v = std::clamp(v, 0, 1000);
  if (v == buttonWidth_) return;
  buttonWidth_ = v;
  ButtonsChanged();
}

int TZKTCustomEdit::ButtonWidth() const {
  if (buttonWidth_ > 0) return buttonWidth_;
  // A combo-style button is as wide as a scroll bar, like a combo box's arrow.
  return buttonsStyle_ == ubsCombo ? GetSystemMetrics(SM_CXVSCROLL) : 18;
}

TRect TZKTCustomEdit::ButtonArea() {
  TRect inner = ClientRect();
  if (GetFaceBevel() != nullptr && GetFaceBevel()->Mode() != bmWindows) inner = GetFaceBevel()->ClientRect(inner);
  return inner;
}

int TZKTCustomEdit::ReservedRight() {
  const TRect inner = ButtonArea();
  const int width = std::max(0, inner.right - inner.left);
  return std::min(width, CustomButtonCount() * ButtonWidth());
}

TRect TZKTCustomEdit::CustomButtonRect(int index) {
  if (index < 0 || index >= CustomButtonCount()) return {};
  const TRect inner = ButtonArea();
  const int right = inner.right - index * ButtonWidth();
  return {std::max(inner.left, right - ButtonWidth()), inner.top, std::max(inner.left, right), inner.bottom};
}

int TZKTCustomEdit::ButtonAt(int x, int y) {
  for (int i = 0; i < CustomButtonCount(); ++i) {
    const TRect r = CustomButtonRect(i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

void TZKTCustomEdit::PaintExtras(TCanvas& canvas) {
  for (int i = 0; i < CustomButtonCount(); ++i) {
    TRect r = CustomButtonRect(i);
    if (r.right <= r.left) continue;
    const int state = pressed_ == i ? 3 : 1;
    ZKTDrawUserButtonFrame(canvas, false, r, clBtnFace, buttonsStyle_ == ubsWin40 ? 0x04 : 0, state, buttonsStyle_);
    // Three dots: the usual mark of a button that opens a chooser.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2 + 2;
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Enabled() ? clBtnText : clGrayText);
    for (int dot = -1; dot <= 1; ++dot) canvas.FillRect({cx + dot * 3 - 1, cy - 1, cx + dot * 3 + 1, cy + 1});
  }
}

void TZKTCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const int hit = button == mbLeft ? ButtonAt(x, y) : -1;
  if (hit < 0) {
    TZKTBaseEdit::MouseDown(button, shift, x, y);
    return;
  }
  pressed_ = hit;
  if (HandleAllocated()) Invalidate();
}

void TZKTCustomEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (pressed_ < 0) {
    TZKTBaseEdit::MouseUp(button, shift, x, y);
    return;
  }
  const int pressed = pressed_;
  pressed_ = -1;
  if (HandleAllocated()) Invalidate();
  if (button == mbLeft && ButtonAt(x, y) == pressed) ClickCustomButton(pressed);
}

// ---- text ----

void TZKTCustomEdit::SetPasswordChar(char16_t v) {
  if (v == passwordChar_) return;
  passwordChar_ = v;
  if (HandleAllocated()) Invalidate();
}

std::string TZKTCustomEdit::PasswordCharText() const {
  return passwordChar_ == 0 ? std::string() : WideToUtf8(std::u16string(1, passwordChar_));
}

void TZKTCustomEdit::SetPasswordCharText(const std::string& v) {
  const std::u16string wide = Utf8ToWide(v);
  SetPasswordChar(wide.empty() ? 0 : wide.front());
}

std::u16string TZKTCustomEdit::DisplayText() {
  if (passwordChar_ == 0) return TZKTBaseEdit::DisplayText();
  return std::u16string(WideText().size(), passwordChar_);
}

const TZKT3DCaption* TZKTCustomEdit::TextFX() { return font3D_.get(); }

void TZKTCustomEdit::SetAlignment(TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  if (HandleAllocated()) Invalidate();
}

int TZKTCustomEdit::TextOrigin(int width) {
  const TRect area = TextRect();
  int origin = area.left;
  if (alignment_ == taRightJustify) origin = area.right - width;
  if (alignment_ == taCenter) origin = area.left + (area.right - area.left - width) / 2;
  // The raised and sunken effects draw up and left of the text as well.
  const TZKTThreeDStyle style = font3D_->Style();
  if (style != tdNone) origin += std::max(font3D_->LightDepth(), font3D_->ShadowDepth());
  return origin;
}

void TZKTCustomEdit::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  AdjustHeight();
}

void TZKTCustomEdit::AdjustHeight() {
  if (IsLoading()) return;
  const int text = GetTextHeight(u"Qp") * 5 / 4;
  TZKTBevel* bevel = GetFaceBevel();
  if (bevel != nullptr && bevel->Mode() == bmWindows) {
    SetBounds(Left(), Top(), Width(), text + 5);
  } else if (autoSize_) {
    const TRect inner = bevel != nullptr ? bevel->ClientRect(ClientRect()) : ClientRect();
    SetBounds(Left(), Top(), Width(), text + 2 * inner.left);
  }
}

void TZKTCustomEdit::SettingsChanged(TObject* sender) {
  TZKTBaseEdit::SettingsChanged(sender);
  if (sender == font3D_.get() && autoSize_) AdjustHeight();
}

void TZKTCustomEdit::Loaded() {
  TZKTBaseEdit::Loaded();
  if (autoSize_) AdjustHeight();
}

void TZKTCustomEdit::DefineProperties(TFiler& filer) {
  TZKTBaseEdit::DefineProperties(filer);
  // The style is read by name, old names included; forms of older versions
  // call it "CustomButtonStyle".
  auto read = [this](TReader& reader) {
    TZKTUserButtonStyle style = buttonsStyle_;
    bool ctlXP = false;
    ZKTReadUserButtonStyle(reader, style, ctlXP);
    SetCustomButtonsStyle(style);
  };
  filer.DefineProperty(
      "CustomButtonsStyle", read, [this](TWriter& writer) { writer.WriteIdent(ZKTUserButtonStyleName(buttonsStyle_)); },
      buttonsStyle_ != ubsIntegrated);
  filer.DefineProperty("CustomButtonStyle", read, nullptr, false);
}

// ---- browse edit ----

TZKTCustomBrowseEdit::TZKTCustomBrowseEdit(TComponent* owner) : TZKTCustomEdit(owner) {
  SetCustomButtonWidth(18);
  AddCustomButton([this](TObject*, int) {
    Browse();
    if (OnBrowse) OnBrowse(this);
  });
}
