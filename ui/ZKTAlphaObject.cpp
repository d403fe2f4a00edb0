/*
 * Blends a picture taken from an image list with a fill. The fill's changes are passed on as this
 * object's Change. The list's changes reach TakePicture through a change link, which copies the
 * chosen picture into the fill and then calls Change. Most lists are streamed as a reference; a
 * list of the default container is written instead as an "Internal" signature.
 */
#include "ui/ZKTAlphaObject.h"

#include "platform/rtl/PropertyTable.h"
#include "ui/ZKTImageLink.h"
#include "ui/ZKTImageList.h"

#include <algorithm>
#include <cmath>

QF_REGISTER_CLASS(TZKTAlphaObject, TZKTObject) {
  using C = TZKTAlphaObject;
  t.Reference("ImageList", &C::ImageList, &C::SetImageList).Stored(&C::IsImageListStored);
  t.Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
  t.Int("ListIndex", &C::ListIndex, &C::SetListIndex).Default(0);
  t.Float("Strength", &C::Strength, &C::SetStrength).Stored(&C::StrengthStored);
  t.Object("FillObject", [](C& c) { return &c.FillObject(); });
}

using namespace qf;

TZKTAlphaObject::TZKTAlphaObject()
    : fillObject_(std::make_unique<TZKTFillObject>()), link_(std::make_unique<TZKTChangeLink>()) {
  fillObject_->OnChange = [this](TObject*) { Change(); };
  link_->OnChange = [this](TObject*) { TakePicture(); };
}

// Unregisters the link from its list and stops the fill from calling back into this object while
// members are destroyed.
TZKTAlphaObject::~TZKTAlphaObject() {
  SetImageList(nullptr);
  fillObject_->OnChange = nullptr;
}

// The link's sender is the list, so registering is what stores it; an unchanged list returns
// before TakePicture.
void TZKTAlphaObject::SetImageList(TZKTBaseController* list) {
  TZKTBaseController* old = ImageList();
  if (list == old) return;
  if (old != nullptr) old->UnRegisterChanges(link_.get());
  if (list != nullptr) list->RegisterChanges(link_.get());
  TakePicture();
}

// A reference is stored only when there is no signature to write under "Internal".
bool TZKTAlphaObject::IsImageListStored() const { return ZKTDefaultListSignature(ImageList()).empty(); }

void TZKTAlphaObject::DefineProperties(TFiler& filer) {
  TZKTObject::DefineProperties(filer);
  const std::string signature = ZKTDefaultListSignature(ImageList());
  // Reading goes through SetImageList, so the link registers with the list it finds.
  filer.DefineProperty(
      "Internal", [this](TReader& reader) { SetImageList(ZKTDefaultListOf(reader.ReadString())); },
      [signature](TWriter& writer) { writer.WriteString(signature); }, !signature.empty());
}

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
  ZKTTakeListPicture(ImageList(), listIndex_, imageIndex_, *fillObject_);
  Change();
}

void TZKTAlphaObject::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TZKTAlphaObject*>(source);
  if (!other) {
    TZKTObject::Assign(source);
    return;
  }
  // Fields are written directly, without setters, and the fill is copied before the list is set.
  BeginUpdate();
  strength_ = other->strength_;
  imageIndex_ = other->imageIndex_;
  listIndex_ = other->listIndex_;
  fillObject_->Assign(other->fillObject_.get());
  SetImageList(other->ImageList());
  EndUpdate(true);
}
