/*
 * Keeps a list of completion words and finds the ones a typed text is a prefix of, and shows the
 * chosen lines in a pop-up list box under an anchor control. TZKTAutoCompleteList compares by
 * upper case unless CaseSensitive is set. Matches returns indexes into Items, while Open takes the
 * lines themselves and a row limit, so the caller maps indexes to strings. The drop-down never
 * takes activation, and it reports a clicked line only through OnPick.
 */
#include "ui/ZKTAutoComplete.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/DropDown.h"

using namespace qf;

// Published properties; each Default matches the field's initial value in the class.
QF_REGISTER_CLASS(TZKTAutoCompleteList, TComponent) {
  using C = TZKTAutoCompleteList;
  t.Object("Items", [](C& c) -> TPersistent* { return &c.Items(); });
  t.Bool("Active", &C::Active, &C::SetActive).Default(true);
  t.Bool("CaseSensitive", &C::CaseSensitive, &C::SetCaseSensitive).Default(false);
  t.Bool("InlineCompletion", &C::InlineCompletion, &C::SetInlineCompletion).Default(false);
  t.Int("DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(8);
}

TZKTAutoCompleteList::TZKTAutoCompleteList(TComponent* owner)
    : TComponent(owner), items_(std::make_unique<TStringList>()) {}

TZKTAutoCompleteList::~TZKTAutoCompleteList() = default;

// Values below 1 become 1, so 0 or -3 both store 1.
void TZKTAutoCompleteList::SetDropDownCount(int v) { dropDownCount_ = std::max(1, v); }

bool TZKTAutoCompleteList::SameText(const std::u16string& a, const std::u16string& b) const {
  return caseSensitive_ ? a == b : WideUpperCase(a) == WideUpperCase(b);
}

std::vector<int> TZKTAutoCompleteList::Matches(const std::u16string& typed) const {
  std::vector<int> found;
  if (typed.empty()) return found;
  // The key is folded once; each item is cut to the key's length and then folded the same way.
  const std::u16string key = caseSensitive_ ? typed : WideUpperCase(typed);
  for (int i = 0; i < items_->Count(); ++i) {
    // Items are stored as UTF-8 and converted on every call, so lengths compare in UTF-16 units.
    std::u16string item = Utf8ToWide(items_->Strings(i));
    // An item shorter than the text cannot begin with it, e.g. "ab" against typed "abc".
    if (item.size() < typed.size()) continue;
    item.resize(typed.size());
    if (!caseSensitive_) item = WideUpperCase(item);
    // With case folding, typed "ab" and item "Abc" give "AB" == "AB", so the item's index is kept.
    if (item == key) found.push_back(i);
  }
  return found;
}

// ---- the list under the edit ----

TZKTAutoCompleteDropDown::TZKTAutoCompleteDropDown(TWinControl& anchor) : TListBox(nullptr), anchor_(anchor) {
  // Hidden until there is something to offer.
  SetVisible(false);
  SetTabStop(false);
}

void TZKTAutoCompleteDropDown::CreateParams(TCreateParams& params) {
  TListBox::CreateParams(params);
  // Window parameters come from DropDownParams with the anchor's window, under a class name of its
  // own.
  DropDownParams(params, anchor_.Handle());
  params.WinClassName = "QfAutoCompleteList";
}

void TZKTAutoCompleteDropDown::Open(const std::vector<std::string>& lines, int rows) {
  Items().BeginUpdate();
  Items().Clear();
  for (const std::string& line : lines) Items().Add(line);
  Items().EndUpdate();
  // A new list starts with no line chosen and scrolled to its first line.
  SetItemIndex(-1);
  SetTopIndex(0);
  // Rows that fit in the free room less 5 pixels of frame; room 205 and item height 20 give 10.
  const int fit = std::max(1, (DropDownRoom(anchor_.Handle()) - 5) / std::max(1, ItemHeight()));
  // Rows fall between 1 and the smaller of the line count and fit; asking 8 with 3 lines gives 3,
  // and 0 lines still gives 1.
  rows = std::clamp(rows, 1, std::max(1, std::min(static_cast<int>(lines.size()), fit)));
  const TRect bounds = DropDownBounds(anchor_.Handle(), rows * ItemHeight() + 5);
  SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  HandleNeeded();
  SetVisible(true);
  open_ = true;
}

void TZKTAutoCompleteDropDown::Close() {
  if (!open_) return;
  open_ = false;
  SetVisible(false);
}

void TZKTAutoCompleteDropDown::Step(int step) {
  if (Items().Count() == 0) return;
  // With no choice, a forward step starts from -1, so step 1 lands on the first line; a backward
  // step starts from 0 and stays on it.
  const int from = ItemIndex() < 0 ? (step > 0 ? -1 : 0) : ItemIndex();
  // Steps stop at either end and do not wrap.
  SetItemIndex(std::clamp(from + step, 0, Items().Count() - 1));
}

void TZKTAutoCompleteDropDown::WndProc(TMessage& message) {
  switch (message.Msg) {
    // Keeps the activation, and so the keyboard, with the edit's window.
    case WM_MOUSEACTIVATE: message.Result = MA_NOACTIVATE; return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int index = ItemAtPos({GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}, true);
      // Clicks are not passed on to the list box, so the chosen line does not change; a click
      // below the last line gives no index and does nothing.
      if (index >= 0 && OnPick) OnPick(index);
      return;
    }
    default: break;
  }
  TListBox::WndProc(message);
}
