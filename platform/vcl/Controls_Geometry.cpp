// Bounds, client coordinates and alignment of controls.
#include <algorithm>

#include "platform/vcl/Controls.h"

namespace qf {

// Negative sizes clamp to 0, so SetBounds(10, 10, -5, 20) gives width 0. Resize fires only when
// the size really changed and loading is over; the parent realigns after any move.
void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  TRect old = BoundsRect();
  bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged(old);
  RequestAlign();
  if (resized && !IsLoading()) Resize();
}

// The old rectangle is erased so the parent's background covers it, then the new place is painted.
void TControl::BoundsChanged(const TRect& oldBounds) {
  if (parent_ == nullptr || !parent_->HandleAllocated() || !visible_) return;
  // Uncover the old place, paint the new one.
  InvalidateRect(parent_->Handle(), &oldBounds, TRUE);
  Invalidate();
}

TRect TControl::ClientRect() const { return {0, 0, width_, height_}; }

// Keeps the frame size: with Width 100 and ClientWidth 96, SetClientWidth(50) sets Width to 54.
void TControl::SetClientWidth(int value) { SetWidth(width_ - ClientWidth() + value); }

void TControl::SetClientHeight(int value) { SetHeight(height_ - ClientHeight() + value); }

// Adds each Left and Top up the chain until a windowed ancestor with a handle answers in screen
// coordinates.
TPoint TControl::ClientOrigin() const {
  if (parent_ == nullptr) return {left_, top_};
  TPoint p = parent_->ClientOrigin();
  return {p.x + left_, p.y + top_};
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint origin = ClientOrigin();
  return {p.x + origin.x, p.y + origin.y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint origin = ClientOrigin();
  return {p.x - origin.x, p.y - origin.y};
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_ != nullptr) parent_->Realign();
}

// Only the enable that brings the count to zero realigns, and only if a request came in while
// aligning was disabled.
void TWinControl::EnableAlign() {
  if (alignDisabled_ > 0 && --alignDisabled_ == 0 && controlState_.Contains(csAlignmentNeeded)) Realign();
}

// Requests made while disabled or loading set csAlignmentNeeded instead; EnableAlign and
// TWinControl::Loaded act on it later.
void TWinControl::Realign() {
  if (alignDisabled_ > 0 || IsLoading()) {
    controlState_.Include(csAlignmentNeeded);
    return;
  }
  controlState_.Exclude(csAlignmentNeeded);
  // Aligning moves children, whose moves ask for aligning again.
  DisableAlign();
  TRect rect = ClientRect();
  AdjustClientRect(rect);
  AlignControls(nullptr, rect);
  // A plain decrement, not EnableAlign, so the csAlignmentNeeded set by the children's own moves
  // does not start a second pass.
  --alignDisabled_;
}

// With a border of 4, a 100x50 client gives (4, 4, 96, 46).
void TWinControl::AdjustClientRect(TRect& rect) {
  rect.left += borderWidth_;
  rect.top += borderWidth_;
  rect.right -= borderWidth_;
  rect.bottom -= borderWidth_;
}

namespace {

// The children aligned to one side, in the order they stack from that side
// inwards: by their place, ties in z-order.
std::vector<TControl*> AlignedTo(const std::vector<TControl*>& controls, TAlign align) {
  std::vector<TControl*> list;
  for (TControl* c : controls)
    if (c->Align() == align && c->Visible()) list.push_back(c);
  auto key = [align](const TControl* c) {
    switch (align) {
      case alTop: return c->Top();
      // The negated bottom edge sorts the lowest control first, so it stacks outermost from the
      // bottom.
      case alBottom: return -(c->Top() + c->Height());
      case alLeft: return c->Left();
      case alRight: return -(c->Left() + c->Width());
      default: return 0;
    }
  };
  std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) { return key(a) < key(b); });
  return list;
}

}  // namespace

// The sides are processed top, bottom, left, right, then client, each eating into rect. For
// example, a 200x100 client with an alTop of height 20 and an alLeft of width 50 places them at
// (0,0,200,20) and (0,20,50,80).
void TWinControl::AlignControls(TControl*, TRect& rect) {
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : AlignedTo(controls_, align)) {
      int w = std::max(rect.right - rect.left, 0), h = std::max(rect.bottom - rect.top, 0);
      switch (align) {
        case alTop:
          c->SetBounds(rect.left, rect.top, w, c->Height());
          rect.top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.left, rect.bottom - c->Height(), w, c->Height());
          rect.bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.left, rect.top, c->Width(), h);
          rect.left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.right - c->Width(), rect.top, c->Width(), h);
          rect.right -= c->Width();
          break;
        default: c->SetBounds(rect.left, rect.top, w, h); break;
      }
    }
  }
}

void TWinControl::SetBorderWidth(int value) {
  if (value == borderWidth_) return;
  borderWidth_ = std::max(value, 0);
  Realign();
  Invalidate();
}

}  // namespace qf
