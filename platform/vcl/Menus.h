#pragma once
// Pop-up menus: items with captions ("&" marks the accelerator, "-" is a
// separator), enabled and checked states and click handlers. Showing one is
// the job of the installed presenter: the program's shows a pop-up window,
// a test's picks an item.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/vcl/UnitLink.h"

namespace qf {

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  std::string Caption;
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  TNotifyEvent OnClick;
  bool IsSeparator() const { return Caption == "-"; }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  // Takes the item; it is freed with this one.
  void Add(std::unique_ptr<TMenuItem> item);
  void Clear() { items_.clear(); }
  virtual void Click();

 private:
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  TMenuItem& Items() { return *items_; }
  bool AutoPopup = true;
  // The control whose context menu it was shown as.
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;
  // Shows the menu at a screen point; the item chosen, if any, is clicked.
  virtual void Popup(int x, int y);

 private:
  std::unique_ptr<TMenuItem> items_;
};

// Shows `menu` at (x, y) and answers the item chosen, or null.
using TPopupPresenter = std::function<TMenuItem*(TPopupMenu& menu, int x, int y)>;
TPopupPresenter SetPopupPresenter(TPopupPresenter presenter);

QF_LINK_UNIT(kMenusUnit);

}  // namespace qf
