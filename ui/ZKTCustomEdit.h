#pragma once
// The edit with small buttons embedded at the right end of its text area, a
// password character, case conversion, automatic height and a 3D text
// effect; and the browse edit, whose single embedded button runs Browse.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "ui/ZKT3DCaption.h"
#include "ui/ZKTAutoComplete.h"
#include "ui/ZKTBaseEdit.h"
#include "ui/ZKTEmbeddedButtons.h"

using TZKTCustomButtonEvent = std::function<void(qf::TObject* sender, TZKTSpecialButton* button, int index)>;

class TZKTCustomEdit : public TZKTBaseEdit, public IZKTButtonHost {
 public:
  explicit TZKTCustomEdit(qf::TComponent* owner);
  ~TZKTCustomEdit() override;

  // ---- embedded buttons ----
  TZKTSpecialButtons& CustomButtons() { return *buttons_; }
  int CustomButtonCount() const { return buttons_ ? buttons_->Count() : 0; }
  // Clicks button `index`; nothing unless 0 <= index < count.
  void ClickCustomButton(int index);
  qf::TRect CustomButtonRect(int index);
  TZKTUserButtonStyle CustomButtonsStyle() const { return buttonsStyle_; }
  void SetCustomButtonsStyle(TZKTUserButtonStyle v);
  // 0: the style's own width.
  int CustomButtonWidth() const { return buttonWidth_; }
  void SetCustomButtonWidth(int v);
  bool CustomButtonParentCtlXP() const { return buttonParentCtlXP_; }
  void SetCustomButtonParentCtlXP(bool v) { buttonParentCtlXP_ = v; }
  TZKTCustomButtonEvent OnCustomButtonClick;
  void CustomButtonClick(TZKTSpecialButton* button, int index) override;
  void ButtonsChanged() override;

  // ---- text ----
  char16_t PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char16_t v);
  std::string PasswordCharText() const;
  void SetPasswordCharText(const std::string& v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  qf::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(qf::TAlignment v);
  TZKT3DCaption& Font3D() { return *font3D_; }
  void AdjustHeight();

  // ---- completion ----
  // The words offered while typing; the link is cleared when they go.
  TZKTAutoCompleteList* AutoComplete() const { return autoComplete_; }
  void SetAutoComplete(TZKTAutoCompleteList* list);
  // The list under the edit while it is open, else null.
  TZKTAutoCompleteDropDown* AutoCompleteDropDown() const;

  void DefineProperties(qf::TFiler& filer) override;
  void Loaded() override;
  void Notification(qf::TComponent* component, qf::TOperation operation) override;
  void WndProc(qf::TMessage& message) override;

 protected:
  std::u16string DisplayText() override;
  bool CanCutOrPaste() override { return passwordChar_ == 0; }
  const TZKT3DCaption* TextFX() override;
  int ReservedRight() override;
  int TextOrigin(int width) override;
  void SettingsChanged(qf::TObject* sender) override;
  void Resize() override;
  void TextChanged() override;
  void DoTextChangedAt(int pos) override;
  void KeyDown(qf::WORD& key, qf::TShiftState shift) override;
  void FocusLost() override;
  // The width one button takes.
  int ButtonWidth() const;

 private:
  qf::TRect ButtonArea();
  void LayoutButtons();
  // Looks the text up after a change; `grew` when characters were added.
  void UpdateAutoComplete(bool grew);
  void CloseAutoComplete();
  void PickAutoComplete(int index);

  std::unique_ptr<TZKTSpecialButtons> buttons_;
  TZKTUserButtonStyle buttonsStyle_ = ubsIntegrated;
  int buttonWidth_ = 16;
  bool buttonParentCtlXP_ = false;
  char16_t passwordChar_ = 0;
  bool autoSize_ = false;
  qf::TAlignment alignment_ = qf::taLeftJustify;
  std::unique_ptr<TZKT3DCaption> font3D_;
  TZKTAutoCompleteList* autoComplete_ = nullptr;
  std::unique_ptr<TZKTAutoCompleteDropDown> dropDown_;
  bool completing_ = false;
};

class TZKTCustomBrowseEdit : public TZKTCustomEdit {
 public:
  explicit TZKTCustomBrowseEdit(qf::TComponent* owner);

  // Runs what the browse button stands for; nothing here.
  virtual void Browse() {}

  qf::TNotifyEvent OnBeforeBrowse, OnDlgChange, OnBrowse;
};
