/*
 * Implements the base windowed control. WndProc routes sizing, moving, focus, mouse, erase and
 * non-client messages to private handlers. The face getters ask the linked face controller for
 * font, colour, fill, effects and flags, and fall back to the control's own values when there is
 * no controller or it returns nothing. An update counter gates redraws through SettingsChanged,
 * and the background effect reports its changes the same way. Background changes travel down to
 * children through IZKTBackground or the library's own messages, and hit testing turns client
 * presses into sizing or caption codes.
 */
#include "ui/ZKTCustomControl.h"

#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"
#include "ui/ZKTClass.h"
#include "ui/ZKTFaceController.h"
#include "ui/ZKTMessages.h"
#include "ui/intfZKTBase.h"

using namespace qf;

// The image link calls ImageListChange when its list changes, and the effect's OnChange goes to
// SettingsChanged, so both only invalidate when redraw is allowed.
TZKTCustomControl::TZKTCustomControl(TComponent* owner)
    : TCustomControl(owner),
      images_(this, [this](int flag) { ImageListChange(flag); }),
      backFX_(std::make_unique<TZKTBitmapEffectObject>()) {
  backFX_->OnChange = [this](TObject* sender) { SettingsChanged(sender); };
  // Keeps the current position and gives the new control a 100 by 40 size.
  SetBounds(TCustomControl::Left(), TCustomControl::Top(), 100, 40);
  SetTabStop(false);
}

TZKTCustomControl::~TZKTCustomControl() {
  // The image link and the effect callback are cut first, so nothing calls back into the control
  // while it is torn down.
  images_.Detach();
  backFX_->OnChange = nullptr;
  if (faceController_ != nullptr) faceController_->Unlink(this);
}

bool TZKTCustomControl::Busy() const {
  const auto& state = ComponentState();
  // True while the control is loading, being read from a stream or being destroyed; invalidation
  // and background refresh are skipped then.
  return state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csDestroying);
}

bool TZKTCustomControl::RedrawAllowed() const { return updateCount_ == 0 && !IsLoading(); }

void TZKTCustomControl::SetLocked(bool value) {
  // Each true raises the counter by one and each false lowers it with a redraw, so setting true
  // twice needs two false settings to unlock.
  if (value)
    BeginUpdate();
  else
    EndUpdate(true);
}

void TZKTCustomControl::EndUpdate(bool redraw) {
  // The counter never drops below zero, and the redraw goes through SettingsChanged only once the
  // last lock is released; a call at zero still redraws when asked.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && redraw) SettingsChanged(nullptr);
}

// ---- properties ----

void TZKTCustomControl::SetTransparent(bool value) {
  if (value == transparent_) return;
  // The window style is switched before the field; the message is handled in WndProc, which
  // repaints a visible control.
  ZKTSetOpaqueStyle(*this, !value);
  transparent_ = value;
  Perform(CM_ZKTTRANSPARENTCHANGED, 0, 0);
}

void TZKTCustomControl::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  FlatChanged();
  // The non-client frame is painted directly because Invalidate covers only the client area.
  PaintWindowFrame();
  Invalidate();
}

void TZKTCustomControl::SetBackFXPass(bool value) {
  if (value == backFXPass_) return;
  backFXPass_ = value;
  BackFXPassChanged();
}

void TZKTCustomControl::SetCtlXP(bool value) {
  if (value == ctlXP_) return;
  ctlXP_ = value;
  // Recreating the theme handles also invalidates the control and notifies its child controls.
  DoThemeChanged();
}

void TZKTCustomControl::SetFaceController(TZKTFaceController* controller) {
  if (controller == faceController_) return;
  // The old controller is unlinked and its free notification dropped. The new one is linked and
  // asked for a free notification, so Notification clears the pointer if the controller is freed
  // first.
  if (faceController_ != nullptr) {
    faceController_->Unlink(this);
    faceController_->RemoveFreeNotification(this);
  }
  faceController_ = controller;
  if (faceController_ != nullptr) {
    faceController_->Link(this);
    faceController_->FreeNotification(this);
  }
  // No invalidation while loading, reading or destroying.
  if (!Busy()) Invalidate();
}

// ---- the face ----

TFont& TZKTCustomControl::GetFaceFont() {
  // A controller that returns no font falls back to the control's own Font, so the result is
  // always a usable reference.
  TFont* font = faceController_ ? faceController_->GetFont(*this) : nullptr;
  return font ? *font : Font();
}

TZKT3DCaption* TZKTCustomControl::GetFaceFontFX() {
  return faceController_ ? faceController_->Get3DCaption(*this) : nullptr;
}

bool TZKTCustomControl::GetFaceTransparent() {
  return faceController_ ? faceController_->GetTransparent(*this) : transparent_;
}

bool TZKTCustomControl::GetFaceCtlXP() { return faceController_ ? faceController_->GetCtlXP(*this) : ctlXP_; }

bool TZKTCustomControl::GetFaceStateCtlXP() { return GetFaceCtlXP(); }

TColor TZKTCustomControl::GetFaceColor() { return faceController_ ? faceController_->GetColor(*this) : Color(); }

TZKTFillObject* TZKTCustomControl::GetFaceFillObject() {
  return faceController_ ? faceController_->GetFillObject(*this) : nullptr;
}

TZKTBitmapEffectObject& TZKTCustomControl::GetFaceBackFX() {
  TZKTBitmapEffectObject* fx = faceController_ ? faceController_->GetBackFX(*this) : nullptr;
  // Likewise falls back to the control's own effect, which exists from construction on.
  return fx ? *fx : *backFX_;
}

TZKTBevel* TZKTCustomControl::GetFaceBevel() { return faceController_ ? faceController_->GetBevel(*this) : nullptr; }

// ---- operations ----

void TZKTCustomControl::DoThemeChanged() {
  FreeThemeHandles();
  CreateThemeHandles();
  Invalidate();
  NotifyChildren(CM_ZKTTHEMECHANGED);
}

bool TZKTCustomControl::UseThemeParentBackground() {
  // Needs a transparent face, active themes, the control's own CtlXP flag rather than the face's,
  // and no library parent background.
  return GetFaceTransparent() && ZKTThemesActive() && ctlXP_ && !HasBackground();
}

void TZKTCustomControl::Moved() {
  if (OnMove) OnMove(this);
}

void TZKTCustomControl::PaintBackground() {
  // When the background has already been erased by the theme, it is not painted again.
  if (themeErased_) return;
  // This class's DrawBackground returns false, so the solid fill with the face colour runs unless
  // a subclass draws the parent background.
  if (UsesParentBackground() && DrawBackground(Canvas(), ClientRect(), {0, 0})) return;
  Canvas().Brush().SetStyle(bsSolid);
  Canvas().Brush().SetColor(GetFaceColor());
  Canvas().FillRect(ClientRect());
}

void TZKTCustomControl::SettingsChanged(TObject*) {
  if (RedrawAllowed()) Invalidate();
}

void TZKTCustomControl::MouseEnter() {
  // The event fires before mouseAbove_ is set. The flat frame is repainted only when focus is not
  // already showing it, and a face controller gets a refresh so it can switch to its mouse-over
  // state.
  if (OnMouseEnter) OnMouseEnter(this);
  mouseAbove_ = true;
  if (flat_ && !Focused()) PaintWindowFrame();
  if (faceController_ != nullptr) {
    SettingsChanged(nullptr);
    BackgroundChanged();
  }
}

void TZKTCustomControl::MouseExit() {
  // mouseAbove_ is cleared first, so the frame painted next uses the hidden flat look.
  mouseAbove_ = false;
  if (flat_ && !Focused()) PaintWindowFrame();
  if (faceController_ != nullptr) {
    POINT cursor{};
    GetCursorPos(&cursor);
    const TRect client = ClientRect();
    const TPoint p = ScreenToClient({cursor.x, cursor.y});
    // The face is refreshed only when the cursor really lies outside the client rectangle. Right
    // and bottom edges are exclusive, so with a 100 by 40 client the point (100, 10) counts as
    // outside.
    if (!(p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom)) {
      SettingsChanged(nullptr);
      BackgroundChanged();
    }
  }
  if (OnMouseExit) OnMouseExit(this);
}

TBitmap* TZKTCustomControl::GetBackBitmap() { return HasBackground() ? ZKTGetParentBackBitmap(this) : nullptr; }

bool TZKTCustomControl::HasBackground() { return ZKTHasParentBackground(this); }

void TZKTCustomControl::BackgroundChanged() {
  // While busy nothing is refreshed, and the refresh is not kept for later.
  if (Busy()) return;
  // The effect is refreshed before the repaint so the repaint uses the new background; then the
  // children that support IZKTBackground are told, in order.
  BackFX().Refresh();
  Repaint();
  for (int i = 0; i < ControlCount(); ++i) {
    IZKTBackground* child = nullptr;
    if (ZKTSupports(Controls(i), child)) child->BackgroundChanged();
  }
}

TObject* TZKTCustomControl::GetChildControl(int index) {
  // Indexes out of range give nil instead of reaching Controls.
  return index >= 0 && index < ControlCount() ? Controls(index) : nullptr;
}

void TZKTCustomControl::NotifyChildren(UINT msg) {
  // Sent synchronously to every child control, windowed or not.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(msg, 0, 0);
}

// ---- the window ----

void TZKTCustomControl::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // WS_CLIPCHILDREN keeps background painting off child windows. Dropping CS_HREDRAW and
  // CS_VREDRAW stops a resize from invalidating the whole window, which leaves the repaint to
  // Sized.
  params.Style |= WS_CLIPCHILDREN;
  // In transparency mode 1, WS_EX_TRANSPARENT makes the windows beneath paint first.
  if (transparent_ && TransparencyMode == 1) params.ExStyle |= WS_EX_TRANSPARENT;
  params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TZKTCustomControl::Paint() {
  // Nothing is painted while loading.
  if (IsLoading()) return;
  PaintBackground();
  // At run time the frame is drawn from Paint as well as from WM_NCPAINT; at design time the
  // dashed design frame is drawn instead when ShowDesignFrame allows it.
  if (!ComponentState().Contains(csDesigning)) PaintWindowFrame();
  if (ComponentState().Contains(csDesigning) && ShowDesignFrame()) DrawDesignFrame();
}

void TZKTCustomControl::PaintWindowFrame() {
  if (!HandleAllocated()) return;
  // Decides from the window's actual style bits, then draws through the window DC in window
  // coordinates.
  const LONG style = GetWindowLongA(Handle(), GWL_STYLE), exStyle = GetWindowLongA(Handle(), GWL_EXSTYLE);
  const bool edged = (exStyle & WS_EX_CLIENTEDGE) != 0;
  if (!edged && !(style & WS_BORDER)) return;
  RECT window{};
  GetWindowRect(Handle(), &window);
  // Example: a 100 by 40 window gives r = (0, 0, 100, 40); after two rings r is (2, 2, 98, 38).
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  HDC dc = GetWindowDC(Handle());
  if (dc == nullptr) return;
  // The flat look keeps the frame out of sight until the control is focused or under the mouse.
  const bool hidden = flat_ && !Focused() && !mouseAbove_;
  // Draws a one-pixel frame in a system colour, then shrinks r by one pixel on each side for the
  // next ring.
  auto ring = [&](int colorIndex) {
    FrameRect(dc, &r, GetSysColorBrush(colorIndex));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  };
  if (!edged) {
    ring(hidden ? COLOR_BTNFACE : COLOR_WINDOWFRAME);
  } else if (hidden) {
    ring(COLOR_BTNFACE);
    ring(COLOR_BTNFACE);
  } else {
    // The sunken edge is drawn over the outer ring, starting from the rectangle as it was before
    // the rings; BF_ADJUST changes only the local copy.
    const RECT outer = r;
    ring(COLOR_WINDOWFRAME);
    ring(COLOR_BTNFACE);
    RECT edge = outer;
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  ReleaseDC(Handle(), dc);
}

void TZKTCustomControl::DrawDesignFrame() { ZKTDrawDesignFrame(Canvas(), ClientRect()); }

void TZKTCustomControl::RaiseWindow() {
  // Changes only the z-order; position and size stay as they are, and nothing happens without a
  // window handle or with BringToFrontOnMove off.
  if (BringToFrontOnMove && HandleAllocated()) SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TZKTCustomControl::HitTest(TMessage& message) {
  // The default handler runs first, so the sizing and moving codes only replace an HTCLIENT
  // result; at design time the default result stays.
  TCustomControl::WndProc(message);
  if (ComponentState().Contains(csDesigning)) return;
  // The hit point arrives in screen coordinates in LParam.
  const TPoint p = ScreenToClient({GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
  if (RunTime.Size && message.Result == HTCLIENT) {
    int code = 0;
    if (RunTime.SizeGripOnly) {
      const TRect grip = GetInnerRect();
      // In grip-only mode, a point at or below and to the right of the inner rectangle's top-left
      // corner is reported as the bottom-right sizing corner.
      if (p.x >= grip.left && p.y >= grip.top) code = HTBOTTOMRIGHT;
    } else {
      // SizingBorder is narrowed to a byte for the border test; a code of 0 means no border was
      // hit.
      code = ZKTSizingHitTest(p, ClientRect(), static_cast<std::uint8_t>(SizingBorder));
    }
    if (code != 0) {
      RaiseWindow();
      // Sizing wins over moving, because the function returns before the move test.
      message.Result = code;
      return;
    }
  }
  const TRect outer = GetOuterRect();
  const bool inOuter = p.x >= outer.left && p.x < outer.right && p.y >= outer.top && p.y < outer.bottom;
  // Moving applies only to an unaligned control, inside the outer rectangle, with the result still
  // HTCLIENT. HTCAPTION lets the system drag the window, and moving_ marks the drag so
  // MovedInParent fires Moved on the next WM_MOVE.
  if (Align() == alNone && RunTime.Move && inOuter && message.Result == HTCLIENT) {
    // Over a child control the result stays HTCLIENT, so the child keeps the press.
    if (RunTime.NoMoveOverChild && ControlAtPos(p, true, true) != nullptr) return;
    moving_ = true;
    StartMove(p);
    RaiseWindow();
    message.Result = HTCAPTION;
  }
}

void TZKTCustomControl::EraseBackground(TMessage& message) {
  // A result of 1 tells Windows the background is erased, so nothing is filled before Paint; in
  // mode 1 the window stays unerased so whatever lies beneath shows through.
  if (GetFaceTransparent()) {
    if (UseThemeParentBackground() && CanDrawThemeParentBackground()) {
      // Visual styles are never active here, so nothing draws the theme's parent background.
      themeErased_ = false;
      message.Result = 1;
      return;
    }
    if (TransparencyMode == 1) {
      message.Result = 1;
      return;
    }
  }
  // Paint draws the parent background itself, so the default erase is skipped.
  if (UsesParentBackground()) {
    message.Result = 1;
    return;
  }
  TCustomControl::WndProc(message);
}

void TZKTCustomControl::Sized() {
  // In transparent mode 1 the pending paint runs at once and the children are told the background
  // changed; with a parent background the whole background chain is refreshed; otherwise the
  // control is simply invalidated.
  if (TransparencyMode == 1 && transparent_) {
    Update();
    NotifyChildren(CM_ZKTBACKGROUNDCHANGED);
  } else if (UsesParentBackground()) {
    BackgroundChanged();
  } else {
    Invalidate();
  }
}

void TZKTCustomControl::MovedInParent() {
  if (moving_) {
    // moving_ is cleared before Moved, so a handler that moves the control again does not fire
    // Moved a second time.
    moving_ = false;
    Moved();
  }
  // A background taken from the parent changes with the position. After painting the control, the
  // children without a window of their own are invalidated, since they paint on this control's
  // surface.
  if (UsesParentBackground() || TransparencyMode == 1) {
    Update();
    for (int i = 0; i < ControlCount(); ++i)
      if (dynamic_cast<TWinControl*>(Controls(i)) == nullptr) Controls(i)->Invalidate();
  }
}

void TZKTCustomControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // The base handler runs first, then the enter or exit handling.
      TCustomControl::WndProc(message);
      if (message.Msg == CM_MOUSEENTER)
        MouseEnter();
      else
        MouseExit();
      return;
    case WM_THEMECHANGED:
    case CM_ZKTTHEMECHANGED: DoThemeChanged(); return;
    case WM_NCHITTEST: HitTest(message); return;
    case WM_NCPAINT:
      // Our own frame replaces the window's standard one.
      if (!ComponentState().Contains(csDesigning) && HandleAllocated() &&
          ((GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ||
           (GetWindowLongA(Handle(), GWL_STYLE) & WS_BORDER))) {
        PaintWindowFrame();
        message.Result = 0;
        return;
      }
      TCustomControl::WndProc(message);
      return;
    case WM_ERASEBKGND: EraseBackground(message); return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::WndProc(message);
      // The focus notice is posted, so it is handled after the focus change has finished; a face
      // controller's state and the flat frame are refreshed right away.
      if (HandleAllocated())
        PostMessageA(Handle(), message.Msg == WM_SETFOCUS ? CM_ZKTFOCUSGAINED : CM_ZKTFOCUSLOST, 0, 0);
      if (faceController_ != nullptr) SettingsChanged(nullptr);
      if (flat_) PaintWindowFrame();
      return;
    case WM_SIZE:
      TCustomControl::WndProc(message);
      // The effect is refreshed before Sized repaints at the new size.
      BackFX().Refresh();
      Sized();
      return;
    case WM_MOVE:
      TCustomControl::WndProc(message);
      // Only a background taken from the parent changes with position, so only then is the effect
      // refreshed.
      if (UsesParentBackground() || TransparencyMode == 1) BackFX().Refresh();
      MovedInParent();
      return;
    case CM_ZKTEVENT1: Moved(); return;
    case CM_ZKTEVENT2:
      // WParam is passed on narrowed to a byte.
      if (OnBoundsChanged) OnBoundsChanged(this, static_cast<std::uint8_t>(message.WParam));
      return;
    case CM_ZKTTRANSPARENTCHANGED:
      if (Visible()) Repaint();
      return;
    case CM_ZKTBACKGROUNDCHANGED: BackgroundChanged(); return;
    case CM_ZKTPASSBACKGROUND:
      // Children are told the background changed only when this control itself shows the parent's
      // background.
      if (UsesParentBackground()) NotifyChildren(CM_ZKTBACKGROUNDCHANGED);
      return;
    default: TCustomControl::WndProc(message);
  }
}

void TZKTCustomControl::Loaded() {
  TCustomControl::Loaded();
  // The image link finishes its own loading after the base class has loaded the control.
  images_.Loaded();
}

void TZKTCustomControl::DefineProperties(TFiler& filer) {
  TCustomControl::DefineProperties(filer);
  // Lets the image link add its own stored properties.
  images_.DefineProperties(filer);
}

void TZKTCustomControl::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  // A freed face controller is forgotten. The image link is told of any removal unless this
  // control is itself being destroyed, in which case the destructor detaches the link.
  if (component == faceController_) faceController_ = nullptr;
  if (!ComponentState().Contains(csDestroying)) images_.Removed(component);
}

// Declares the published properties with their defaults; BackFX is exposed as a nested object, and
// ImageList is stored only when IsImageListStored says so.
QF_REGISTER_CLASS(TZKTCustomControl, TCustomControl) {
  using C = TZKTCustomControl;
  t.Bool("Transparent", &C::Transparent, &C::SetTransparent).Default(false);
  t.Bool("CtlXP", &C::CtlXP, &C::SetCtlXP).Default(true);
  t.Bool("BackFXPass", &C::BackFXPass, &C::SetBackFXPass).Default(false);
  t.Object("BackFX", [](C& c) -> TPersistent* { return &c.BackFX(); });
  t.Reference("FaceController", &C::FaceController, &C::SetFaceController);
  t.Reference("ImageList", &C::ImageList, &C::SetImageList).Stored(&C::IsImageListStored);
  t.Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(0);
  t.Int("ListIndex", &C::ListIndex, &C::SetListIndex).Default(0);
  t.Bool("Locked", &C::Locked, &C::SetLocked).Default(false);
  t.Event("OnMouseEnter", &C::OnMouseEnter);
  t.Event("OnMouseExit", &C::OnMouseExit);
}
