/*
 * Keeps one pop-up presenter for the whole program, along with the menu item tree. Items own their
 * children, and a pop-up menu owns a root item whose owner is null. Popup runs OnPopup, asks the
 * presenter for a choice and clicks that item. The presenter is installed and replaced only
 * through SetPopupPresenter.
 */
#include "platform/vcl/Menus.h"
#include "platform/rtl/PropertyTable.h"

#include "platform/rtl/Exceptions.h"

namespace qf {

namespace {
// A function-local static, so the presenter exists on first use whatever the order of static
// initialisation.
TPopupPresenter& Presenter() {
  static TPopupPresenter presenter;
  return presenter;
}
}  // namespace

// Moves the current presenter out and returns it, so a caller such as a test can restore it later;
// installing an empty function makes Popup choose nothing.
TPopupPresenter SetPopupPresenter(TPopupPresenter presenter) {
  TPopupPresenter previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}

// Index errors raise through RaiseListIndexError, as other lists do, rather than reading past the
// vector.
TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return items_[static_cast<std::size_t>(index)].get();
}

void TMenuItem::Add(std::unique_ptr<TMenuItem> item) { items_.push_back(std::move(item)); }

void TMenuItem::Click() {
  if (Enabled && OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {}

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  // With no presenter, OnPopup has already run but no item is chosen or clicked.
  if (!Presenter()) return;
  TMenuItem* chosen = Presenter()(*this, x, y);
  // Separators are recognised only by their "-" caption, so one returned by a presenter is ignored
  // here; Click checks Enabled again.
  if (chosen != nullptr && chosen->Enabled && !chosen->IsSeparator()) chosen->Click();
}

QF_REGISTER_CLASS(TPopupMenu, TComponent) {
  t.Bool("AutoPopup", &TPopupMenu::AutoPopup).Default(true);
  t.Event("OnPopup", &TPopupMenu::OnPopup);
}

QF_UNIT_LINKED(kMenusUnit);

}  // namespace qf
