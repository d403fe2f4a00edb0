// TComboBox: the drop-down list, with its list in a pop-up window of its own.
#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StdCtrls_Internal.h"

namespace qf {

// The open list: a frameless pop-up below (or above) the combo box that
// holds the mouse while it is open, so that a click anywhere else closes
// it. The focus stays on the combo box, which passes it the keys.
class TComboListWindow : public TCustomControl {
 public:
  // The window has no owner; the combo box holds it in list_ or closedList_. Mouse capture is
  // taken explicitly in Open, so csCaptureMouse is dropped. hot_ starts at the current ItemIndex,
  // which is -1 when nothing is chosen.
  explicit TComboListWindow(TComboBox& combo) : TCustomControl(nullptr), combo_(combo) {
    controlStyle_.Exclude(csCaptureMouse);
    controlStyle_.Include(csOpaque);
    SetVisible(false);
    Font().Assign(&combo.Font());
    hot_ = combo.ItemIndex();
  }

  int Hot() const { return hot_; }
  void SetHot(int index) {
    // With no items, hot_ is left as it is. Otherwise hot_ is clamped into range and top_ scrolls
    // just enough to show it. For example, with 20 items, 8 rows and top_ at 0, SetHot(10) gives
    // top_ = 3, showing items 3 to 10.
    const int count = combo_.Items().Count();
    if (count == 0) return;
    hot_ = std::clamp(index, 0, count - 1);
    const int rows = Rows();
    if (hot_ < top_) top_ = hot_;
    if (hot_ >= top_ + rows) top_ = hot_ - rows + 1;
    Invalidate();
  }
  // As many rows as DropDownCount asks, but never taller than the screen.
  int Rows() const {
    // For example, with 50 items, DropDownCount 8 and ItemHeight 17 on a tall screen, the result
    // is 8 rows. With no items the result is still 1 row, so the list never has zero height.
    const int fit = std::max(1, (Screen().Height() - 2) / std::max(1, combo_.ItemHeight()));
    return std::max(1, std::min({combo_.Items().Count(), combo_.DropDownCount(), fit}));
  }

  // Places the list under the combo box (over it when the screen ends
  // below), shows it without taking the activation and takes the mouse.
  void Open() {
    RECT box{};
    GetWindowRect(combo_.Handle(), &box);
    // The extra 2 pixels are for the WS_BORDER. The list flips above the box only when it
    // overflows the screen below and fits above; otherwise it stays below.
    const int height = Rows() * combo_.ItemHeight() + 2;
    int top = box.bottom;
    if (top + height > Screen().Height() && box.top - height >= 0) top = box.top - height;
    SetBounds(box.left, top, box.right - box.left, height);
    // An unchosen index of -1 starts the highlight on the first item.
    SetHot(hot_ < 0 ? 0 : hot_);
    // HandleNeeded comes before SetCapture, because capture needs an existing window handle.
    HandleNeeded();
    SetVisible(true);
    SetCapture(Handle());
  }

  void WndProc(TMessage& message) override {
    switch (message.Msg) {
      case WM_MOUSEMOVE:
        // Moves outside the client area are ignored, so the last hot item stays highlighted.
        if (Inside(message.LParam)) SetHot(RowAt(GET_Y_LPARAM(message.LParam)));
        return;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
        // A press outside the list cancels. A press inside does nothing until the release.
        if (!Inside(message.LParam)) combo_.CloseUp(false);
        return;
      case WM_LBUTTONUP:
        // The release arrives here because the list holds the capture. It clears the combo's
        // pushed arrow, whether or not it picks an item.
        combo_.buttonDown_ = false;
        combo_.Invalidate();
        // The release of the press that opened the list chooses nothing
        // unless it happened over an item.
        if (Inside(message.LParam)) {
          SetHot(RowAt(GET_Y_LPARAM(message.LParam)));
          combo_.CloseUp(true);
        }
        return;
      // One wheel notch up (delta 120) moves the highlight up one row. SetHot clamps at both ends.
      case WM_MOUSEWHEEL: SetHot(hot_ - GET_WHEEL_DELTA_WPARAM(message.WParam) / WHEEL_DELTA); return;
      case WM_CAPTURECHANGED:
        // Losing the capture to anything else closes the list. CloseUp sets closing_ first, so its
        // own ReleaseCapture does not come back in here.
        if (!closing_) combo_.CloseUp(false);
        return;
      // The list never takes activation, so the form keeps it and the combo keeps the focus.
      case WM_MOUSEACTIVATE: message.Result = MA_NOACTIVATE; return;
      default: break;
    }
    TCustomControl::WndProc(message);
  }

  bool closing_ = false;

 protected:
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    // A bordered, topmost tool pop-up, owned by the combo's top-level window rather than placed as
    // its child.
    params.Style = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.WndParent = GetAncestor(combo_.Handle(), GA_ROOT);
    params.WinClassName = "QfComboList";
  }

  void Paint() override {
    HDC dc = Canvas().Handle();
    const TRect client = ClientRect();
    const int itemHeight = combo_.ItemHeight();
    SelectObject(dc, Font().Handle());
    SetBkMode(dc, OPAQUE);
    // Exactly Rows() rows are painted, starting at top_. A row past the last item is drawn empty,
    // and the area under the rows is filled with the window colour.
    for (int row = 0; row < Rows(); ++row) {
      const int index = top_ + row;
      RECT line{0, row * itemHeight, client.right, (row + 1) * itemHeight};
      const bool hot = index == hot_;
      SetBkColor(dc, ColorToRGB(hot ? clHighlight : clWindow));
      SetTextColor(dc, ColorToRGB(hot ? clHighlightText : clWindowText));
      std::u16string text;
      if (index < combo_.Items().Count()) text = Utf8ToWide(combo_.Items().Strings(index));
      ExtTextOutW(dc, 2, line.top + 1, ETO_OPAQUE | ETO_CLIPPED, &line, text.data(), static_cast<UINT>(text.size()),
                  nullptr);
    }
    RECT rest{0, Rows() * itemHeight, client.right, client.bottom};
    HBRUSH window = CreateSolidBrush(ColorToRGB(clWindow));
    FillRect(dc, &rest, window);
    DeleteObject(window);
  }

 private:
  bool Inside(LPARAM lParam) const {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const TRect r = ClientRect();
    return x >= 0 && y >= 0 && x < r.right && y < r.bottom;
  }
  // A negative y counts as row 0. The result may pass the last item; SetHot clamps it.
  int RowAt(int y) const { return top_ + std::max(0, y) / std::max(1, combo_.ItemHeight()); }

  TComboBox& combo_;
  int hot_ = -1;
  int top_ = 0;
};

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), items_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 145, 21);
  SetColor(clWindow);
  SetTabStop(true);
  controlStyle_.Exclude(csCaptureMouse);
  controlStyle_.Include(csOpaque);
  // Any change to the item list runs ItemsChanged, which revalidates the index and text and closes
  // an open list.
  items_->OnChange = [this] { ItemsChanged(); };
}

TComboBox::~TComboBox() {
  // The list goes first, without telling anyone.
  if (list_ != nullptr) list_->closing_ = true;
  list_.reset();
  closedList_.reset();
}

void TComboBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TComboBox::SetItems(const TStrings& items) { items_->Assign(&items); }

// Values below 1 are raised to 1.
void TComboBox::SetDropDownCount(int value) { dropDownCount_ = std::max(1, value); }

int TComboBox::ItemHeight() const {
  stdctrls::TFontMeasure measure(const_cast<TFont&>(Font()));
  // Each row is the font's line height plus 2 pixels.
  return measure.LineHeight() + 2;
}

void TComboBox::SetItemIndex(int value) {
  if (IsLoading()) {
    itemIndex_ = value;  // the items may come later
    return;
  }
  // An out-of-range index becomes -1 and empties the text. Otherwise the text is the chosen item's
  // string.
  if (value < 0 || value >= items_->Count()) value = -1;
  itemIndex_ = value;
  SetText(value < 0 ? std::string() : items_->Strings(value));
  Invalidate();
}

void TComboBox::SetComboText(const std::string& text) {
  int found = -1;
  // The first exact match wins. If nothing matches, the index is -1, so SetItemIndex empties the
  // text.
  for (int i = 0; i < items_->Count() && found < 0; ++i)
    if (items_->Strings(i) == text) found = i;
  SetItemIndex(found);
}

void TComboBox::ItemsChanged() {
  if (IsLoading()) return;
  // An index that is still in range is kept, even though its string may now differ. Either way,
  // the text is reset from the index.
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  SetText(itemIndex_ < 0 ? std::string() : items_->Strings(itemIndex_));
  if (list_ != nullptr) CloseUp(false);
  Invalidate();
}

// A resource may give the items after the index or the text.
void TComboBox::Loaded() {
  TWinControl::Loaded();
  // The text is read before any index is applied. A valid streamed index wins; otherwise the
  // streamed text selects its item.
  const std::string text = Text();
  if (itemIndex_ >= 0 && itemIndex_ < items_->Count())
    SetItemIndex(itemIndex_);
  else
    SetComboText(text);
}

void TComboBox::Choose(int index) {
  // OnChange fires only for a real change to a valid index.
  if (index < 0 || index >= items_->Count() || index == itemIndex_) return;
  SetItemIndex(index);
  if (OnChange) OnChange(this);
}

void TComboBox::SetDroppedDown(bool value) {
  if (value == DroppedDown()) return;
  if (!value) {
    CloseUp(false);
    return;
  }
  // Opening needs a window handle and a showing control. OnDropDown runs before the list is built,
  // so the handler can still change the items that Open counts. The list kept from the previous
  // close is freed only here, where no message of its own can be running.
  if (!HandleAllocated() || !Showing()) return;
  if (OnDropDown) OnDropDown(this);
  closedList_.reset();
  list_ = std::make_unique<TComboListWindow>(*this);
  list_->Open();
  Invalidate();
}

void TComboBox::CloseUp(bool accept) {
  if (list_ == nullptr) return;
  // The list may be in the middle of one of its own messages: it is kept,
  // hidden, until the next opening or the end of the combo box.
  closedList_ = std::move(list_);
  closedList_->closing_ = true;
  // The chosen row is read before hiding. The capture is released only if the list still holds it.
  // Choose runs after the list is closed, and OnCloseUp fires whether the list was accepted or
  // cancelled.
  const int chosen = closedList_->Hot();
  if (GetCapture() == closedList_->Handle()) ReleaseCapture();
  closedList_->Hide();
  buttonDown_ = false;
  Invalidate();
  if (accept) Choose(chosen);
  if (OnCloseUp) OnCloseUp(this);
}

TRect TComboBox::ButtonRect() const {
  const TRect client = ClientRect();
  // The arrow button is one scroll-bar width wide but never wider than the client area.
  const int width = std::min(GetSystemMetrics(SM_CXVSCROLL), client.right);
  return {client.right - width, 0, client.right, client.bottom};
}

void TComboBox::PaintWindow(HDC dc) {
  const TRect client = ClientRect();
  const TRect button = ButtonRect();
  TRect field{0, 0, button.left, client.bottom};
  HBRUSH back = CreateSolidBrush(ColorToRGB(Enabled() ? Color() : clBtnFace));
  FillRect(dc, &field, back);
  DeleteObject(back);
  RECT arrow = button;
  UINT state = DFCS_SCROLLCOMBOBOX;
  if (!Enabled()) state |= DFCS_INACTIVE;
  // The arrow looks pushed only while the left button is down and the list is open.
  if (buttonDown_ && DroppedDown()) state |= DFCS_PUSHED;
  DrawFrameControl(dc, &arrow, DFC_SCROLL, state);
  // The chosen item; focused and closed, on the highlight with a focus rectangle.
  TRect band{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
  const bool highlight = Focused() && !DroppedDown() && Enabled();
  if (highlight) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(clHighlight));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
  SelectObject(dc, Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(!Enabled() ? clGrayText : highlight ? clHighlightText : Font().Color()));
  const std::u16string text = Utf8ToWide(Text());
  RECT textRect{band.left + 2, band.top, band.right, band.bottom};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (highlight) {
    // DrawFocusRect mixes in the current text and background colours, so they are set to black and
    // white before drawing it.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &band);
  }
}

void TComboBox::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  const int count = items_->Count();
  // F4, or Alt with Up or Down, toggles the list. Setting key to 0 marks the key as handled.
  const bool toggle = key == VK_F4 || ((key == VK_DOWN || key == VK_UP) && shift.Contains(ssAlt));
  if (toggle) {
    SetDroppedDown(!DroppedDown());
    key = 0;
    return;
  }
  // While the list is open, the navigation keys move its highlight, Enter accepts and Escape
  // cancels. Any other key returns with key unchanged.
  if (list_ != nullptr) {
    switch (key) {
      case VK_UP: list_->SetHot(list_->Hot() - 1); break;
      case VK_DOWN: list_->SetHot(list_->Hot() + 1); break;
      case VK_PRIOR: list_->SetHot(list_->Hot() - list_->Rows()); break;
      case VK_NEXT: list_->SetHot(list_->Hot() + list_->Rows()); break;
      case VK_HOME: list_->SetHot(0); break;
      case VK_END: list_->SetHot(count - 1); break;
      case VK_RETURN: CloseUp(true); break;
      case VK_ESCAPE: CloseUp(false); break;
      default: return;
    }
    key = 0;
    return;
  }
  // While closed, the arrow keys pick the neighbouring item directly. For example, from index -1,
  // both Down and Up choose item 0.
  if (count == 0) return;
  switch (key) {
    case VK_UP:
    case VK_LEFT: Choose(std::max(0, itemIndex_ - 1)); break;
    case VK_DOWN:
    case VK_RIGHT: Choose(std::min(count - 1, itemIndex_ + 1)); break;
    case VK_HOME: Choose(0); break;
    case VK_END: Choose(count - 1); break;
    default: return;
  }
  key = 0;
}

void TComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) {
    if (!Focused() && CanFocus()) SetFocus();
    buttonDown_ = true;
    // Each left press toggles the list; the release then goes to the list, which holds the
    // capture.
    SetDroppedDown(!DroppedDown());
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TComboBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    // WANTALLKEYS is asked for only while open, so Enter and Escape reach KeyDown instead of the
    // form's default or cancel button.
    case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS | (DroppedDown() ? DLGC_WANTALLKEYS : 0); return;
    case WM_KILLFOCUS:
      // Losing the focus closes the list without choosing.
      CloseUp(false);
      Invalidate();
      break;
    case WM_SETFOCUS: Invalidate(); break;
    case WM_LBUTTONUP: buttonDown_ = false; break;
    case CM_VISIBLECHANGED:
    // Hiding or disabling the combo box closes the list without choosing.
    case CM_ENABLEDCHANGED: CloseUp(false); break;
    case CM_TEXTCHANGED:
      // A text from outside picks the item that has it.
      if (!IsLoading() && (itemIndex_ < 0 ? !Text().empty() : Text() != items_->Strings(itemIndex_))) {
        SetComboText(Text());
        return;
      }
      break;
    default: break;
  }
  TWinControl::WndProc(message);
}

QF_REGISTER_ENUM(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable");

QF_REGISTER_CLASS(TComboBox, TWinControl) {
  t.Enum("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown);
  t.Int("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
  // ItemHeight is derived from the font. Its setter ignores the value, and it is not stored.
  t.Int("ItemHeight", &TComboBox::ItemHeight, [](TComboBox&, int) {}).Stored(false);
  t.Int("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex).Default(-1);
  t.Object("Items", [](TComboBox& c) -> TPersistent* { return &c.Items(); });
  t.String("Text", &TControl::Text, &TControl::SetText);
  t.Event("OnChange", &TComboBox::OnChange);
  t.Event("OnDropDown", &TComboBox::OnDropDown);
  t.Event("OnCloseUp", &TComboBox::OnCloseUp);
}

}  // namespace qf
