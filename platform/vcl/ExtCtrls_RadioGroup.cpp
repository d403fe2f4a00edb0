// TRadioGroup: radio buttons made from a list of strings inside a group box.
#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls_Internal.h"

namespace qf {

// Keeps one radio button per string of Items, rebuilt by UpdateButtons whenever the list changes
// and again in Loaded, because building is skipped while the form loads. SetItemIndex checks the
// matching button, and ArrangeButtons lays the buttons out in columns on resize and font changes.
// A button the user checks sets ItemIndex and runs Click. The updating_ flag tells those clicks
// apart from checks made in code.
TRadioGroup::TRadioGroup(TComponent* owner) : TCustomGroupBox(owner), items_(std::make_unique<TStringList>()) {
  SetTabStop(false);
  items_->OnChange = [this] { UpdateButtons(); };
}

TRadioGroup::~TRadioGroup() = default;

TRadioButton* TRadioGroup::Buttons(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) RaiseListIndexError(index);
  return buttons_[static_cast<std::size_t>(index)];
}

void TRadioGroup::GetChildren(const std::function<void(TComponent*)>&, TComponent*) {}

void TRadioGroup::SetItemIndex(int value) {
  if (IsLoading()) {
    itemIndex_ = value;  // the items may come later
    return;
  }
  // Out-of-range values are pulled into -1..count-1: with three buttons, 7 becomes 2 and -5
  // becomes -1. With no buttons both bounds are -1, so every value becomes -1.
  value = std::clamp(value, -1, static_cast<int>(buttons_.size()) - 1);
  itemIndex_ = value;
  // Set around the loop so that any OnClick raised while buttons are checked here is ignored by
  // ButtonClicked, leaving the index and Click alone.
  updating_ = true;
  for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->SetChecked(static_cast<int>(i) == value);
  updating_ = false;
}

void TRadioGroup::SetColumns(int value) {
  columns_ = std::clamp(value, 1, 16);
  ArrangeButtons();
}

// One button per item, made or freed to match, each with its item's text.
void TRadioGroup::UpdateButtons() {
  if (IsLoading()) return;
  const auto count = static_cast<std::size_t>(items_->Count());
  while (buttons_.size() > count) {
    delete buttons_.back();
    buttons_.pop_back();
  }
  while (buttons_.size() < count) {
    auto* button = new TRadioButton(nullptr);
    button->SetParent(this);
    button->OnClick = [this, button](TObject*) { ButtonClicked(button); };
    buttons_.push_back(button);
  }
  for (std::size_t i = 0; i < count; ++i) buttons_[i]->SetCaption(items_->Strings(static_cast<int>(i)));
  // Reapplies the stored index, which clamps a value set during loading against the count that now
  // exists.
  SetItemIndex(itemIndex_);
  ArrangeButtons();
}

// Columns of equal width, the rows sharing the height below the caption.
void TRadioGroup::ArrangeButtons() {
  if (buttons_.empty()) return;
  stdctrls::TFontMeasure measure(Font());
  const int lineHeight = measure.LineHeight();
  const int count = static_cast<int>(buttons_.size());
  // Rounded up: 5 buttons in 2 columns give 3 rows, and the second column holds 2. With Width 210,
  // Height 100 and a 13-pixel line, columns are 100 wide, rows 27 high and top is 14, so button 4
  // lands at 108, 41.
  const int perColumn = (count + columns_ - 1) / columns_;
  const int columnWidth = std::max(1, (Width() - 10) / columns_);
  const int room = std::max(0, Height() - lineHeight - 5);
  const int rowHeight = std::max(1, room / perColumn);
  const int top = lineHeight + 1 + (room % perColumn) / 2;
  for (int i = 0; i < count; ++i)
    buttons_[static_cast<std::size_t>(i)]->SetBounds((i / perColumn) * columnWidth + 8,
                                                     (i % perColumn) * rowHeight + top, columnWidth, rowHeight);
}

void TRadioGroup::ButtonClicked(TRadioButton* button) {
  // A button being unchecked also reaches here; only the newly checked one decides the index.
  if (updating_ || !button->Checked()) return;
  const auto it = std::find(buttons_.begin(), buttons_.end(), button);
  if (it == buttons_.end()) return;
  itemIndex_ = static_cast<int>(it - buttons_.begin());
  Click();
}

void TRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  UpdateButtons();
}

void TRadioGroup::WndProc(TMessage& message) {
  TCustomGroupBox::WndProc(message);
  if (message.Msg == WM_SIZE || message.Msg == CM_FONTCHANGED) ArrangeButtons();
  if (message.Msg == CM_ENABLEDCHANGED)
    for (TRadioButton* button : buttons_) button->SetEnabled(Enabled());
}

QF_REGISTER_CLASS(TRadioGroup, TCustomGroupBox) {
  t.Int("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1);
  t.Int("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
  t.Object("Items", [](TRadioGroup& g) -> TPersistent* { return &g.Items(); });
}

}  // namespace qf
