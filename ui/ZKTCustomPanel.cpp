/*
 * Implements a container that can copy the matching part of its parent's background bitmap into
 * itself, and a bevel panel built on it. The bevel panel owns a TZKTBevel, which serves as the
 * face bevel unless the base class supplies one. Bevel changes arrive through SettingsChanged,
 * which recreates the window so that CreateParams can pick the border style, realigns children
 * inside the bevel's client rect and repaints.
 */
#include "ui/ZKTCustomPanel.h"

#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTMessages.h"

using namespace qf;

// ---- TZKTCustomPanel ----

TZKTCustomPanel::TZKTCustomPanel(TComponent* owner) : TZKTCustomControl(owner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csReplicatable});
  SetColor(clBtnFace);
}

bool TZKTCustomPanel::HasBackground() { return ZKTHasParentBackground(this); }

// Without a parent background the base offset is used.
void TZKTCustomPanel::GetBackOffset(const TPoint& point, TPoint& offset) {
  if (!HasBackground()) {
    TZKTCustomControl::GetBackOffset(point, offset);
    return;
  }
  ZKTGetParentBackOffset(this, point, offset);
  // The window border is assumed equal on both sides, so half the size difference is added. For
  // example, width 104 with client width 100 adds 2.
  offset.x += (Width() - ClientWidth()) / 2;
  offset.y += (Height() - ClientHeight()) / 2;
}

bool TZKTCustomPanel::DrawBackground(TCanvas& canvas, const TRect& rect, const TPoint& origin) {
  // Returning false while busy or without a bitmap tells the caller that nothing was drawn.
  if (Busy()) return false;
  TBitmap* back = GetBackBitmap();
  if (back == nullptr) return false;
  TPoint p;
  GetBackOffset(origin, p);
  // The source is the destination rectangle shifted by the offset into the parent's bitmap.
  canvas.CopyRect(rect, back->Canvas(), {rect.left + p.x, rect.top + p.y, rect.right + p.x, rect.bottom + p.y});
  return true;
}

void TZKTCustomPanel::WndProc(TMessage& message) {
  TZKTCustomControl::WndProc(message);
  // Moving changes which part of the parent's background shows through.
  if (message.Msg == WM_MOVE && UsesParentBackground()) BackgroundChanged();
}

// ---- TZKTCustomBevelPanel ----

TZKTCustomBevelPanel::TZKTCustomBevelPanel(TComponent* owner)
    : TZKTCustomPanel(owner), bevel_(std::make_unique<TZKTBevel>()) {
  // A bmWindows bevel is the window's own border and takes no room of the client area.
  bevel_->SetFlatWindowsFrame(true);
  bevel_->OnChange = [this](TObject* sender) { SettingsChanged(sender); };
}

// Detached so a bevel change during destruction cannot call SettingsChanged.
TZKTCustomBevelPanel::~TZKTCustomBevelPanel() { bevel_->OnChange = nullptr; }

TZKTBevel* TZKTCustomBevelPanel::GetFaceBevel() {
  // A face bevel from the base class takes precedence over the panel's own.
  TZKTBevel* face = TZKTCustomPanel::GetFaceBevel();
  return face ? face : bevel_.get();
}

void TZKTCustomBevelPanel::AdjustClientRect(TRect& rect) {
  TZKTCustomPanel::AdjustClientRect(rect);
  // Children are aligned inside the bevel's frame.
  rect = GetFaceBevel()->ClientRect(rect);
}

TRect TZKTCustomBevelPanel::GetInnerRect() {
  // Gives a scroll-bar-sized square in the bottom-right corner of the bevel's content area.
  const TRect content = GetFaceBevel()->ClientRect(ClientRect());
  return {content.right - GetSystemMetrics(SM_CXVSCROLL), content.bottom - GetSystemMetrics(SM_CYHSCROLL),
          content.right, content.bottom};
}

void TZKTCustomBevelPanel::CreateParams(TCreateParams& params) {
  TZKTCustomPanel::CreateParams(params);
  if (bevel_->Mode() != bmWindows) return;
  // A 3D look gets a sunken client edge, a flat look a single-line border.
  if (Ctl3D())
    params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    params.Style |= WS_BORDER;
}

void TZKTCustomBevelPanel::DoThemeChanged() {
  if (IsLoading()) return;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TWinControl*>(Controls(i)) == nullptr) Controls(i)->Perform(WM_THEMECHANGED, 0, 0);
  TZKTCustomPanel::DoThemeChanged();
}

void TZKTCustomBevelPanel::SettingsChanged(TObject* sender) {
  if (sender == bevel_.get()) {
    // Bevel changes while busy are ignored entirely.
    if (Busy()) return;
    // The frame moved the client area: children and the window's own border follow.
    if (HandleAllocated()) RecreateWnd();
    Realign();
    Invalidate();
    return;
  }
  TZKTCustomPanel::SettingsChanged(sender);
}

bool TZKTCustomBevelPanel::ShowDesignFrame() {
  // The design-time frame appears only when the bevel draws nothing visible.
  return GetFaceBevel()->FrameWidth() == 0 && GetFaceBevel()->Mode() != bmWindows;
}

void TZKTCustomBevelPanel::WndProc(TMessage& message) {
  // The 3D flag changes which border CreateParams picks; the message still reaches the base.
  if (message.Msg == CM_CTL3DCHANGED && bevel_->Mode() == bmWindows && HandleAllocated()) RecreateWnd();
  if (message.Msg == CM_ZKTBEVELFLAG) {
    // This message is handled here alone and never reaches the base.
    if (bevel_->Mode() == bmWindows && HandleAllocated()) RecreateWnd();
    return;
  }
  TZKTCustomPanel::WndProc(message);
}

TRect TZKTCustomBevelPanel::PaintBevel(unsigned flags) { return GetFaceBevel()->Paint(Canvas(), ClientRect(), flags); }

void TZKTCustomBevelPanel::Paint() {
  if (IsLoading()) return;
  // Painting order is background, then bevel, then the design frame.
  PaintBackground();
  PaintBevel();
  if (ComponentState().Contains(csDesigning) && ShowDesignFrame()) DrawDesignFrame();
}

QF_REGISTER_CLASS(TZKTCustomPanel, TZKTCustomControl) {}

QF_REGISTER_CLASS(TZKTCustomBevelPanel, TZKTCustomPanel) {
  t.Object("Bevel", [](TZKTCustomBevelPanel& p) -> TPersistent* { return &p.Bevel(); });
}

QF_REGISTER_CLASS(TZKTCustomStatusBar, TZKTCustomBevelPanel) {}
