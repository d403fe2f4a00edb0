/*
 * Registers the effect settings for streaming and applies the effects to bitmaps, keeping an
 * optional copy of the last result. A change to any setting, or to the owned alpha-blend object,
 * goes through Change, which marks the kept copy stale. Apply either copies that kept result, when
 * it is still valid and matches the bitmap's size, or runs Compute and stores the new result when
 * Buffered is on. Compute applies each effect in place in a fixed order, ending with the blend
 * against a freshly painted fill.
 */
#include "ui/ZKTBitmapEffectObject.h"

#include "platform/rtl/PropertyTable.h"

#include <algorithm>

#include "ui/ZKTScanLines.h"

QF_REGISTER_CLASS(TZKTBitmapEffectObject, TZKTObject) {
  using C = TZKTBitmapEffectObject;
  // Monochrome and the fill count are not registered, so they are not streamed.
  t.Object("AlphaBlend", [](C& c) { return &c.AlphaBlend(); });
  t.Bool("FlipVertical", &C::FlipVertical, &C::SetFlipVertical).Default(false);
  t.Bool("FlipHorizontal", &C::FlipHorizontal, &C::SetFlipHorizontal).Default(false);
  t.Bool("GrayScale", &C::GrayScale, &C::SetGrayScale).Default(false);
  t.Bool("Invert", &C::Invert, &C::SetInvert).Default(false);
  t.Bool("Buffered", &C::Buffered, &C::SetBuffered).Default(false);
  t.Int("Brightness", &C::Brightness, &C::SetBrightness).Default(0);
}

using namespace qf;

TZKTBitmapEffectObject::TZKTBitmapEffectObject() : alphaBlend_(std::make_unique<TZKTAlphaObject>()) {
  // Forwards the child's changes, so changing the alpha settings also drops the kept result.
  alphaBlend_->OnChange = [this](TObject*) { Change(); };
}

// Detaches the callback before alphaBlend_ is destroyed after this body, so the child cannot call
// back into an object being torn down.
TZKTBitmapEffectObject::~TZKTBitmapEffectObject() { alphaBlend_->OnChange = nullptr; }

void TZKTBitmapEffectObject::SetBrightness(int v) {
  // Example: 300 is stored as 255, and -400 as -255.
  SetField(brightness_, std::clamp(v, -kMaxBrightness, kMaxBrightness));
}

void TZKTBitmapEffectObject::SetBuffered(bool v) {
  if (v == Buffered()) return;
  // The new buffer starts empty; the Change below marks it invalid, so the first Apply computes
  // the effects.
  if (v)
    buffer_ = std::make_unique<TBitmap>();
  else
    buffer_.reset();
  Change();
}

void TZKTBitmapEffectObject::Change() {
  // Whatever changed, the kept result no longer shows it.
  bufferValid_ = false;
  TZKTObject::Change();
}

bool TZKTBitmapEffectObject::Active() const {
  return flipVertical_ || flipHorizontal_ || grayScale_ || invert_ || monochrome_ || brightness_ != 0 ||
         alphaBlend_->Active();
}

std::string TZKTBitmapEffectObject::GetSummary() const {
  std::string text;
  auto add = [&](bool on, const char* part) {
    if (!on) return;
    if (!text.empty()) text += ",";
    text += part;
  };
  add(alphaBlend_->Active(), "alpha");
  add(flipVertical_, "FV");
  add(flipHorizontal_, "FH");
  add(grayScale_, "GS");
  add(invert_, "INV");
  add(brightness_ != 0, "B");
  // Appended piece by piece: the optimiser takes a literal added in front for an overlapping copy.
  std::string summary = "{";
  summary += text.empty() ? std::string("Disabled") : text;
  summary += "}";
  return summary;
}

void TZKTBitmapEffectObject::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TZKTBitmapEffectObject*>(source);
  if (!other) {
    TZKTObject::Assign(source);
    return;
  }
  BeginUpdate();
  flipVertical_ = other->flipVertical_;
  flipHorizontal_ = other->flipHorizontal_;
  grayScale_ = other->grayScale_;
  invert_ = other->invert_;
  SetBuffered(other->Buffered());
  brightness_ = other->brightness_;
  alphaBlend_->Assign(other->alphaBlend_.get());
  EndUpdate(true);
}

void TZKTBitmapEffectObject::Blend(TBitmap& bitmap) {
  // The fill, painted on white a little larger than the picture, under the picture.
  TBitmap fill;
  fill.SetPixelFormat(pf24bit);
  // Example: a 100x50 picture gets a 102x52 fill; the blend reads the fill from its origin and
  // writes back into the picture itself.
  fill.SetSize(bitmap.Width() + 2, bitmap.Height() + 2);
  fill.Canvas().Brush().SetColor(clWhite);
  fill.Canvas().FillRect(Rect(0, 0, fill.Width(), fill.Height()));
  alphaBlend_->FillObject().Fill(fill.Canvas(), Rect(0, 0, fill.Width(), fill.Height()), clWhite);
  // Counts once for each computed blend. A result copied from the buffer never comes through here.
  ++fillCount_;
  ZKTAlphaBlendBitmaps(bitmap, fill, Rect(0, 0, bitmap.Width(), bitmap.Height()), {0, 0}, alphaBlend_->Strength(),
                       bitmap, {0, 0});
}

void TZKTBitmapEffectObject::Compute(TBitmap& bitmap) {
  const TRect all = Rect(0, 0, bitmap.Width(), bitmap.Height());
  if (flipVertical_) ZKTFlipBitmapVertical(bitmap, all, bitmap, {0, 0});
  if (flipHorizontal_) ZKTFlipBitmapHorizontal(bitmap, all, bitmap, {0, 0});
  if (grayScale_) ZKTGrayScaleBitmap(bitmap, all, bitmap, {0, 0});
  if (invert_) ZKTInvertBitmap(bitmap, all, bitmap, {0, 0});
  if (monochrome_) {
    const TPixelFormat format = bitmap.PixelFormat();
    // Saving and restoring the format keeps the later brightness and blend steps working on the
    // bitmap's original pixel format.
    bitmap.SetMonochrome(true);
    bitmap.SetPixelFormat(format);
  }
  if (brightness_ != 0) ZKTBrightnessBitmap(bitmap, all, bitmap, {0, 0}, brightness_);
  if (alphaBlend_->Active()) Blend(bitmap);
}

void TZKTBitmapEffectObject::Apply(TBitmap& bitmap) {
  // An empty bitmap is left alone, and the buffer is neither read nor refreshed.
  if (bitmap.Empty()) return;
  // A kept result whose size differs from this bitmap is not used; the effects are computed again
  // and overwrite it.
  if (buffer_ && bufferValid_ && buffer_->Width() == bitmap.Width() && buffer_->Height() == bitmap.Height()) {
    bitmap.Assign(buffer_.get());
    return;
  }
  Compute(bitmap);
  if (buffer_) {
    buffer_->Assign(&bitmap);
    bufferValid_ = true;
  }
}

void TZKTBitmapEffectObject::Apply(TBitmap& source, const TRect& sourceRect, TBitmap& target) {
  const int w = sourceRect.right - sourceRect.left, h = sourceRect.bottom - sourceRect.top;
  // A zero or inverted rectangle leaves the target untouched.
  if (w <= 0 || h <= 0) return;
  // A 32-bit source keeps its format; any other format is copied as 24-bit. Example: sourceRect
  // (10,20,110,70) gives a 100x50 target.
  target.SetPixelFormat(source.PixelFormat() == pf32bit ? pf32bit : pf24bit);
  target.SetSize(w, h);
  BitBlt(target.Canvas().Handle(), 0, 0, w, h, source.Canvas().Handle(), sourceRect.left, sourceRect.top, SRCCOPY);
  Apply(target);
}
