#pragma once
// Buttons embedded in another control: each collection item owns one speed
// button, made a child of the collection's owner. An edit that embeds them
// (IZKTButtonHost) hears of their clicks and lays them out when they change.
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Collection.h"
#include "ui/ZKTSpeedButton.h"

using TZKTOnCustomBtnClick = std::function<void(qf::TObject* sender, int index)>;

class TZKTSpecialButton : public qf::TCollectionItem {
 public:
  explicit TZKTSpecialButton(qf::TCollection* collection);
  ~TZKTSpecialButton() override;

  // The button; null only once the owner's window has freed its children.
  TZKTSpeedButton* SpeedButton() const { return button_; }

  const std::string& Caption() const { return texts_[0]; }
  void SetCaption(const std::string& value) { SetText(0, value); }
  const std::string& Hint() const { return texts_[1]; }
  void SetHint(const std::string& value) { SetText(1, value); }
  bool AllowAllUp() const;
  void SetAllowAllUp(bool value);
  // The item's own setting; its button works only while the host control
  // is enabled too.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  qf::TCursor Cursor() const;
  void SetCursor(qf::TCursor value);
  int GroupIndex() const;
  void SetGroupIndex(int value);
  bool ParentFont() const;
  void SetParentFont(bool value);
  bool CtlXP() const;
  void SetCtlXP(bool value);
  // The button's own objects: the glyph bitmap, its layout, font and effect.
  qf::TBitmap& Glyph() { return button_->Glyph(); }
  TZKTButtonLayout& Layout() { return button_->ButtonLayout(); }
  qf::TFont& Font() { return button_->Font(); }
  TZKTFxCaption& FontFX() { return button_->FontFX(); }

  std::string DisplayName() const override;
  void SetDisplayName(const std::string& name) override;
  TZKTOnCustomBtnClick OnClick;

  // OnClick with the item's index, then the host edit's CustomButtonClick.
  void Click();
  void Assign(const qf::TPersistent* source) override;

 private:
  friend class TZKTEmbeddedButton;
  friend class TZKTSpecialButtons;
  void SetText(int index, const std::string& value);
  // Enables the button when both the item and the host control are.
  void ApplyEnabled();

  TZKTSpeedButton* button_ = nullptr;
  std::string texts_[2];
  std::string displayName_;
  bool enabled_ = true;
};

class TZKTSpecialButtons : public qf::TCollection {
 public:
  explicit TZKTSpecialButtons(qf::TPersistent* owner);

  TZKTSpecialButton* Items(int index) const { return static_cast<TZKTSpecialButton*>(TCollection::Items(index)); }
  TZKTSpecialButton* Add() { return static_cast<TZKTSpecialButton*>(TCollection::Add()); }
  // The owner when it embeds buttons, else null.
  IZKTButtonHost* Host() const { return dynamic_cast<IZKTButtonHost*>(Owner()); }
  // The owner control was enabled or disabled: the buttons follow it.
  void OwnerEnabledChanged();

 protected:
  // Asks the host to lay the buttons out again; the host decides whether it
  // can now (it may have no window yet).
  void Update(qf::TCollectionItem* item) override;

 private:
  // Every item has finished construction and still has its button.
  bool Complete() const;
};
