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
  t.Enum("Alignment", &C::Alignment, &C::SetAlignment).Default(qf::taLeftJustify);
  t.Object("CustomButtons", [](C& e) -> TPersistent* { return &e.CustomButtons(); });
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
  buttons_ = std::make_unique<TZKTSpecialButtons>(this);
}

TZKTCustomEdit::~TZKTCustomEdit() {
  font3D_->OnChange = nullptr;
  // The buttons go while the edit can still hear of it.
  buttons_.reset();
}

// ---- embedded buttons ----

void TZKTCustomEdit::ClickCustomButton(int index) {
  if (index < 0 || index >= CustomButtonCount()) return;
  buttons_->Items(index)->Click();
}

void TZKTCustomEdit::CustomButtonClick(TZKTSpecialButton* button, int index) {
  if (OnCustomButtonClick) OnCustomButtonClick(this, button, index);
}

void TZKTCustomEdit::ButtonsChanged() {
  // The collection also reports while it is being made or taken apart.
  if (!buttons_) return;
  LayoutButtons();
  if (RedrawAllowed() && HandleAllocated()) Invalidate();
}

void TZKTCustomEdit::LayoutButtons() {
  for (int i = 0; i < CustomButtonCount(); ++i) {
    TZKTSpeedButton* button = buttons_->Items(i)->SpeedButton();
    if (button == nullptr) continue;
    button->SetButtonStyle(buttonsStyle_);
    const TRect r = CustomButtonRect(i);
    button->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  UpdateTextRect();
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

void TZKTCustomEdit::Resize() {
  TZKTBaseEdit::Resize();
  LayoutButtons();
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

void TZKTCustomEdit::SetAlignment(qf::TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  if (HandleAllocated()) Invalidate();
}

int TZKTCustomEdit::TextOrigin(int width) {
  const TRect area = TextRect();
  int origin = area.left;
  if (alignment_ == qf::taRightJustify) origin = area.right - width;
  if (alignment_ == qf::taCenter) origin = area.left + (area.right - area.left - width) / 2;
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
  if (IsLoading() || !autoSize_) return;
  const int text = GetTextHeight(u"Qp") * 5 / 4;
  TZKTBevel* bevel = GetFaceBevel();
  if (bevel != nullptr && bevel->Mode() == bmWindows) {
    SetBounds(Left(), Top(), Width(), text + 5);
  } else {
    const TRect inner = bevel != nullptr ? bevel->ClientRect(ClientRect()) : ClientRect();
    SetBounds(Left(), Top(), Width(), text + 2 * inner.left);
  }
}

void TZKTCustomEdit::SettingsChanged(TObject* sender) {
  TZKTBaseEdit::SettingsChanged(sender);
  if (sender == GetFaceBevel()) LayoutButtons();
  if (sender == font3D_.get() && autoSize_) AdjustHeight();
}

void TZKTCustomEdit::Loaded() {
  TZKTBaseEdit::Loaded();
  LayoutButtons();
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
  TZKTSpecialButton* button = CustomButtons().Add();
  button->SetCtlXP(false);
  button->SetCaption("...");
  button->OnClick = [this](TObject*, int) {
    Browse();
    if (OnBrowse) OnBrowse(this);
  };
}
