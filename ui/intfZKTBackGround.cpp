#include "ui/intfZKTBackGround.h"

#include "ui/intfZKTBase.h"

using qf::TComponent;
using qf::TObject;

namespace {

IZKTControlPlace* PlaceOf(TObject* control) {
  IZKTControlPlace* place = nullptr;
  ZKTSupports(control, place);
  return place;
}

TComponent* ParentOf(TObject* control) {
  IZKTControlPlace* place = PlaceOf(control);
  return place ? place->ParentControl() : nullptr;
}

bool IsForm(TComponent* component) {
  IZKTControlPlace* place = PlaceOf(component);
  return place && place->IsForm();
}

}  // namespace

bool ZKTFindFormBackground(TComponent* form, IZKTBackground*& intf) {
  intf = nullptr;
  if (!form) return false;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* component = form->Components(i);
    if (PlaceOf(component)) continue;  // a control
    if (ZKTSupports(component, intf)) return true;
  }
  return false;
}

qf::TBitmap* ZKTGetParentBackBitmap(TComponent* control) {
  TComponent* parent = ParentOf(control);
  if (!parent) return nullptr;
  IZKTBackground* background = nullptr;
  if (IsForm(parent)) return ZKTFindFormBackground(parent, background) ? background->GetBackBitmap() : nullptr;
  return ZKTSupports(parent, background) ? background->GetBackBitmap() : nullptr;
}

bool ZKTHasParentBackground(TComponent* control) {
  IZKTBackground* own = nullptr;
  if (!ZKTSupports(control, own)) return false;
  TComponent* parent = ParentOf(control);
  if (!parent) return false;
  IZKTBackground* background = nullptr;
  if (IsForm(parent)) return ZKTFindFormBackground(parent, background) && background->HasBackground();
  return ZKTSupports(parent, background) && own->IsTransparent() && background->HasBackground();
}

void ZKTGetParentBackOffset(TComponent* control, const qf::TPoint& point, qf::TPoint& offset) {
  offset = point;
  IZKTControlPlace* place = PlaceOf(control);
  TComponent* parent = place ? place->ParentControl() : nullptr;
  if (!parent) return;
  const qf::TPoint origin{place->Left(), place->Top()};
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
  return nullptr;
}

void ZKTNotifyBackgroundChanged(TObject* sender, TObject* control) {
  IZKTBackground* owner = nullptr;
  if (!ZKTSupports(control, owner) && !ZKTSupports(sender, owner)) return;
  for (int i = 0; i < owner->GetChildCount(); ++i) {
    TObject* child = owner->GetChildControl(i);
    IZKTBackground* childBackground = nullptr;
    if (child != sender && ZKTSupports(child, childBackground)) childBackground->BackgroundChanged();
  }
}

void ZKTBackgroundChanged(TObject* control) { ZKTNotifyBackgroundChanged(control, control); }
