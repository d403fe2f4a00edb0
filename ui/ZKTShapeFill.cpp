#include "ui/ZKTShapeFill.h"

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_ENUM(TZKTFillStyle, "sfNone", "sfBrushBitmap", "sfBrush", "sfBitmap", "sfBitmapList", "sfGradient");
QF_REGISTER_ENUM(TZKTTileMode, "tmNone", "tmCenter", "tmStretch", "tmTile");

// Style has no default here: the fill object starts with another style than
// the shape fill, and a form must say which one it means.
QF_REGISTER_CLASS(TZKTShapeFill, TZKTObject) {
  using C = TZKTShapeFill;
  t.Enum("Style", &C::Style, &C::SetStyle);
  t.Object("Bitmap", [](C& c) { return &c.Bitmap(); });
  t.Object("Gradient", [](C& c) { return &c.Gradient(); });
  t.Enum("TileMode", &C::TileMode, &C::SetTileMode).Default(tmTile);
}

using namespace qf;

TZKTShapeFill::TZKTShapeFill()
    : bitmap_(std::make_unique<TBitmap>()),
      gradient_(std::make_unique<TZKTGradient>()),
      listBitmap_(std::make_unique<TBitmap>()) {
  bitmap_->OnChange = [this](TGraphic*) { Change(); };
  gradient_->OnChange = [this](TObject*) { Change(); };
}

TZKTShapeFill::~TZKTShapeFill() {
  // The owned objects must not report into a half-destroyed owner.
  bitmap_->OnChange = nullptr;
  gradient_->OnChange = nullptr;
}

void TZKTShapeFill::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TZKTShapeFill*>(source);
  if (!other) {
    TZKTObject::Assign(source);
    return;
  }
  BeginUpdate();
  CopyFields(*other);
  EndUpdate(true);
}

void TZKTShapeFill::CopyFields(const TZKTShapeFill& source) {
  style_ = source.style_;
  tileMode_ = source.tileMode_;
  bitmap_->Assign(source.bitmap_.get());
  gradient_->Assign(source.gradient_.get());
}
