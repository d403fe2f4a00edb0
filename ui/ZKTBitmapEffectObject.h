#pragma once
// Effects on a control's off-screen picture: flips, grey scale, inversion,
// brightness and the blend with a fill, applied in that order. With
// Buffered the last result is kept, and painting again only copies it.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/ZKTAlphaObject.h"

class TZKTBitmapEffectObject : public TZKTObject {
 public:
  static constexpr int kMaxBrightness = 255;

  TZKTBitmapEffectObject();
  ~TZKTBitmapEffectObject() override;
  TZKTBitmapEffectObject(const TZKTBitmapEffectObject&) = delete;
  TZKTBitmapEffectObject& operator=(const TZKTBitmapEffectObject&) = delete;

  TZKTAlphaObject& AlphaBlend() { return *alphaBlend_; }
  bool FlipVertical() const { return flipVertical_; }
  void SetFlipVertical(bool v) { SetField(flipVertical_, v); }
  bool FlipHorizontal() const { return flipHorizontal_; }
  void SetFlipHorizontal(bool v) { SetField(flipHorizontal_, v); }
  bool GrayScale() const { return grayScale_; }
  void SetGrayScale(bool v) { SetField(grayScale_, v); }
  bool Invert() const { return invert_; }
  void SetInvert(bool v) { SetField(invert_, v); }
  bool Monochrome() const { return monochrome_; }
  void SetMonochrome(bool v) { SetField(monochrome_, v); }
  // -255 ... 255; values outside are brought to the nearer end.
  int Brightness() const { return brightness_; }
  void SetBrightness(int v);
  bool Buffered() const { return buffer_ != nullptr; }
  void SetBuffered(bool v);
  bool BufferValid() const { return bufferValid_; }
  // The picture the effects work on changed (resized, moved over another
  // background, filled again): the kept result is stale. No OnChange: the
  // settings are the same.
  void Refresh() { bufferValid_ = false; }
  // How many times the blend's fill has been painted (a buffered result is copied, not painted).
  std::uint64_t FillCount() const { return fillCount_; }

  // Any effect or blend at all.
  bool Active() const;
  // "{FV,GS}"-like: the active effects, or "{Disabled}".
  std::string GetSummary() const override;
  void Change() override;
  void Assign(const qf::TPersistent* source) override;

  // Applies the effects to the whole bitmap in place.
  void Apply(qf::TBitmap& bitmap);
  // Copies sourceRect of `source` into `target` (sized to it) and applies them there.
  void Apply(qf::TBitmap& source, const qf::TRect& sourceRect, qf::TBitmap& target);

 private:
  void Compute(qf::TBitmap& bitmap);
  void Blend(qf::TBitmap& bitmap);

  std::unique_ptr<TZKTAlphaObject> alphaBlend_;
  bool flipVertical_ = false, flipHorizontal_ = false, grayScale_ = false, invert_ = false, monochrome_ = false;
  int brightness_ = 0;
  std::unique_ptr<qf::TBitmap> buffer_;
  bool bufferValid_ = false;
  std::uint64_t fillCount_ = 0;
};
