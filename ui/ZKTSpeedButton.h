#pragma once
// The speed button: the button engine drawn in one of the library's button
// styles instead of from image-list faces, with an optional combo part whose
// press opens the drop-down menu. Also what an edit that embeds buttons
// offers them, so that the buttons and the edit do not include each other.
#include <string>

#include "ui/ZKTButtonBase.h"
#include "ui/ZKTButtons.h"

// The visual-styles class a style draws with.
const char* ZKTButtonStyleThemeClass(TZKTUserButtonStyle style);
// Styles that show their parent through the button.
bool ZKTButtonStyleTransparent(TZKTUserButtonStyle style);

class TZKTCustomSpeedButton : public TZKTBaseGraphicButton {
 public:
  explicit TZKTCustomSpeedButton(qf::TComponent* owner);

  TZKTUserButtonStyle ButtonStyle() const { return style_; }
  void SetButtonStyle(TZKTUserButtonStyle value);
  bool DropDownCombo() const { return dropDownCombo_; }
  // The button grows or shrinks by DropDownComboWidth (not while loading).
  void SetDropDownCombo(bool value);
  int DropDownComboWidth() const { return dropDownComboWidth_; }
  void SetDropDownComboWidth(int value);
  // The rightmost part that opens the menu; empty without the combo part.
  qf::TRect ComboRect() const;
  bool SupportsCtlXP() const override { return true; }
  void DefineProperties(qf::TFiler& filer) override;

 protected:
  void Paint() override;
  // With the combo part only a press on it opens the menu.
  bool OpensMenuAt(int x, int) override { return !dropDownCombo_ || x >= ComboRect().left; }

 private:
  void PaintFrame(qf::TCanvas& canvas, qf::TRect rect, unsigned flags, std::uint8_t state, bool mouseOver);
  void PaintContent(qf::TCanvas& canvas, qf::TRect rect, bool moved);

  TZKTUserButtonStyle style_ = ubsWin40;
  bool dropDownCombo_ = false;
  int dropDownComboWidth_ = 12;
};

class TZKTSpeedButton : public TZKTCustomSpeedButton {
 public:
  explicit TZKTSpeedButton(qf::TComponent* owner) : TZKTCustomSpeedButton(owner) {}
};

class TZKTSpecialButton;

// An edit that embeds buttons: a button's click and a change of the
// collection reach it through this.
class IZKTButtonHost {
 public:
  virtual ~IZKTButtonHost() = default;
  // After the button's own OnClick.
  virtual void CustomButtonClick(TZKTSpecialButton* button, int index) = 0;
  // The collection or one of its buttons changed: lay the buttons out again.
  virtual void ButtonsChanged() = 0;
};
