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
  // Takes JPEG data as it is and reads no more than its header: the picture
  // is decoded when it is first needed. Raises EJPEG when the header is not
  // one of a JPEG image within the picture limits.
  void LoadFromData(std::vector<std::uint8_t> data);
  // The colour components the data's header names (0 when unknown).
  int Components() const { return components_; }
  void SaveToStream(TStream& stream) override;
  void Draw(TCanvas& canvas, const TRect& rect) override;
  // Compresses the picture from its bitmap now.
  void Compress();
  // The decoded picture (24-bit).
  TBitmap& Bitmap();
  // The decoded picture handed over; the data stays, to decode again.
  std::unique_ptr<TBitmap> ReleaseBitmap();
  const std::vector<std::uint8_t>& Data() const { return data_; }

 private:
  void Decode();
  std::vector<std::uint8_t> data_;
  std::unique_ptr<TBitmap> bitmap_;
  int width_ = 0, height_ = 0;
  int components_ = 0;
};

// The JPEG data of a picture of any depth, its rows expanded to RGB one at
// a time (no 24-bit copy of it is made); at least `minimumRows` rows are
// written, the last one repeated.
std::vector<std::uint8_t> EncodeJpegData(const Dib& pixels, int quality, LONG minimumRows = 1);

}  // namespace qf
