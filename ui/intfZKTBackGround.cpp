/*
 * Answers a control's questions about the background its parent supplies through IZKTBackground.
 * For a form, the background comes from a non-visual component the form owns that supports the
 * interface; any other parent must support it itself. The helpers return the parent's bitmap,
 * whether a transparent control shows that background, the offset into it, and pass a change on to
 * the children.
 */
#include "ui/intfZKTBackGround.h"

#include "platform/vcl/Forms.h"
#include "ui/intfZKTBase.h"

using qf::TComponent;
using qf::TControl;
using qf::TObject;

namespace {

TControl* ParentOf(TComponent* control) {
  auto* placed = dynamic_cast<TControl*>(control);
  return placed ? placed->Parent() : nullptr;
}

bool IsForm(TComponent* component) { return dynamic_cast<qf::TCustomForm*>(component) != nullptr; }

}  // namespace

bool ZKTFindFormBackground(TComponent* form, IZKTBackground*& intf) {
  intf = nullptr;
  if (!form) return false;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* component = form->Components(i);
    // Controls are skipped; only non-visual components are searched.
    if (dynamic_cast<TControl*>(component)) continue;
    if (ZKTSupports(component, intf)) return true;
  }
  // intf is cleared again, so a false result never leaves a pointer behind.
  intf = nullptr;
  return false;
}

qf::TBitmap* ZKTGetParentBackBitmap(TComponent* control) {
  TControl* parent = ParentOf(control);
  if (!parent) return nullptr;
  IZKTBackground* background = nullptr;
  if (IsForm(parent)) return ZKTFindFormBackground(parent, background) ? background->GetBackBitmap() : nullptr;
  return ZKTSupports(parent, background) ? background->GetBackBitmap() : nullptr;
}

bool ZKTHasParentBackground(TComponent* control) {
  IZKTBackground* own = nullptr;
  // Only controls that support IZKTBackground themselves and report IsTransparent can show the
  // parent's background.
  if (!ZKTSupports(control, own) || !own->IsTransparent()) return false;
  TControl* parent = ParentOf(control);
  if (!parent) return false;
  IZKTBackground* background = nullptr;
  if (IsForm(parent)) return ZKTFindFormBackground(parent, background) && background->HasBackground();
  return ZKTSupports(parent, background) && background->HasBackground();
}

void ZKTGetParentBackOffset(TComponent* control, const qf::TPoint& point, qf::TPoint& offset) {
  offset = point;
  auto* placed = dynamic_cast<TControl*>(control);
  TControl* parent = placed ? placed->Parent() : nullptr;
  if (!parent) return;
  // Example: a control at (10,20) on a form with a background component, asked for point (3,4),
  // gets (13,24). Another parent computes its own shift with GetBackOffset; with no supporting
  // parent, offset equals point.
  const qf::TPoint origin{placed->Left(), placed->Top()};
  IZKTBackground* background = nullptr;
  if (IsForm(parent)) {
    if (ZKTFindFormBackground(parent, background)) {
      offset.x += origin.x;
      offset.y += origin.y;
    }
  } else if (ZKTSupports(parent, background)) {
    qf::TPoint shift;
    background->GetBackOffset(origin, shift);
    offset.x += shift.x;
    offset.y += shift.y;
  }
}

qf::HPALETTE ZKTGetParentBackPalette(TComponent* control) {
  // Bitmaps of this true-colour platform carry no palette; the answer is
  // the background bitmap's, which is none.
  if (ZKTHasParentBackground(control)) ZKTGetParentBackBitmap(control);
  // The result is null whatever the checks above find.
  return nullptr;
}

void ZKTNotifyBackgroundChanged(TObject* sender, TObject* control) {
  IZKTBackground* owner = nullptr;
  // The children are taken from control when it supports the interface, otherwise from sender.
  if (!ZKTSupports(control, owner) && !ZKTSupports(sender, owner)) return;
  for (int i = 0; i < owner->GetChildCount(); ++i) {
    TObject* child = owner->GetChildControl(i);
    IZKTBackground* childBackground = nullptr;
    // The sender is skipped, so a child is not told of its own change.
    if (child != sender && ZKTSupports(child, childBackground)) childBackground->BackgroundChanged();
  }
}

// The control is both sender and owner, so its children are told and the control itself is
// skipped.
void ZKTBackgroundChanged(TObject* control) { ZKTNotifyBackgroundChanged(control, control); }
