/*
 * Implements an edit that keeps a collection of embedded buttons at the right end of its text
 * area. It also provides a password character, alignment, automatic height, a 3D text effect,
 * completion against a linked word list, and a browse edit built on top. Button changes, resizes,
 * bevel changes and the end of loading all lead to LayoutButtons, which places each speed button
 * and then refreshes the text rectangle. Typed changes reach UpdateAutoComplete through
 * DoTextChangedAt, and picks from the drop-down return through PickAutoComplete. The completing_
 * flag stops the edit's own replacements from starting a new lookup.
 */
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
  t.Enum("CharCase", &C::CharCase, &C::SetCharCase).Default(ecNormal);
  t.Object("Font3D", [](C& e) -> TPersistent* { return &e.Font3D(); });
  t.Bool("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
  // The password character is streamed as UTF-8 text rather than as a raw UTF-16 unit.
  t.String("PasswordChar", &C::PasswordCharText, &C::SetPasswordCharText);
  t.Enum("Alignment", &C::Alignment, &C::SetAlignment).Default(qf::taLeftJustify);
  t.Object("CustomButtons", [](C& e) -> TPersistent* { return &e.CustomButtons(); });
  t.Reference("AutoComplete", &C::AutoComplete, &C::SetAutoComplete);
}

QF_REGISTER_CLASS(TZKTCustomBrowseEdit, TZKTCustomEdit) {
  using C = TZKTCustomBrowseEdit;
  t.Int("CustomButtonWidth", &C::CustomButtonWidth, &C::SetCustomButtonWidth).Default(18);
  t.Bool("CustomButtonParentCtlXP", &C::CustomButtonParentCtlXP, &C::SetCustomButtonParentCtlXP).Default(false);
  t.Event("OnBeforeBrowse", &C::OnBeforeBrowse);
  t.Event("OnDlgChange", &C::OnDlgChange);
  t.Event("OnBrowse", &C::OnBrowse);
}

// font3D_ is made in the initializer so its change hook can be set at once. Until buttons_ exists,
// CustomButtonCount reports 0 and ButtonsChanged returns early.
TZKTCustomEdit::TZKTCustomEdit(TComponent* owner) : TZKTBaseEdit(owner), font3D_(std::make_unique<TZKT3DCaption>()) {
  font3D_->OnChange = [this](TObject* sender) { SettingsChanged(sender); };
  buttons_ = std::make_unique<TZKTSpecialButtons>(this);
}

// The 3D caption's hook is detached first, so a change fired during teardown cannot call back into
// a half-destroyed edit. Clearing the completion link also drops the free notification registered
// on the list.
TZKTCustomEdit::~TZKTCustomEdit() {
  font3D_->OnChange = nullptr;
  SetAutoComplete(nullptr);
  dropDown_.reset();
  // The buttons go while the edit can still hear of it.
  buttons_.reset();
}

// ---- embedded buttons ----

void TZKTCustomEdit::ClickCustomButton(int index) {
  // Out-of-range indices, including any index while there are no buttons, do nothing.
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
  // Repainting needs a window handle and is skipped while redraws are suspended.
  if (RedrawAllowed() && HandleAllocated()) Invalidate();
}

// Items that have no speed button are skipped. UpdateTextRect runs last so the text area shrinks
// by ReservedRight for the new layout.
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
  // The width is clamped to 0..1000; 0 falls back to the style's own width in ButtonWidth.
  v = std::clamp(v, 0, 1000);
  if (v == buttonWidth_) return;
  buttonWidth_ = v;
  ButtonsChanged();
}

// An explicit width wins. Otherwise combo-style buttons take the system scroll-bar width and every
// other style takes 18.
int TZKTCustomEdit::ButtonWidth() const {
  if (buttonWidth_ > 0) return buttonWidth_;
  // A combo-style button is as wide as a scroll bar, like a combo box's arrow.
  return buttonsStyle_ == ubsCombo ? GetSystemMetrics(SM_CXVSCROLL) : 18;
}

TRect TZKTCustomEdit::ButtonArea() {
  TRect inner = ClientRect();
  // A bmWindows bevel is drawn as the window's own border, so only other bevel modes shrink the
  // button area.
  if (GetFaceBevel() != nullptr && GetFaceBevel()->Mode() != bmWindows) inner = GetFaceBevel()->ClientRect(inner);
  return inner;
}

int TZKTCustomEdit::ReservedRight() {
  const TRect inner = ButtonArea();
  const int width = std::max(0, inner.right - inner.left);
  // The reserve is capped at the area's width and never goes below 0. For example, 3 buttons of 18
  // in an area 40 wide reserve 40, not 54.
  return std::min(width, CustomButtonCount() * ButtonWidth());
}

TRect TZKTCustomEdit::CustomButtonRect(int index) {
  if (index < 0 || index >= CustomButtonCount()) return {};
  const TRect inner = ButtonArea();
  // Button 0 is rightmost and each higher index sits one width further left; both edges are
  // clamped to inner.left. With inner 0..100 and width 18, index 1 spans 64..82, while index 6
  // gets right = -8 and collapses to the empty 0..0.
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
  // A password character of 0 means none and gives the empty string.
  return passwordChar_ == 0 ? std::string() : WideToUtf8(std::u16string(1, passwordChar_));
}

void TZKTCustomEdit::SetPasswordCharText(const std::string& v) {
  const std::u16string wide = Utf8ToWide(v);
  // Only the first UTF-16 unit is kept. An empty string turns the password character off.
  SetPasswordChar(wide.empty() ? 0 : wide.front());
}

std::u16string TZKTCustomEdit::DisplayText() {
  if (passwordChar_ == 0) return TZKTBaseEdit::DisplayText();
  // One mask character is shown per UTF-16 unit of the real text.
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
  // With area 10..110 and width 40, right alignment gives 70 and centring gives 10 + (100 - 40) /
  // 2 = 40, before the 3D offset.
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
  // During loading nothing happens; Loaded calls this again once all properties are in.
  if (IsLoading() || !autoSize_) return;
  // The height of "Qp" takes in both ascent and descent and is enlarged by a quarter in integer
  // maths. For example, 16 becomes 20, then 25 with the bmWindows margin of 5.
  const int text = GetTextHeight(u"Qp") * 5 / 4;
  TZKTBevel* bevel = GetFaceBevel();
  if (bevel != nullptr && bevel->Mode() == bmWindows) {
    SetBounds(Left(), Top(), Width(), text + 5);
  } else {
    const TRect inner = bevel != nullptr ? bevel->ClientRect(ClientRect()) : ClientRect();
    // The bevel's left inset counts as the frame thickness at top and bottom alike. For example,
    // an inset of 3 on a text height of 20 gives 26.
    SetBounds(Left(), Top(), Width(), text + 2 * inner.left);
  }
}

void TZKTCustomEdit::SettingsChanged(TObject* sender) {
  TZKTBaseEdit::SettingsChanged(sender);
  // A bevel change moves ButtonArea, so the buttons are placed again.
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
    // Reading starts from the current style; the CtlXP value read alongside is discarded.
    TZKTUserButtonStyle style = buttonsStyle_;
    bool ctlXP = false;
    ZKTReadUserButtonStyle(reader, style, ctlXP);
    SetCustomButtonsStyle(style);
  };
  // The style is written under the new name only when it differs from ubsIntegrated.
  filer.DefineProperty(
      "CustomButtonsStyle", read, [this](TWriter& writer) { writer.WriteIdent(ZKTUserButtonStyleName(buttonsStyle_)); },
      buttonsStyle_ != ubsIntegrated);
  // The old name has no writer, so it is only ever read.
  filer.DefineProperty("CustomButtonStyle", read, nullptr, false);
  // No OEM code page here: the value of old forms is read and has no effect.
  filer.DefineProperty(
      "OEMConvert", [](TReader& reader) { reader.ReadBoolean(); }, nullptr, false);
}

// ---- completion ----

void TZKTCustomEdit::SetAutoComplete(TZKTAutoCompleteList* list) {
  // The open drop-down is closed because it shows the old list's words. Free notifications are
  // swapped so that Notification hears when the new list is destroyed.
  if (list == autoComplete_) return;
  CloseAutoComplete();
  if (autoComplete_ != nullptr) autoComplete_->RemoveFreeNotification(this);
  autoComplete_ = list;
  if (autoComplete_ != nullptr) autoComplete_->FreeNotification(this);
}

void TZKTCustomEdit::Notification(TComponent* component, TOperation operation) {
  TZKTBaseEdit::Notification(component, operation);
  // Clears the pointer so the edit never uses a list that has already been freed.
  if (operation == opRemove && component == autoComplete_) {
    CloseAutoComplete();
    autoComplete_ = nullptr;
  }
}

TZKTAutoCompleteDropDown* TZKTCustomEdit::AutoCompleteDropDown() const {
  return dropDown_ != nullptr && dropDown_->IsOpen() ? dropDown_.get() : nullptr;
}

void TZKTCustomEdit::TextChanged() {
  // A text set by the program is no typing to complete.
  CloseAutoComplete();
  TZKTBaseEdit::TextChanged();
}

void TZKTCustomEdit::DoTextChangedAt(int pos) {
  // The base runs first so that CursorPos already reflects the edit. Changes the edit makes
  // itself, marked by completing_, do not trigger a lookup.
  TZKTBaseEdit::DoTextChangedAt(pos);
  // A change that leaves the cursor behind where it began inserted text.
  if (!completing_) UpdateAutoComplete(CursorPos() > pos);
}

void TZKTCustomEdit::UpdateAutoComplete(bool grew) {
  // A password edit offers nothing: the list would show what the stars hide.
  if (autoComplete_ == nullptr || !autoComplete_->Active() || !Focused() || IsLoading() || passwordChar_ != 0) {
    // Every case that offers nothing also hides a drop-down left open from earlier typing.
    CloseAutoComplete();
    return;
  }
  const std::u16string typed = WideText();
  // Matches are indices into the list's Items, in the list's own order.
  const std::vector<int> matches = autoComplete_->Matches(typed);
  const TStrings& items = autoComplete_->Items();
  // A single match that already equals the text, by the list's own comparison, has nothing left to
  // offer.
  if (matches.empty() ||
      (matches.size() == 1 && autoComplete_->SameText(Utf8ToWide(items.Strings(matches[0])), typed))) {
    CloseAutoComplete();
    return;
  }
  // Only typing at the end completes: a deletion must be able to take the
  // completed rest away.
  const std::u16string first = Utf8ToWide(items.Strings(matches[0]));
  // Inline completion needs typing that grew the text, no selection and a cursor at the end;
  // CursorPos counts from 1. For example, with typed "ab" (size 2) and the cursor at 3, a first
  // match of "abcd" inserts "cd".
  if (autoComplete_->InlineCompletion() && grew && SelLength() == 0 &&
      CursorPos() == static_cast<int>(typed.size()) + 1 && first.size() > typed.size()) {
    // The flag keeps the insertion's own change from re-entering UpdateAutoComplete.
    completing_ = true;
    ReplaceSelection(first.substr(typed.size()));
    completing_ = false;
    // The cursor stays behind what was typed, the rest selected, so that
    // typing on replaces it.
    Model().SetCursor(Model().Length() + 1);
    // The cursor first goes to the end. It then moves back to just after the typed text, with the
    // second argument true, which leaves the inserted rest selected.
    Model().MoveTo(static_cast<int>(typed.size()) + 1, true);
    CursorPosChanged();
    Invalidate();
  }
  std::vector<std::string> lines;
  lines.reserve(matches.size());
  // Rows hold the match texts themselves, so a pick index refers to the drop-down's items, not the
  // list's.
  for (int index : matches) lines.push_back(items.Strings(index));
  // The drop-down is made on first use, taking the edit's face font and routing picks back to the
  // edit.
  if (dropDown_ == nullptr) {
    dropDown_ = std::make_unique<TZKTAutoCompleteDropDown>(*this);
    dropDown_->Font().Assign(&GetFaceFont());
    dropDown_->OnPick = [this](int index) { PickAutoComplete(index); };
  }
  // The visible row count is capped by DropDownCount; for example, 12 matches with a count of 8
  // show 8 rows.
  dropDown_->Open(lines, std::min(static_cast<int>(lines.size()), autoComplete_->DropDownCount()));
}

void TZKTCustomEdit::CloseAutoComplete() {
  if (dropDown_ != nullptr) dropDown_->Close();
}

void TZKTCustomEdit::PickAutoComplete(int index) {
  // Indices are checked against the drop-down's own items, which were filled from the last lookup.
  if (dropDown_ == nullptr || index < 0 || index >= dropDown_->Items().Count()) return;
  std::u16string chosen = Utf8ToWide(dropDown_->Items().Strings(index));
  CloseAutoComplete();
  // Cut to the limit, as SetText would, rather than refused as a whole.
  if (MaxLength() > 0 && chosen.size() > static_cast<std::size_t>(MaxLength())) chosen.resize(MaxLength());
  completing_ = true;
  // The whole text is selected first, so the pick replaces it rather than being inserted at the
  // cursor.
  Model().SelectAll();
  ReplaceSelection(chosen);
  completing_ = false;
}

void TZKTCustomEdit::KeyDown(WORD& key, TShiftState shift) {
  // The arrows, Enter and Escape go to the drop-down only while it is open. Handled keys are
  // zeroed so the base edit and the form ignore them, and any other key reaches the base as usual.
  if (TZKTAutoCompleteDropDown* list = AutoCompleteDropDown()) {
    switch (key) {
      case VK_DOWN: list->Step(1); break;
      case VK_UP: list->Step(-1); break;
      case VK_RETURN:
        if (list->ItemIndex() >= 0)
          PickAutoComplete(list->ItemIndex());
        else
          CloseAutoComplete();
        break;
      case VK_ESCAPE: CloseAutoComplete(); break;
      default: TZKTBaseEdit::KeyDown(key, shift); return;
    }
    key = 0;
    return;
  }
  TZKTBaseEdit::KeyDown(key, shift);
}

void TZKTCustomEdit::FocusLost() {
  CloseAutoComplete();
  TZKTBaseEdit::FocusLost();
}

void TZKTCustomEdit::WndProc(TMessage& message) {
  if (message.Msg == CM_VISIBLECHANGED || message.Msg == CM_ENABLEDCHANGED) CloseAutoComplete();
  TZKTBaseEdit::WndProc(message);
  // Runs after the base so the buttons see the edit's new enabled state.
  if (message.Msg == CM_ENABLEDCHANGED && buttons_) buttons_->OwnerEnabledChanged();
  // While the list is open, Enter and Escape are the list's, not the form's.
  if (message.Msg == WM_GETDLGCODE && AutoCompleteDropDown() != nullptr) message.Result |= DLGC_WANTALLKEYS;
}

// ---- browse edit ----

TZKTCustomBrowseEdit::TZKTCustomBrowseEdit(TComponent* owner) : TZKTCustomEdit(owner) {
  // The browse edit starts with one "..." button, 18 wide. Its click runs Browse and then
  // OnBrowse.
  SetCustomButtonWidth(18);
  TZKTSpecialButton* button = CustomButtons().Add();
  button->SetCtlXP(false);
  button->SetCaption("...");
  button->OnClick = [this](TObject*, int) {
    Browse();
    if (OnBrowse) OnBrowse(this);
  };
}
