#include "ui/ZKTAlphaObject.h"

#include "platform/rtl/PropertyTable.h"

#include <algorithm>
#include <cmath>

QF_REGISTER_CLASS(TZKTAlphaObject, TZKTObject) {
  using C = TZKTAlphaObject;
  t.Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
  t.Int("ListIndex", &C::ListIndex, &C::SetListIndex).Default(0);
  t.Float("Strength", &C::Strength, &C::SetStrength).Stored(&C::StrengthStored);
  t.Object("FillObject", [](C& c) { return &c.FillObject(); });
}

using namespace qf;

TZKTAlphaObject::TZKTAlphaObject() : fillObject_(std::make_unique<TZKTFillObject>()) {
  fillObject_->OnChange = [this](TObject*) { Change(); };
}

TZKTAlphaObject::~TZKTAlphaObject() { fillObject_->OnChange = nullptr; }

void TZKTAlphaObject::SetStrength(double v) {
  // A value from a form outside 0 ... 1 would push the blend outside a byte.
  v = std::isnan(v) ? kDefaultStrength : std::clamp(v, 0.0, 1.0);
  SetField(strength_, v);
}

void TZKTAlphaObject::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  TakePicture();
}

void TZKTAlphaObject::SetListIndex(int v) {
  if (v == listIndex_) return;
  listIndex_ = v;
  TakePicture();
}

void TZKTAlphaObject::TakePicture() {
  // No image list can be linked yet: there is never a picture to take.
  BeginUpdate();
  fillObject_->Bitmap().Assign(nullptr);
  EndUpdate(true);
}

void TZKTAlphaObject::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TZKTAlphaObject*>(source);
  if (!other) {
    TZKTObject::Assign(source);
    return;
  }
  BeginUpdate();
  strength_ = other->strength_;
  imageIndex_ = other->imageIndex_;
  listIndex_ = other->listIndex_;
  fillObject_->Assign(other->fillObject_.get());
  EndUpdate(true);
}
