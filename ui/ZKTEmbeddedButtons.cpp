/*
 * Ties each item of a TZKTSpecialButtons collection to one speed button made a child of the
 * collection's owner window. Texts, the enabled flag and the display name live on the item and are
 * pushed to the button; the other properties read and write the button directly and fall back to
 * the published defaults once it is gone. TZKTEmbeddedButton keeps a back pointer so that
 * whichever of the item and the button dies first leaves the other consistent. The owner hears
 * through IZKTButtonHost: clicks via CustomButtonClick, and changes via ButtonsChanged only once
 * every item has its button.
 */
#include "ui/ZKTEmbeddedButtons.h"

#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Controls.h"

using namespace qf;

// The speed button an item owns; when its parent window frees it first
// (children go with their parent), the item forgets it.
class TZKTEmbeddedButton : public TZKTSpeedButton {
 public:
  TZKTEmbeddedButton(TZKTSpecialButton* item) : TZKTSpeedButton(nullptr), item_(item) {}
  ~TZKTEmbeddedButton() override {
    // The item's accessors check button_ for null, so they stop using the freed button.
    if (item_ != nullptr) item_->button_ = nullptr;
  }
  void Forget() { item_ = nullptr; }

 private:
  TZKTSpecialButton* item_;
};

// Each default matches what the item's getter returns when it has no button.
QF_REGISTER_CLASS(TZKTSpecialButton, TCollectionItem) {
  using C = TZKTSpecialButton;
  t.Bool("AllowAllUp", &C::AllowAllUp, &C::SetAllowAllUp).Default(false);
  t.String("Caption", &C::Caption, &C::SetCaption);
  t.Bool("CtlXP", &C::CtlXP, &C::SetCtlXP).Default(false);
  t.Int("Cursor", &C::Cursor, &C::SetCursor).Default(crDefault);
  t.Bool("Enabled", &C::Enabled, &C::SetEnabled).Default(true);
  t.Object("Font", [](C& b) -> TPersistent* { return &b.Font(); });
  t.Object("FontFX", [](C& b) -> TPersistent* { return &b.FontFX(); });
  t.Object("Glyph", [](C& b) -> TPersistent* { return &b.Glyph(); });
  t.Int("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(0);
  t.String("Hint", &C::Hint, &C::SetHint);
  t.Object("Layout", [](C& b) -> TPersistent* { return &b.Layout(); });
  t.Bool("ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
}

TZKTSpecialButton::TZKTSpecialButton(TCollection* collection) : TCollectionItem(collection) {
  auto* button = new TZKTEmbeddedButton(this);
  button_ = button;
  button->OnClick = [this](TObject*) { Click(); };
  if (collection != nullptr)
    if (auto* parent = dynamic_cast<TWinControl*>(collection->Owner())) button->SetParent(parent);
  ApplyEnabled();
  // The collection heard of the item before it had a button.
  Changed(true);
}

TZKTSpecialButton::~TZKTSpecialButton() {
  // Leave first, so that the host lays out the buttons that stay.
  SetCollection(nullptr);
  // A null button_ means the window already freed the button; Forget runs first so the button's
  // destructor does not write into this item.
  if (auto* button = static_cast<TZKTEmbeddedButton*>(button_)) {
    button->Forget();
    delete button;
  }
}

void TZKTSpecialButton::SetText(int index, const std::string& value) {
  // The text is kept even without a button, so Caption and Hint still read back; index 0 is the
  // caption and 1 the hint.
  texts_[index] = value;
  if (button_ == nullptr) return;
  if (index == 0)
    button_->SetCaption(value);
  else
    button_->Hint = value;
  Changed(false);
}

bool TZKTSpecialButton::AllowAllUp() const { return button_ != nullptr && button_->AllowAllUp(); }
void TZKTSpecialButton::SetAllowAllUp(bool value) {
  if (button_ != nullptr) button_->SetAllowAllUp(value);
}

void TZKTSpecialButton::SetEnabled(bool value) {
  enabled_ = value;
  ApplyEnabled();
}

void TZKTSpecialButton::ApplyEnabled() {
  if (button_ == nullptr) return;
  // Only an edit that embeds the buttons passes its state on (it tells the
  // collection when it changes). A disabled edit gets no mouse, but its
  // buttons would still be drawn as usable and answer key accelerators.
  const auto* buttons = dynamic_cast<const TZKTSpecialButtons*>(Collection());
  const auto* host = buttons != nullptr ? dynamic_cast<const TControl*>(buttons->Host()) : nullptr;
  // With no host control only the item's own flag counts; the button is written only when its
  // state actually differs.
  const bool enabled = enabled_ && (host == nullptr || host->Enabled());
  if (button_->Enabled() != enabled) button_->SetEnabled(enabled);
}

TCursor TZKTSpecialButton::Cursor() const { return button_ != nullptr ? button_->Cursor() : crDefault; }
void TZKTSpecialButton::SetCursor(TCursor value) {
  if (button_ != nullptr) button_->SetCursor(value);
}

int TZKTSpecialButton::GroupIndex() const { return button_ != nullptr ? button_->GroupIndex() : 0; }
void TZKTSpecialButton::SetGroupIndex(int value) {
  if (button_ != nullptr) button_->SetGroupIndex(value);
}

bool TZKTSpecialButton::ParentFont() const { return button_ == nullptr || button_->ParentFont(); }
void TZKTSpecialButton::SetParentFont(bool value) {
  if (button_ != nullptr) button_->SetParentFont(value);
}

bool TZKTSpecialButton::CtlXP() const { return button_ != nullptr && button_->CtlXP(); }
void TZKTSpecialButton::SetCtlXP(bool value) {
  if (button_ != nullptr) button_->SetCtlXP(value);
}

std::string TZKTSpecialButton::DisplayName() const {
  return displayName_.empty() ? TCollectionItem::DisplayName() : displayName_;
}

void TZKTSpecialButton::SetDisplayName(const std::string& name) {
  displayName_ = name;
  TCollectionItem::SetDisplayName(name);
}

void TZKTSpecialButton::Click() {
  const int index = Index();
  // OnClick runs before the host's handler, and both get the item's current index.
  if (OnClick) OnClick(this, index);
  if (auto* buttons = dynamic_cast<TZKTSpecialButtons*>(Collection()))
    if (IZKTButtonHost* host = buttons->Host()) host->CustomButtonClick(this, index);
}

void TZKTSpecialButton::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TZKTSpecialButton*>(source);
  if (other == nullptr) {
    TCollectionItem::Assign(source);
    return;
  }
  if (other == this) return;
  texts_[0] = other->texts_[0];
  texts_[1] = other->texts_[1];
  displayName_ = other->displayName_;
  enabled_ = other->enabled_;
  OnClick = other->OnClick;
  // Button settings are copied only when both items still have buttons; the glyph goes by SetGlyph
  // and the layout and fonts by their own Assign.
  if (button_ != nullptr && other->button_ != nullptr) {
    TZKTSpeedButton& to = *button_;
    TZKTSpeedButton& from = *other->button_;
    to.SetCaption(texts_[0]);
    to.Hint = texts_[1];
    to.SetGlyph(&from.Glyph());
    to.SetAllowAllUp(from.AllowAllUp());
    to.SetCursor(from.Cursor());
    to.ButtonLayout().Assign(&from.ButtonLayout());
    to.Font().Assign(&from.Font());
    to.FontFX().Assign(&from.FontFX());
    to.SetGroupIndex(from.GroupIndex());
    to.SetParentFont(from.ParentFont());
    to.SetCtlXP(from.CtlXP());
  }
  ApplyEnabled();
  // Within the same collection the copy also takes the source's position.
  if (Collection() != nullptr && Collection() == other->Collection()) SetIndex(other->Index());
  Changed(false);
}

TZKTSpecialButtons::TZKTSpecialButtons(TPersistent* owner)
    : TCollection(TCollection::ItemFactory<TZKTSpecialButton>(), owner) {}

bool TZKTSpecialButtons::Complete() const {
  for (int i = 0; i < Count(); ++i) {
    auto* item = dynamic_cast<TZKTSpecialButton*>(TCollection::Items(i));
    // An item whose button does not exist yet, or was freed with the window, makes the set
    // incomplete.
    if (item == nullptr || item->SpeedButton() == nullptr) return false;
  }
  return true;
}

void TZKTSpecialButtons::Update(TCollectionItem*) {
  // The host is told only when every item has its button, so a layout never meets a missing one.
  if (IZKTButtonHost* host = Host(); host != nullptr && Complete()) host->ButtonsChanged();
}

void TZKTSpecialButtons::OwnerEnabledChanged() {
  // Each item recomputes its button's state from its own flag and the owner control's.
  for (int i = 0; i < Count(); ++i)
    if (auto* item = dynamic_cast<TZKTSpecialButton*>(TCollection::Items(i))) item->ApplyEnabled();
}
