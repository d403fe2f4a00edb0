/*
 * TJPEGImage holds a JPEG image as compressed bytes in data_, decoded pixels in bitmap_, or both.
 * LoadFromData checks only the header, while LoadFromStream decodes at once. Bitmap() decodes on
 * demand, and SaveToStream compresses the bitmap when no bytes are held. Width and Height come
 * from the bitmap once decoded and from the header otherwise. Assigning a bitmap clears the bytes,
 * so the next save recompresses.
 */
#include "platform/vcl/Jpeg.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/JpegDib.h"
#include "platform/rtl/PropertyTable.h"

namespace qf {

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const { return bitmap_ ? bitmap_->Width() : width_; }
int TJPEGImage::Height() const { return bitmap_ ? bitmap_->Height() : height_; }

void TJPEGImage::Decode() {
  Dib decoded;
  std::string error;
  if (!DecodeJpeg(data_.data(), data_.size(), decoded, &error)) throw EJPEG("JPEG error: " + error);
  width_ = decoded.Width();
  height_ = decoded.Height();
  JpegInfo info;
  // components_ falls to 0 when the header cannot be read, even after a good decode.
  components_ = ReadJpegInfo(data_.data(), data_.size(), info) ? info.components : 0;
  // The decoded rows are the bitmap's own: no second picture is filled.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->AdoptPixels(std::move(decoded));
  bitmap_ = std::move(bitmap);
}

void TJPEGImage::LoadFromData(std::vector<std::uint8_t> data) {
  JpegInfo info;
  if (!ReadJpegInfo(data.data(), data.size(), info))
    throw EJPEG("JPEG error: not a JPEG image within the picture limits");
  // Dropping bitmap_ keeps old pixels from being drawn for the new bytes.
  data_ = std::move(data);
  bitmap_.reset();
  width_ = info.width;
  height_ = info.height;
  components_ = info.components;
  Changed();
}

std::unique_ptr<TBitmap> TJPEGImage::ReleaseBitmap() {
  // This forces a decode first. Afterwards bitmap_ is null, Width and Height fall back to the
  // header values, and the next Bitmap() decodes again.
  Bitmap();
  return std::move(bitmap_);
}

TBitmap& TJPEGImage::Bitmap() {
  if (!bitmap_) {
    if (data_.empty())
      bitmap_ = std::make_unique<TBitmap>();
    else
      Decode();
  }
  return *bitmap_;
}

void TJPEGImage::Compress() {
  if (!bitmap_ || bitmap_->Empty()) throw EJPEG("JPEG error: no picture to compress");
  // The quality is clamped to 1..100. For example, 0 becomes 1 and 150 becomes 100.
  int quality = CompressionQuality < 1 ? 1 : CompressionQuality > 100 ? 100 : CompressionQuality;
  std::string error;
  std::vector<std::uint8_t> out;
  if (!EncodeJpeg(bitmap_->Pixels(), quality, Grayscale, out, &error)) throw EJPEG("JPEG error: " + error);
  data_ = std::move(out);
}

std::vector<std::uint8_t> EncodeJpegData(const Dib& pixels, int quality, LONG minimumRows) {
  if (pixels.Empty()) throw EJPEG("JPEG error: no picture to compress");
  std::string error;
  std::vector<std::uint8_t> out;
  // This works for raw pixels without a TJPEGImage. It never makes grayscale output and passes
  // minimumRows through.
  if (!EncodeJpeg(pixels, std::clamp(quality, 1, 100), false, out, &error, minimumRows))
    throw EJPEG("JPEG error: " + error);
  return out;
}

void TJPEGImage::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TJPEGImage*>(source)) {
    if (other == this) return;
    data_ = other->data_;
    width_ = other->width_;
    height_ = other->height_;
    components_ = other->components_;
    CompressionQuality = other->CompressionQuality;
    Grayscale = other->Grayscale;
    bitmap_.reset();
    // The pixels are deep-copied, so the two images never share a bitmap.
    if (other->bitmap_) {
      bitmap_ = std::make_unique<TBitmap>();
      bitmap_->Assign(other->bitmap_.get());
    }
    Changed();
    return;
  }
  if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->Assign(bitmap);
    width_ = bitmap->Width();
    height_ = bitmap->Height();
    components_ = 0;
    // With no bytes left, SaveToStream will compress these pixels.
    data_.clear();
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  data_ = ReadPictureBytes(stream);
  bitmap_.reset();
  Decode();  // a broken file is an error now, not at the first draw
  Changed();
}

void TJPEGImage::SaveToStream(TStream& stream) {
  // Existing bytes are written as they are; only a bitmap-only image is compressed.
  if (data_.empty()) Compress();
  stream.WriteBuffer(data_.data(), static_cast<std::int64_t>(data_.size()));
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) {
  if (Empty()) return;
  Bitmap().Draw(canvas, rect);
}

QF_REGISTER_CLASS(TJPEGImage, TGraphic) {}

}  // namespace qf
