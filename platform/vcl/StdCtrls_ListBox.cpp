// TListBox: a list of lines with one chosen, drawn by itself.
#include <algorithm>

#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StdCtrls_Internal.h"

namespace qf {

using stdctrls::DrawFocusFrame;
using stdctrls::FillColor;

// items_ is owned by the list box. Its OnChange routes every edit of the lines to ItemsChanged,
// which checks the choice and the scroll position again.
TListBox::TListBox(TComponent* owner) : TWinControl(owner), items_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
  SetTabStop(true);
  // OnClick is for a change of the choice, not for every click.
  controlStyle_.Exclude(csClickEvents);
  controlStyle_.Include(csOpaque);
  items_->OnChange = [this] { ItemsChanged(); };
}

TListBox::~TListBox() = default;

void TListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Nothing is stored: the height is the font's line height, measured again on each call. That is
// why the property table gives ItemHeight a setter that ignores its value and is not stored.
int TListBox::ItemHeight() const {
  stdctrls::TFontMeasure measure(const_cast<TFont&>(Font()));
  return measure.LineHeight();
}

// The inner max keeps the division away from zero, and the outer max gives at least one row even
// when the client is shorter than a line. For example, a client height of 100 with 16-pixel items
// gives 6 rows.
int TListBox::VisibleRows() const { return std::max(1, ClientHeight() / std::max(1, ItemHeight())); }

// While loading, the raw value is kept, and Loaded applies it again once the items exist.
// Otherwise an out-of-range value becomes -1, and topIndex_ moves just enough to show the choice.
// For example, with top 0, 6 rows and value 9, the top becomes 4, showing rows 4 to 9.
void TListBox::SetItemIndex(int value) {
  if (IsLoading()) {
    itemIndex_ = value;  // the items may come later
    return;
  }
  if (value < 0 || value >= items_->Count()) value = -1;
  itemIndex_ = value;
  // The chosen line is scrolled into view.
  if (value >= 0 && value < topIndex_) topIndex_ = value;
  if (value >= topIndex_ + VisibleRows()) topIndex_ = value - VisibleRows() + 1;
  Invalidate();
}

void TListBox::SetTopIndex(int value) {
  // The top row ranges from 0 to Count minus VisibleRows, never below 0. For example, 10 items and
  // 6 rows allow tops 0 to 4.
  topIndex_ = std::clamp(value, 0, std::max(0, items_->Count() - VisibleRows()));
  Invalidate();
}

int TListBox::ItemAtPos(TPoint p, bool existing) const {
  // Negative y counts as the first visible row. A point past the last item gives -1 when
  // `existing` is set, otherwise Count.
  const int index = topIndex_ + std::max(0, p.y) / std::max(1, ItemHeight());
  if (index < items_->Count()) return index;
  return existing ? -1 : items_->Count();
}

// A resource may give the items after the index.
void TListBox::Loaded() {
  TWinControl::Loaded();
  SetItemIndex(itemIndex_);
}

void TListBox::ItemsChanged() {
  if (IsLoading()) return;
  // A choice that no longer exists is dropped, and the top row is clamped again to the new count.
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  SetTopIndex(topIndex_);
  Invalidate();
}

void TListBox::ChooseByUser(int index) {
  if (items_->Count() == 0) return;
  // Clamping makes keys that step past either end stop at the first or last line. Click fires only
  // when the index really changes.
  index = std::clamp(index, 0, items_->Count() - 1);
  if (index == itemIndex_) return;
  SetItemIndex(index);
  Click();
}

void TListBox::PaintWindow(HDC dc) {
  const RECT client = ClientRect();
  FillColor(dc, client, Enabled() ? Color() : clBtnFace);
  const int height = ItemHeight();
  SelectObject(dc, Font().Handle());
  // Rows are drawn from topIndex_ until one would start below the client area. DT_NOPREFIX shows
  // "&" literally in items.
  for (int index = topIndex_; index < items_->Count(); ++index) {
    const int top = (index - topIndex_) * height;
    if (top >= client.bottom) break;
    RECT line{0, top, client.right, top + height};
    const bool chosen = index == itemIndex_;
    SetBkMode(dc, TRANSPARENT);
    if (chosen) FillColor(dc, line, clHighlight);
    SetTextColor(dc, ColorToRGB(!Enabled() ? clGrayText : chosen ? clHighlightText : Font().Color()));
    const std::u16string text = Utf8ToWide(items_->Strings(index));
    RECT textRect{2, top, client.right, top + height};
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    if (chosen && Focused()) DrawFocusFrame(dc, line);
  }
}

void TListBox::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  const int last = items_->Count() - 1;
  switch (key) {
    case VK_UP: ChooseByUser(itemIndex_ - 1); break;
    case VK_DOWN: ChooseByUser(itemIndex_ + 1); break;
    // Page keys move by one row less than a page, so one row stays shared between pages. For
    // example, from index 2 with 6 rows, Next goes to 7. Handled keys are zeroed, and other keys
    // return unchanged.
    case VK_PRIOR: ChooseByUser(itemIndex_ - VisibleRows() + 1); break;
    case VK_NEXT: ChooseByUser(itemIndex_ + VisibleRows() - 1); break;
    case VK_HOME: ChooseByUser(0); break;
    case VK_END: ChooseByUser(last); break;
    default: return;
  }
  key = 0;
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // Focus is taken before choosing, so the chosen row is painted with its focus frame. Clicks
    // below the last item choose nothing.
    if (!Focused() && CanFocus()) SetFocus();
    const int index = ItemAtPos({x, y}, true);
    if (index >= 0) ChooseByUser(index);
  }
  TWinControl::MouseDown(button, shift, x, y);
}

// Dragging with the button held moves the choice along.
void TListBox::MouseMove(TShiftState shift, int x, int y) {
  if (MouseCapture() && shift.Contains(ssLeft)) {
    // While dragging outside the client area, each move scrolls one row. y is then clamped inside
    // the client, so the row at the edge is chosen.
    if (y < 0) SetTopIndex(topIndex_ - 1);
    if (y >= ClientHeight()) SetTopIndex(topIndex_ + 1);
    const int index = ItemAtPos({x, std::clamp(y, 0, std::max(0, ClientHeight() - 1))}, true);
    if (index >= 0) ChooseByUser(index);
  }
  TWinControl::MouseMove(shift, x, y);
}

void TListBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    // The dialog code asks for arrow keys and characters. One wheel notch scrolls 3 rows, and
    // rolling away from the user (positive delta) lowers topIndex_. Both cases return without the
    // inherited handling. Focus changes repaint for the focus frame and then go on to the base
    // class.
    case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_MOUSEWHEEL: SetTopIndex(topIndex_ - 3 * GET_WHEEL_DELTA_WPARAM(message.WParam) / WHEEL_DELTA); return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Invalidate(); break;
    default: break;
  }
  TWinControl::WndProc(message);
}

QF_REGISTER_CLASS(TListBox, TWinControl) {
  t.Int("ItemHeight", &TListBox::ItemHeight, [](TListBox&, int) {}).Stored(false);
  t.Int("ItemIndex", &TListBox::ItemIndex, &TListBox::SetItemIndex).Default(-1);
  t.Object("Items", [](TListBox& c) -> TPersistent* { return &c.Items(); });
}

}  // namespace qf
