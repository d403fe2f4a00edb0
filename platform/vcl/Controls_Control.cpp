// TControl: the shared properties with their change notifications, the
// message entry and the mouse.
#include <cctype>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace qf {

namespace {
// The control the framework treats as holding the mouse. Only this file writes it: SetMouseCapture
// sets and clears it, and a destroyed holder clears it.
TControl* captureControl = nullptr;
// The control the mouse was last found over. It changes through SetMouseControl so that leave and
// enter messages go out, except in the destructor, which clears it silently.
TControl* mouseControl = nullptr;
}  // namespace

TControl* CaptureControl() { return captureControl; }
TControl* MouseControl() { return mouseControl; }

// The old control hears CM_MOUSELEAVE before the new one hears CM_MOUSEENTER. If a leave handler
// moves mouseControl elsewhere, the recheck skips the enter for a control that is no longer
// current.
void SetMouseControl(TControl* control) {
  if (control == mouseControl) return;
  TControl* old = mouseControl;
  mouseControl = control;
  if (old != nullptr) old->Perform(CM_MOUSELEAVE, 0, 0);
  if (control != nullptr && mouseControl == control) control->Perform(CM_MOUSEENTER, 0, 0);
}

// WParam carries the button, Shift and Ctrl flags of a mouse message but no Alt flag, so Alt is
// read from the keyboard state, where a negative value means the key is down.
TShiftState ShiftStateOfKeys(WPARAM keys) {
  TShiftState shift;
  if (keys & MK_SHIFT) shift.Include(ssShift);
  if (keys & MK_CONTROL) shift.Include(ssCtrl);
  if (keys & MK_LBUTTON) shift.Include(ssLeft);
  if (keys & MK_RBUTTON) shift.Include(ssRight);
  if (keys & MK_MBUTTON) shift.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
  return shift;
}

TShiftState KeyboardShiftState() {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
  return shift;
}

// Only the first single ampersand marks a key, because the loop returns there: in "&Save &As" only
// S counts. A lone ampersand as the last byte is never examined. Zero, values past U+10FFFF and
// surrogate halves never match.
bool IsAccel(char32_t ch, const std::string& caption) {
  if (ch == 0 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // "&&" is a literal ampersand
      continue;
    }
    // The marked character whole (captions are UTF-8), so that a letter of
    // any script is its own key and no other key's byte matches part of it.
    std::size_t end = i + 2;
    while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
    // Both sides are upper-cased, so a typed é matches a caption marked &É. A mark that decodes to
    // U+FFFD never matches, even when ch itself is U+FFFD.
    const std::u16string marked = WideUpperCase(Utf8ToWide(std::string_view(caption).substr(i + 1, end - i - 1)));
    return marked != u"\uFFFD" && marked == WideUpperCase(CodePointToWide(ch));
  }
  return false;
}

// Perform always goes through WindowProc, so replacing WindowProc intercepts every message. Any
// font change, including the Assign made for ParentFont, runs FontChanged, which clears
// parentFont_.
TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
  font_->OnChange = [this](TGraphicsObject*) { FontChanged(); };
}

// The globals are cleared without CM_MOUSELEAVE because the control is going away; removal from
// the parent follows.
TControl::~TControl() {
  if (captureControl == this) captureControl = nullptr;
  if (mouseControl == this) mouseControl = nullptr;
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

// Goes straight to WindowProc with no window involved, so it works before a handle exists. Result
// starts at 0.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  WindowProc(message);
  return message.Result;
}

void TControl::DefaultHandler(TMessage&) {}

// The old parent lets go first, then the new one takes the control, and only then are the
// inherited color and font pulled, because those handlers read parent_. Only a direct self-parent
// is refused here; TWinControl::SetParent refuses deeper cycles.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (parent != nullptr) {
    parent->InsertControl(this);
    if (parentColor_) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (parentFont_) Perform(CM_PARENTFONTCHANGED, 0, 0);
  }
  Perform(CM_PARENTCHANGED, 0, 0);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* window = dynamic_cast<TWinControl*>(parent)) SetParent(window);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

// While loading, SetParentColor and SetParentFont skip pulling from the parent, so the inherited
// values are taken once here.
void TControl::Loaded() {
  TComponent::Loaded();
  if (parent_ != nullptr) {
    if (parentColor_) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (parentFont_) Perform(CM_PARENTFONTCHANGED, 0, 0);
  }
  RequestAlign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  VisibleChanging();
  visible_ = visible;
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0, 0);
  RequestAlign();
}

// True only if this control and every parent up the chain are visible; a visible control with no
// parent counts as showing.
bool TControl::Showing() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

// parentColor_ is cleared even when the color is unchanged, so any explicit set stops inheriting.
// The CM_PARENTCOLORCHANGED handler sets it again after its own call.
void TControl::SetColor(TColor color) {
  if (color != color_) {
    color_ = color;
    Perform(CM_COLORCHANGED, 0, 0);
  }
  parentColor_ = false;
}

// Turning it on pulls the parent's color at once, unless there is no parent (SetParent pulls
// later) or the control is loading (Loaded pulls). Turning it off keeps the current color.
void TControl::SetParentColor(bool value) {
  if (value == parentColor_) return;
  parentColor_ = value;
  if (value && parent_ != nullptr && !IsLoading()) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged() {
  parentFont_ = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool value) {
  if (value == parentFont_) return;
  parentFont_ = value;
  if (value && parent_ != nullptr && !IsLoading()) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Perform(CM_CURSORCHANGED, 0, 0);
}

// The old menu stops notifying this control before the new menu starts, so Notification clears
// only the current menu.
void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (popupMenu_ != nullptr) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = menu;
  if (menu != nullptr) menu->FreeNotification(this);
}

// The rectangle is in the parent's client coordinates. Erasing is asked only for a non-opaque
// control, so the parent's background shows through. isVisible lets a control that was just hidden
// still repaint its old place.
void TControl::InvalidateControl(bool isVisible, bool isOpaque) {
  if (parent_ == nullptr || !parent_->HandleAllocated() || !isVisible) return;
  TRect r = BoundsRect();
  // An opaque control covers what is below it; the parent need not erase there.
  InvalidateRect(parent_->Handle(), &r, isOpaque ? FALSE : TRUE);
}

void TControl::Invalidate() { InvalidateControl(visible_, controlStyle_.Contains(csOpaque)); }

void TControl::Update() {
  if (parent_ != nullptr) parent_->Update();
}

// A non-opaque control needs its parent's background, so it invalidates and lets the parent paint
// everything.
void TControl::Repaint() {
  if (!visible_ || parent_ == nullptr || !parent_->HandleAllocated()) return;
  if (!controlStyle_.Contains(csOpaque)) {
    Invalidate();
    Update();
    return;
  }
  // An opaque control owns every pixel of its rectangle: it can paint at
  // once without its parent's background, over the controls above it again.
  HDC dc = GetDC(parent_->Handle());
  // SaveDC and RestoreDC(-1) undo the clip before the DC is released.
  SaveDC(dc);
  IntersectClipRect(dc, left_, top_, left_ + width_, top_ + height_);
  // PaintControls starts at this control in the z-ordered list, so the siblings after it, which
  // lie above, are painted over it again.
  parent_->PaintControls(dc, this);
  RestoreDC(dc, -1);
  ReleaseDC(parent_->Handle(), dc);
}

// The parent's controls_ order is the z-order, with the last on top: painting walks it forwards
// and hit testing backwards. A windowed control is also moved in the window stack.
void TControl::BringToFront() {
  if (parent_ == nullptr) return;
  auto& list = parent_->controls_;
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  if (auto* win = dynamic_cast<TWinControl*>(this); win && win->HandleAllocated())
    SetWindowPos(win->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

void TControl::SendToBack() {
  if (parent_ == nullptr) return;
  auto& list = parent_->controls_;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(list.begin(), this);
  if (auto* win = dynamic_cast<TWinControl*>(this); win && win->HandleAllocated())
    SetWindowPos(win->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

bool TControl::MouseCapture() const { return captureControl == this; }

// A windowless control captures through its parent's window. With no such window, or one without a
// handle, nothing is captured and captureControl is unchanged. Release drops the framework's
// record first, then any system capture.
void TControl::SetMouseCapture(bool capture) {
  if (capture == MouseCapture()) return;
  if (!capture) {
    captureControl = nullptr;
    if (GetCapture() != nullptr) ReleaseCapture();
    return;
  }
  TWinControl* window = dynamic_cast<TWinControl*>(this);
  if (window == nullptr) window = parent_;
  if (window == nullptr || !window->HandleAllocated()) return;
  captureControl = this;
  SetCapture(window->Handle());
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// Coordinates are in this control's client space; RouteMouseToGraphicChild has already shifted
// them for windowless controls. A left release fires Click only if the press was marked and the
// release falls inside the client rectangle. For example, a 100x20 control released at x=100 gets
// no Click, because the right edge is exclusive.
void TControl::HandleMouseButton(TMessage& message, TMouseButton button, bool down, bool dbl) {
  int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  TShiftState shift = ShiftStateOfKeys(message.WParam);
  if (down) {
    if (button == mbLeft) {
      if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
      if (controlStyle_.Contains(csClickEvents)) controlState_.Include(csClicked);
      // DblClick fires before MouseDown, and every button's double click adds ssDouble.
      if (dbl && controlStyle_.Contains(csDoubleClicks)) DblClick();
    }
    if (dbl) shift.Include(ssDouble);
    MouseDown(button, shift, x, y);
    return;
  }
  if (button == mbLeft) {
    if (MouseCapture()) SetMouseCapture(false);
    if (controlState_.Contains(csClicked)) {
      controlState_.Exclude(csClicked);
      TRect r = ClientRect();
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) Click();
    }
  }
  MouseUp(button, shift, x, y);
}

void TControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN: return HandleMouseButton(message, mbLeft, true, false);
    case WM_LBUTTONDBLCLK: return HandleMouseButton(message, mbLeft, true, true);
    case WM_LBUTTONUP: return HandleMouseButton(message, mbLeft, false, false);
    case WM_RBUTTONDOWN: return HandleMouseButton(message, mbRight, true, false);
    case WM_RBUTTONDBLCLK: return HandleMouseButton(message, mbRight, true, true);
    case WM_RBUTTONUP:
      HandleMouseButton(message, mbRight, false, false);
      break;  // the window turns it into WM_CONTEXTMENU
    case WM_MBUTTONDOWN: return HandleMouseButton(message, mbMiddle, true, false);
    case WM_MBUTTONDBLCLK: return HandleMouseButton(message, mbMiddle, true, true);
    case WM_MBUTTONUP: return HandleMouseButton(message, mbMiddle, false, false);
    case WM_MOUSEMOVE:
      MouseMove(ShiftStateOfKeys(message.WParam), GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
      return;
    // A cancelled mode drops capture and the pending click, so a later release fires no Click; the
    // message still reaches DefaultHandler.
    case WM_CANCELMODE:
      if (MouseCapture()) SetMouseCapture(false);
      controlState_.Exclude(csClicked);
      break;
    case CM_VISIBLECHANGED:
      // Shown or hidden, its place is painted again; hidden, from below.
      InvalidateControl(true, visible_ && controlStyle_.Contains(csOpaque));
      return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED: Invalidate(); return;
    case CM_PARENTCOLORCHANGED:
      if (parentColor_ && parent_ != nullptr) {
        SetColor(parent_->Color());
        parentColor_ = true;
      }
      return;
    // SetColor and Assign end inheriting as a side effect, so the flag is set again to keep
    // following the parent.
    case CM_PARENTFONTCHANGED:
      if (parentFont_ && parent_ != nullptr) {
        font_->Assign(&parent_->Font());
        parentFont_ = true;
      }
      return;
    // The key flags sit in the low word of WParam and the wheel delta in the high word. Result 1
    // means a handler took the message; TWinControl passes a 0 result on to the parent.
    case CM_MOUSEWHEEL: {
      bool handled = false;
      if (OnMouseWheel) {
        TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        OnMouseWheel(this, ShiftStateOfKeys(LOWORD(message.WParam)), GET_WHEEL_DELTA_WPARAM(message.WParam), p,
                     handled);
      }
      message.Result = handled ? 1 : 0;
      return;
    }
    default: break;
  }
  DefaultHandler(message);
}

QF_REGISTER_ENUM(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient");

QF_REGISTER_CLASS(TControl, TComponent) {
  t.Int("Left", &TControl::Left, &TControl::SetLeft);
  t.Int("Top", &TControl::Top, &TControl::SetTop);
  t.Int("Width", &TControl::Width, &TControl::SetWidth);
  t.Int("Height", &TControl::Height, &TControl::SetHeight);
  t.Int("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
  t.String("Hint", &TControl::Hint);
  // Align goes through SetAlign, so a loaded Align asks the parent to realign, which waits until
  // loading ends.
  t.Enum("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  t.String("Caption", &TControl::Caption, &TControl::SetCaption);
  t.Color("Color", &TControl::Color, &TControl::SetColor).Stored(&TControl::IsColorStored);
  t.Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  t.Object("Font", [](TControl& c) -> TFont* { return &c.Font(); }).Stored(&TControl::IsFontStored);
  t.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  t.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
  t.Reference("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  t.Bool("ShowHint", &TControl::ShowHint).Default(false);
  t.Bool("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  t.Event("OnClick", &TControl::OnClick);
  t.Event("OnDblClick", &TControl::OnDblClick);
  t.Event("OnMouseDown", &TControl::OnMouseDown);
  t.Event("OnMouseMove", &TControl::OnMouseMove);
  t.Event("OnMouseUp", &TControl::OnMouseUp);
  t.Event("OnResize", &TControl::OnResize);
  t.Event("OnContextPopup", &TControl::OnContextPopup);
}

}  // namespace qf
