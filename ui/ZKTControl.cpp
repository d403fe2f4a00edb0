/*
 * Implements the bases of the windowless controls. TZKTControl turns mouse enter/leave and theme
 * messages into virtual hooks, reports moves and resizes, holds back repaints with an update
 * counter and the component state, and copies a parent's background bitmap through the ZKT
 * background helpers. TZKTBaseControl feeds image-link and background-effect changes into
 * DoChange, and TZKTBaseGraphicControl chooses between Invalidate and Repaint according to
 * Transparent. The file also registers their streamed properties and provides the sizing hit test
 * and alignment-to-text-flag helpers.
 */
#include "ui/ZKTControl.h"

#include <iterator>

#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"
#include "ui/ZKTClass.h"
#include "ui/ZKTMessages.h"

using namespace qf;

// For rect (0,0,100,100) and border 4 the inner rectangle is (4,4,96,96), so point (2,50) falls in
// column 0, row 1 and gives HTLEFT.
int ZKTSizingHitTest(const TPoint& point, const TRect& rect, std::uint8_t borderWidth) {
  const TRect inner{rect.left + borderWidth, rect.top + borderWidth, rect.right - borderWidth,
                    rect.bottom - borderWidth};
  // A point lying exactly on an inner edge counts as inside that band.
  const int column = point.x < inner.left ? 0 : point.x > inner.right ? 2 : 1;
  const int row = point.y < inner.top ? 0 : point.y > inner.bottom ? 2 : 1;
  static constexpr int kCodes[3][3] = {
      {HTTOPLEFT, HTTOP, HTTOPRIGHT}, {HTLEFT, HTNOWHERE, HTRIGHT}, {HTBOTTOMLEFT, HTBOTTOM, HTBOTTOMRIGHT}};
  return kCodes[row][column];
}

// ---- TZKTControl ----

TZKTControl::TZKTControl(TComponent* owner) : TGraphicControl(owner) {}

// DoThemeChanged invalidates only when SupportsCtlXP is true, which it is not at this level.
void TZKTControl::SetCtlXP(bool value) {
  if (value == ctlXP_) return;
  ctlXP_ = value;
  DoThemeChanged();
}

bool TZKTControl::UseThemes() const { return SupportsCtlXP() && ZKTThemesActive() && ctlXP_; }

// The counter never goes below zero, and every EndUpdate that leaves it at zero calls DoChange,
// even without a matching BeginUpdate.
void TZKTControl::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0) DoChange();
}

bool TZKTControl::Busy() const {
  const auto& state = ComponentState();
  return state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csDestroying);
}

// Moving from (10,10) to (12,10) at the same size gives flags 2; moving and resizing gives 3.
// While loading, no event is raised.
void TZKTControl::SetBounds(int left, int top, int width, int height) {
  const TRect old = BoundsRect();
  TGraphicControl::SetBounds(left, top, width, height);
  std::uint8_t flags = 0;
  if (old.left != TGraphicControl::Left() || old.top != TGraphicControl::Top()) flags = kZKTBoundsMoved;
  if (old.right - old.left != Width() || old.bottom - old.top != Height()) flags |= kZKTBoundsSized;
  if (flags != 0 && !IsLoading()) BoundsChanged(flags);
}

TRect TZKTControl::ClientToScreenRect(const TRect& rect) const {
  const TPoint topLeft = ClientToScreen({rect.left, rect.top});
  const TPoint bottomRight = ClientToScreen({rect.right, rect.bottom});
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Enter and leave messages reach the base class first; the hooks run only outside design time.
void TZKTControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TGraphicControl::WndProc(message);
      if (ComponentState().Contains(csDesigning)) return;
      if (message.Msg == CM_MOUSEENTER)
        MouseEnter();
      else
        MouseExit();
      return;
    case WM_THEMECHANGED:
    case CM_ZKTTHEMECHANGED: DoThemeChanged(); return;
    default: TGraphicControl::WndProc(message);
  }
}

void TZKTControl::DoThemeChanged() {
  if (SupportsCtlXP()) Invalidate();
}

void TZKTControl::BoundsChanged(std::uint8_t flags) {
  if (OnBoundsChanged) OnBoundsChanged(this, flags);
}

// Disabled controls raise neither enter nor exit.
void TZKTControl::MouseEnter() {
  if (Enabled() && OnMouseEnter) OnMouseEnter(this);
}

void TZKTControl::MouseExit() {
  if (Enabled() && OnMouseExit) OnMouseExit(this);
}

void TZKTControl::DoChange() {
  if (updateCount_ < 1 && !Busy()) Invalidate();
}

TBitmap* TZKTControl::GetBackBitmap() { return ZKTGetParentBackBitmap(this); }

bool TZKTControl::HasBackground() { return ZKTHasParentBackground(this); }

// The result is true even without a background bitmap. A source area the size of rect is taken at
// the offset from GetBackOffset: rect (0,0,20,10) with offset (30,40) copies (30,40,50,50).
bool TZKTControl::DrawBackground(TCanvas& canvas, const TRect& rect, const TPoint& origin) {
  TBitmap* back = GetBackBitmap();
  if (back == nullptr) return true;
  TPoint p;
  GetBackOffset(origin, p);
  canvas.CopyRect(rect, back->Canvas(), {p.x, p.y, p.x + (rect.right - rect.left), p.y + (rect.bottom - rect.top)});
  return true;
}

// Without a parent background, the origin itself is used as the offset.
void TZKTControl::GetBackOffset(const TPoint& point, TPoint& offset) {
  if (HasBackground())
    ZKTGetParentBackOffset(this, point, offset);
  else
    offset = point;
}

// ---- TZKTBaseControl ----

TZKTBaseControl::TZKTBaseControl(TComponent* owner)
    : TZKTControl(owner),
      images_(this, [this](int flag) { ImageListChange(flag); }),
      backFX_(std::make_unique<TZKTBitmapEffectObject>()) {
  // Changes of the background effect repaint through DoChange, so they obey the update counter and
  // loading state.
  backFX_->OnChange = [this](TObject*) { DoChange(); };
}

// The image link is detached and the effect's handler dropped before the members are destroyed.
TZKTBaseControl::~TZKTBaseControl() {
  images_.Detach();
  backFX_->OnChange = nullptr;
}

// Hidden controls ignore the change; a visible one repaints only when it draws its parent's
// background and is not loading, but refreshes its effect in every case.
void TZKTBaseControl::BackgroundChanged() {
  if (!Visible()) return;
  if (!IsLoading() && UsesParentBackground()) DoChange();
  backFX_->Refresh();
}

void TZKTBaseControl::Loaded() {
  TZKTControl::Loaded();
  images_.Loaded();
}

void TZKTBaseControl::DefineProperties(TFiler& filer) {
  TZKTControl::DefineProperties(filer);
  images_.DefineProperties(filer);
}

void TZKTBaseControl::Notification(TComponent* component, TOperation operation) {
  TZKTControl::Notification(component, operation);
  // Only removals outside the control's own destruction reach the image link, so it can drop a
  // reference to the removed component.
  if (operation != opRemove || ComponentState().Contains(csDestroying)) return;
  images_.Removed(component);
}

// ---- TZKTBaseGraphicControl ----

TZKTBaseGraphicControl::TZKTBaseGraphicControl(TComponent* owner) : TZKTBaseControl(owner) {
  // csOpaque is left out to match the Transparent default of true; the default size is 30 x 30 at
  // the current position.
  TControlStyle style = ControlStyle();
  style.Exclude(csOpaque);
  style.Include(csReplicatable);
  SetControlStyle(style);
  SetBounds(TGraphicControl::Left(), TGraphicControl::Top(), 30, 30);
}

// The style is switched before the flag, and the message lets WndProc repaint the control if it is
// visible.
void TZKTBaseGraphicControl::SetTransparent(bool value) {
  if (value == transparent_) return;
  ZKTSetOpaqueStyle(*this, !value);
  transparent_ = value;
  Perform(CM_ZKTTRANSPARENTCHANGED, 0, 0);
}

// An opaque control whose parent has no window handle yet is not repainted.
void TZKTBaseGraphicControl::DoChange() {
  if (UpdateCount() > 0 || Busy()) return;
  if (transparent_)
    Invalidate();
  else if (Parent() != nullptr && Parent()->HandleAllocated())
    Repaint();
}

void TZKTBaseGraphicControl::WndProc(TMessage& message) {
  if (message.Msg == CM_ZKTTRANSPARENTCHANGED) {
    if (Visible()) DoChange();
    return;
  }
  TZKTBaseControl::WndProc(message);
}

// Only the design frame is drawn here, and only in design state.
void TZKTBaseGraphicControl::Paint() {
  if (ComponentState().Contains(csDesigning)) DrawDesignFrame();
}

void ZKTDrawDesignFrame(TCanvas& canvas, const TRect& rect) {
  canvas.Pen().SetColor(clBlack);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(psDash);
  canvas.Pen().SetMode(pmCopy);
  canvas.Brush().SetStyle(bsClear);
  canvas.Rectangle(rect);
}

void ZKTSetOpaqueStyle(TControl& control, bool opaque) {
  TControlStyle style = control.ControlStyle();
  if (opaque)
    style.Include(csOpaque);
  else
    style.Exclude(csOpaque);
  control.SetControlStyle(style);
}

void TZKTBaseGraphicControl::DrawDesignFrame() { ZKTDrawDesignFrame(Canvas(), {0, 0, Width(), Height()}); }

void TZKTBaseGraphicControl::FillWithColor() {
  TCanvas& canvas = Canvas();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(ClientRect());
}

// The declared defaults match the field initialisers: ctlXP_ false, and transparent_ true below.
QF_REGISTER_CLASS(TZKTControl, TGraphicControl) {
  t.Bool("CtlXP", &TZKTControl::CtlXP, &TZKTControl::SetCtlXP).Default(false);
  t.Event("OnMouseEnter", &TZKTControl::OnMouseEnter);
  t.Event("OnMouseExit", &TZKTControl::OnMouseExit);
}

QF_REGISTER_CLASS(TZKTBaseControl, TZKTControl) {
  using C = TZKTBaseControl;
  t.Reference("ImageList", &C::ImageList, &C::SetImageList).Stored(&C::IsImageListStored);
  t.Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(0);
  t.Int("ListIndex", &C::ListIndex, &C::SetListIndex).Default(0);
  t.Object("BackFX", [](C& c) -> TPersistent* { return &c.BackFX(); });
}

QF_REGISTER_CLASS(TZKTBaseGraphicControl, TZKTBaseControl) {
  t.Bool("Transparent", &TZKTBaseGraphicControl::Transparent, &TZKTBaseGraphicControl::SetTransparent).Default(true);
}

// The ordinal picks a row of three: the horizontal position runs left, centre, right, and the
// vertical one top, centre, bottom, so ordinal 4 gives DT_VCENTER | DT_CENTER; an out-of-range
// ordinal gives 0, top-left.
unsigned ZKTAlignmentTextFlags(TZKTAlignment alignment) {
  static constexpr unsigned kFlags[] = {0,
                                        DT_CENTER,
                                        DT_RIGHT,
                                        DT_VCENTER,
                                        DT_VCENTER | DT_CENTER,
                                        DT_VCENTER | DT_RIGHT,
                                        DT_BOTTOM,
                                        DT_BOTTOM | DT_CENTER,
                                        DT_BOTTOM | DT_RIGHT};
  const auto index = static_cast<unsigned>(alignment);
  return index < std::size(kFlags) ? kFlags[index] : 0;
}
