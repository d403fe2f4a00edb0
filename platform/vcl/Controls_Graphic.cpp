// The control canvas, windowless controls and custom controls.
#include <algorithm>
#include <vector>
#include "platform/rtl/PropertyTable.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"

namespace qf {

namespace {
// Canvases holding a DC of their own, given back at the next idle moment so
// that a DC never outlives a move of its window.
std::vector<TControlCanvas*>& CanvasesWithDC() {
  static std::vector<TControlCanvas*> list;
  return list;
}
}  // namespace

void FreeDeviceContexts() {
  std::vector<TControlCanvas*> list;
  list.swap(CanvasesWithDC());
  for (TControlCanvas* canvas : list) canvas->FreeHandle();
}

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* control) {
  if (control == control_) return;
  FreeHandle();
  control_ = control;
}

void TControlCanvas::FreeHandle() {
  if (ownDC_ == nullptr) return;
  SetHandle(nullptr);
  ReleaseDC(window_, ownDC_);
  ownDC_ = nullptr;
  window_ = nullptr;
  auto& list = CanvasesWithDC();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TControlCanvas::CreateHandle() {
  if (control_ == nullptr) return;
  auto* window = dynamic_cast<TWinControl*>(control_);
  bool windowless = window == nullptr;
  if (windowless) window = control_->Parent();
  if (window == nullptr) throw EInvalidOperation(Format("Control '%s' has no parent window", {control_->Name()}));
  window_ = window->Handle();
  ownDC_ = GetDC(window_);
  if (ownDC_ == nullptr) throw EOutOfResources("Out of system resources");
  if (windowless) {
    // The parent's DC, moved to the control's place and clipped to it.
    SetViewportOrgEx(ownDC_, control_->Left(), control_->Top(), nullptr);
    IntersectClipRect(ownDC_, 0, 0, control_->Width(), control_->Height());
  }
  SetHandle(ownDC_);
  CanvasesWithDC().push_back(this);
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) { canvas_.SetControl(this); }

TGraphicControl::~TGraphicControl() { canvas_.FreeHandle(); }

void TGraphicControl::WndProc(TMessage& message) {
  if (message.Msg == WM_PAINT && message.WParam != 0) {
    canvas_.FreeHandle();
    canvas_.SetHandle(reinterpret_cast<HDC>(message.WParam));
    ScopeExit release([this] { canvas_.SetHandle(nullptr); });
    Paint();
    return;
  }
  TControl::WndProc(message);
}

void TGraphicControl::BoundsChanged(const TRect& oldBounds) {
  canvas_.FreeHandle();  // its origin and clip belong to the old place
  TControl::BoundsChanged(oldBounds);
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) { canvas_.SetControl(this); }

TCustomControl::~TCustomControl() { canvas_.FreeHandle(); }

void TCustomControl::PaintWindow(HDC dc) {
  canvas_.FreeHandle();
  canvas_.SetHandle(dc);
  ScopeExit release([this] { canvas_.SetHandle(nullptr); });
  Paint();
}

QF_REGISTER_CLASS(TGraphicControl, TControl) {}
QF_REGISTER_CLASS(TCustomControl, TWinControl) {}

}  // namespace qf
