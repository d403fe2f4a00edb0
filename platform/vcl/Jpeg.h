#pragma once
// TJPEGImage: JPEG data with its decoded picture, on libjpeg's version 62
// interface (Debian's libjpeg62-turbo). Decoding takes baseline, progressive,
// grayscale, CMYK and the inverted CMYK that Adobe applications write.
#include <memory>
#include <vector>

#include "platform/vcl/Graphics.h"

namespace qf {

QF_DECLARE_EXCEPTION(EJPEG, EInvalidGraphic);

class TJPEGImage : public TGraphic {
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  void Assign(const TPersistent* source) override;

  int Width() const override;
  int Height() const override;
  void SetWidth(int) override { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
  void SetHeight(int) override { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
  bool Empty() const override { return data_.empty() && (!bitmap_ || bitmap_->Empty()); }

  // 1..100; takes effect at the next compression.
  int CompressionQuality = 75;
  bool Grayscale = false;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void Draw(TCanvas& canvas, const TRect& rect) override;
  // Compresses the picture from its bitmap now.
  void Compress();
  // The decoded picture (24-bit).
  TBitmap& Bitmap();
  const std::vector<std::uint8_t>& Data() const { return data_; }

 private:
  void Decode();
  std::vector<std::uint8_t> data_;
  std::unique_ptr<TBitmap> bitmap_;
  int width_ = 0, height_ = 0;
};

// The JPEG data of a picture of any depth, its rows expanded to RGB one at
// a time (no 24-bit copy of it is made); at least `minimumRows` rows are
// written, the last one repeated.
std::vector<std::uint8_t> EncodeJpegData(const Dib& pixels, int quality, LONG minimumRows = 1);

}  // namespace qf
