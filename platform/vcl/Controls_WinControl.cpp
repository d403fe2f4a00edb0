// TWinControl: its window, its children and the messages it answers.
#include <algorithm>
#include <unordered_map>
#include "platform/rtl/PropertyTable.h"

#include "platform/rtl/Format.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowClasses.h"

namespace qf {

namespace {

bool IsWindowed(const TControl* c) { return dynamic_cast<const TWinControl*>(c) != nullptr; }

// The framework's windows, so that a handle of anyone else's window is
// never taken for a control.
std::unordered_map<HWND, TWinControl*>& LiveControls() {
  // Filled at WM_NCCREATE and emptied in DestroyWnd.
  static std::unordered_map<HWND, TWinControl*> map;
  return map;
}

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) { brush_.SetColor(Color()); }

// Each child's destructor calls RemoveControl on this, which erases it from controls_, so the loop
// ends.
TWinControl::~TWinControl() {
  if (Parent() != nullptr) Parent()->RemoveControl(this);
  // Children go with their parent, last first.
  while (!controls_.empty()) delete controls_.back();
  DestroyHandle();
}

// Returns null for a handle that is not in the map or is no longer a window.
TWinControl* TWinControl::FromHandle(HWND hwnd) {
  auto it = LiveControls().find(hwnd);
  return it == LiveControls().end() || !IsWindow(hwnd) ? nullptr : it->second;
}

// WM_NCCREATE is the first message carrying the this pointer passed to CreateWindowExA. Messages
// before it, and those after DestroyWnd zeroes the user data, go to DefWindowProcA.
LRESULT TWinControl::StandardWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* control = static_cast<TWinControl*>(cs->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    control->handle_ = hwnd;
    LiveControls()[hwnd] = control;
  }
  TWinControl* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (control == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  control->WindowProc(message);
  return message.Result;
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

// The parent's window must exist first because CreateParams reads the parent's handle_ as
// WndParent.
void TWinControl::HandleNeeded() {
  if (handle_ != nullptr) return;
  if (Parent() != nullptr) Parent()->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateHandle() {
  if (handle_ != nullptr) return;
  CreateWnd();
  CreateChildHandles();
}

void TWinControl::CreateChildHandles() {
  // Each child's HandleNeeded also creates its own children, so the whole subtree gets windows.
  // Setting each to HWND_TOP in list order leaves the last on top, matching BringToFront.
  for (TWinControl* child : tabList_) child->HandleNeeded();
  // Windows stack in the order of the control list, first at the bottom.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->handle_)
      SetWindowPos(w->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = Text();
  params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (Visible()) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (tabStop_) params.Style |= WS_TABSTOP;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  params.WndParent = Parent() != nullptr ? Parent()->handle_ : nullptr;
  params.WinClassName = "QfControl";
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) && params.WndParent == nullptr)
    throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
  EnsureWindowClass(params.WinClassName.c_str(), &TWinControl::StandardWndProc, params.WindowClassStyle);
  HWND hwnd =
      CreateWindowExA(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style, params.X,
                      params.Y, params.Width, params.Height, params.WndParent, nullptr, nullptr, this);
  // handle_ may already have been set during WM_NCCREATE, so it is reset before throwing.
  if (hwnd == nullptr) {
    handle_ = nullptr;
    throw EOutOfResources("Error creating window");
  }
  handle_ = hwnd;
}

// Children go first, depth first, while their parent window still exists.
void TWinControl::DestroyHandle() {
  if (handle_ == nullptr) return;
  for (TWinControl* child : tabList_) child->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  HWND hwnd = handle_;
  // csDestroyingHandle marks the window as being destroyed for the messages DestroyWindow sends;
  // the user data is zeroed only afterwards, so those messages still reach the control.
  controlState_.Include(csDestroyingHandle);
  DestroyWindow(hwnd);
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  LiveControls().erase(hwnd);
  handle_ = nullptr;
  controlState_.Exclude(csDestroyingHandle);
}

void TWinControl::RecreateWnd() {
  if (handle_ == nullptr) return;
  DestroyHandle();
  HandleNeeded();
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) RaiseListIndexError(index);
  return controls_[static_cast<std::size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (; control != nullptr; control = control->Parent())
    if (control == this) return true;
  return false;
}

// A new child goes on top of the z-order and last in the tab order. Its window is created now only
// if this control has one and is not loading.
void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* window = dynamic_cast<TWinControl*>(control)) {
    tabList_.push_back(window);
    if (handle_ != nullptr && !IsLoading()) window->HandleNeeded();
  } else {
    control->Invalidate();
  }
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
  if (control->Align() != alNone) Realign();
}

// An unknown control is ignored, so a second call does nothing. The form hears of the removal
// while parent_ is still set, and a windowless control invalidates its place while it can still
// reach the parent.
void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  if (auto* form = GetParentForm(this)) form->ControlRemoved(control);
  tabList_.erase(std::remove_if(tabList_.begin(), tabList_.end(),
                                [control](TWinControl* w) { return static_cast<TControl*>(w) == control; }),
                 tabList_.end());
  if (auto* window = dynamic_cast<TWinControl*>(control))
    window->DestroyHandle();
  else
    control->Invalidate();
  controls_.erase(std::find(controls_.begin(), controls_.end(), control));
  control->parent_ = nullptr;
  if (CaptureControl() == control) control->SetMouseCapture(false);
  if (MouseControl() == control) SetMouseControl(nullptr);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
  if (control->Align() != alNone) Realign();
}

void TWinControl::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  if (parent != nullptr && ContainsControl(parent))
    throw EInvalidOperation("A control cannot be the parent of its own parent");
  TControl::SetParent(parent);
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (TControl* c : controls_)
    if (c->Owner() == root) proc(c);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

// Walks backwards so the topmost control wins. p is in this control's client coordinates, and
// edges are half-open.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!allowWinControls && IsWindowed(c)) continue;
    if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
    TRect r = c->BoundsRect();
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return c;
  }
  return nullptr;
}

// Stops at the first child that sets a non-zero Result.
void TWinControl::Broadcast(TMessage& message) {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    controls_[i]->WindowProc(message);
    if (message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT msg) {
  TMessage message{msg, 0, 0, 0};
  Broadcast(message);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Computed before the base call changes the size; only a size change realigns children.
  bool resized = width != Width() || height != Height();
  TControl::SetBounds(left, top, width, height);
  if (resized) Realign();
}

// The window moves itself, and the window system repaints what the move uncovers, so the parent is
// not invalidated here.
void TWinControl::BoundsChanged(const TRect&) {
  if (handle_ == nullptr) return;
  SetWindowPos(handle_, nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect TWinControl::ClientRect() const {
  if (handle_ == nullptr) return TControl::ClientRect();
  RECT r{};
  GetClientRect(handle_, &r);
  return r;
}

TPoint TWinControl::ClientOrigin() const {
  if (handle_ == nullptr) return TControl::ClientOrigin();
  POINT p{0, 0};
  qf::ClientToScreen(handle_, &p);
  return p;
}

void TWinControl::ApplyVisibility() {
  if (handle_ == nullptr) {
    // A window created now takes WS_VISIBLE from CreateParams. SW_SHOWNA shows a window without
    // activating it.
    if (Visible() && Parent() != nullptr && Parent()->handle_ != nullptr) HandleNeeded();
    return;
  }
  ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetCtl3D(bool value) {
  if (value == ctl3D_) return;
  ctl3D_ = value;
  ParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::Invalidate() {
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, controlStyle_.Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Update() {
  if (handle_ != nullptr) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::PaintWindow(HDC) {}

namespace {

// Leaves the visible opaque windowless children out of what `dc` paints.
void ExcludeOpaqueChildren(HDC dc, const std::vector<TControl*>& controls) {
  // An opaque windowless child paints its whole rectangle, so the parent leaves those pixels to
  // it.
  for (TControl* c : controls) {
    if (IsWindowed(c) || !c->Visible() || !c->ControlStyle().Contains(csOpaque)) continue;
    TRect r = c->BoundsRect();
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
}

}  // namespace

void TWinControl::EraseBackground(TMessage& message) {
  HDC dc = reinterpret_cast<HDC>(message.WParam);
  int saved = SaveDC(dc);
  ExcludeOpaqueChildren(dc, controls_);
  TRect r = ClientRect();
  FillRect(dc, &r, brush_.Handle());
  RestoreDC(dc, saved);
  message.Result = 1;
}

void TWinControl::PaintHandler(TMessage& message) {
  HDC dc = reinterpret_cast<HDC>(message.WParam);
  PAINTSTRUCT ps;
  // A DC passed in WParam is painted without BeginPaint and EndPaint.
  if (dc == nullptr) dc = BeginPaint(handle_, &ps);
  int saved = SaveDC(dc);
  ExcludeOpaqueChildren(dc, controls_);
  PaintWindow(dc);
  RestoreDC(dc, saved);
  PaintControls(dc, nullptr);
  if (message.WParam == 0) EndPaint(handle_, &ps);
}

// Given a first control, painting starts there; a control not in the list paints nothing. For
// example, a child at (10,5) of size 30x20 is skipped when the clip box is (0,0,8,100). If
// GetClipBox fails, every child is painted.
void TWinControl::PaintControls(HDC dc, TControl* first) {
  // A control wholly outside the area being painted would be clipped away
  // pixel by pixel; skipping it keeps a one-label update from repainting
  // every sibling (a progress bar composes its whole bar per paint).
  RECT clip{};
  const bool clipped = GetClipBox(dc, &clip) != RGN_ERROR;
  auto it = controls_.begin();
  if (first != nullptr) it = std::find(controls_.begin(), controls_.end(), first);
  for (; it != controls_.end(); ++it) {
    TControl* c = *it;
    if (IsWindowed(c) || !c->Visible()) continue;
    const RECT bounds{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
    RECT visible{};
    if (clipped && !IntersectRect(&visible, &clip, &bounds)) continue;
    int saved = SaveDC(dc);
    OffsetViewportOrgEx(dc, c->Left(), c->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (handle_ == nullptr) return;
  message.Result = DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam);
}

bool TWinControl::RouteMouseToGraphicChild(TMessage& message) {
  TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  TControl* target = nullptr;
  TControl* captured = CaptureControl();
  // While this window holds capture for a windowless child, that child gets every mouse message,
  // even outside its bounds.
  if (captured != nullptr && GetCapture() == handle_) {
    if (captured->Parent() == this) target = captured;
  } else {
    target = ControlAtPos(p, false);
  }
  if (target == nullptr) return false;
  TMessage forwarded = message;
  // Translates into the child's space: a child at (20,10) hit at (25,12) sees (5,2).
  forwarded.LParam = MAKELPARAM(p.x - target->Left(), p.y - target->Top());
  target->WindowProc(forwarded);
  message.Result = forwarded.Result;
  return true;
}

void UpdateMouseControl() {
  // The innermost control under the mouse, disabled ones included, hears
  // of the mouse coming and going; its parents do not. Disabled windows
  // take no mouse messages, so this looks at where the cursor is.
  POINT screen{};
  if (!GetCursorPos(&screen)) return;
  HWND top = GetAncestor(WindowFromPoint(screen), GA_ROOT);
  TWinControl* form = TWinControl::FromHandle(top);
  if (form == nullptr) {
    SetMouseControl(nullptr);
    return;
  }
  TPoint p = form->ScreenToClient(screen);
  TControl* inner = form;
  // Descends one level at a time, shifting p into each child's coordinates, until no child lies
  // under it.
  for (;;) {
    auto* window = dynamic_cast<TWinControl*>(inner);
    if (window == nullptr) break;
    TControl* child = window->ControlAtPos(p, true, true);
    if (child == nullptr) break;
    p = {p.x - child->Left(), p.y - child->Top()};
    inner = child;
  }
  // While capture is held, the capturing control stays the mouse control.
  SetMouseControl(GetCapture() != nullptr && CaptureControl() != nullptr ? CaptureControl() : inner);
}

bool TWinControl::ShowCursorOf(TMessage& message) {
  // WM_SETCURSOR also reaches parents for their children's windows, so only this window's client
  // area is handled. False lets DefWindowProcA choose the cursor.
  if (LOWORD(message.LParam) != HTCLIENT || reinterpret_cast<HWND>(message.WParam) != handle_) return false;
  // The screen's cursor overrides every control's; else the windowless
  // child under the mouse, else this control.
  TCursor cursor = Screen().Cursor();
  if (cursor == crDefault) {
    POINT screen{};
    GetCursorPos(&screen);
    TControl* child = ControlAtPos(ScreenToClient(screen), false);
    cursor = child != nullptr && child->Cursor() != crDefault ? child->Cursor() : Cursor();
  }
  if (cursor == crDefault) return false;
  qf::SetCursor(LoadCursorOf(cursor));
  message.Result = 1;
  return true;
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT: PaintHandler(message); return;
    case WM_ERASEBKGND: EraseBackground(message); return;
    case WM_SETFOCUS:
      if (auto* form = GetParentForm(this)) form->SetFocusedControl(this);
      DefaultHandler(message);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: HandleKeyDown(message); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: HandleKeyUp(message); return;
    case WM_CHAR:
    case WM_SYSCHAR: HandleChar(message); return;
    case WM_MOUSEWHEEL: {
      POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      // The parent gets the same screen position when no handler took the wheel.
      if (Perform(CM_MOUSEWHEEL, message.WParam, message.LParam) == 0 && Parent() != nullptr)
        message.Result = Parent()->Perform(WM_MOUSEWHEEL, message.WParam, MAKELPARAM(p.x, p.y));
      return;
    }
    // Order: the handler, then an auto-popup menu at the screen point, then the parent; a
    // top-level control falls through to DefaultHandler.
    case WM_CONTEXTMENU: {
      bool handled = false;
      TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      if (OnContextPopup) OnContextPopup(this, ScreenToClient(p), handled);
      if (!handled && PopupMenu() != nullptr && PopupMenu()->AutoPopup) {
        PopupMenu()->PopupComponent = this;
        PopupMenu()->Popup(p.x, p.y);
        handled = true;
      }
      if (handled) return;
      if (Parent() != nullptr) {
        message.Result = Parent()->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
        return;
      }
      break;
    }
    case WM_SETCURSOR:
      if (ShowCursorOf(message)) return;
      break;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_DIALOGCHAR:
    case CM_DIALOGKEY:
      // Visible, enabled children are asked in list order until one sets Result; windowed children
      // repeat this for their own children.
      for (std::size_t i = 0; i < controls_.size() && message.Result == 0; ++i)
        if (controls_[i]->Visible() && controls_[i]->Enabled()) controls_[i]->WindowProc(message);
      return;
    case CM_VISIBLECHANGED:
      ApplyVisibility();
      if (Parent() != nullptr) Parent()->Invalidate();
      return;
    case CM_ENABLEDCHANGED:
      // Focus moves to the form before the window is disabled.
      if (!Enabled() && Focused())
        if (auto* form = GetParentForm(this); form && form != this) form->SetFocusedControl(form);
      if (handle_ != nullptr) EnableWindow(handle_, Enabled() ? TRUE : FALSE);
      Invalidate();
      return;
    case CM_COLORCHANGED:
      brush_.SetColor(Color());
      // Children with ParentColor pull the new color; the shown handlers leave Result at 0, so
      // every child hears the message.
      NotifyControls(CM_PARENTCOLORCHANGED);
      Invalidate();
      return;
    case CM_FONTCHANGED:
      NotifyControls(CM_PARENTFONTCHANGED);
      Invalidate();
      return;
    case CM_CTL3DCHANGED:
      NotifyControls(CM_PARENTCTL3DCHANGED);
      Invalidate();
      return;
    case CM_PARENTCTL3DCHANGED:
      if (ParentCtl3D && Parent() != nullptr) {
        SetCtl3D(Parent()->Ctl3D());
        ParentCtl3D = true;
      }
      return;
    case CM_TEXTCHANGED:
      if (handle_ != nullptr) SetWindowTextA(handle_, Text().c_str());
      Invalidate();
      return;
    case CM_RECREATEWND: RecreateWnd(); return;
    default: break;
  }
  if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST && message.Msg != WM_MOUSEWHEEL) {
    // Moves refresh the mouse control before routing. A message no windowless child takes is
    // handled by this control itself.
    if (message.Msg == WM_MOUSEMOVE) UpdateMouseControl();
    if (RouteMouseToGraphicChild(message)) return;
  }
  TControl::WndProc(message);
}

QF_REGISTER_CLASS(TWinControl, TControl) {
  t.Int("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
  t.Bool("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true);
  t.Bool("ParentCtl3D", &TWinControl::ParentCtl3D).Default(true);
  t.Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  t.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
  t.Event("OnEnter", &TWinControl::OnEnter);
  t.Event("OnExit", &TWinControl::OnExit);
  t.Event("OnKeyDown", &TWinControl::OnKeyDown);
  t.Event("OnKeyPress", &TWinControl::OnKeyPress);
  t.Event("OnKeyUp", &TWinControl::OnKeyUp);
}

}  // namespace qf
