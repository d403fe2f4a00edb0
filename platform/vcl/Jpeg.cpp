#include "platform/vcl/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "platform/gdi/Dib.h"
#include "platform/rtl/PropertyTable.h"

namespace qf {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the call that started the work.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void NoOutput(j_common_ptr) {}

struct Decoded {
  Dib pixels;  // 24 bits, made row by row as the decoder gives them
  char error[JMSG_LENGTH_MAX] = {};
};

bool WithinLimits(const jpeg_decompress_struct& info) {
  return info.image_width != 0 && info.image_height != 0 && info.image_width <= static_cast<unsigned>(kMaxDibSide) &&
         info.image_height <= static_cast<unsigned>(kMaxDibSide) &&
         static_cast<std::int64_t>(info.image_width) * info.image_height <= kMaxDibPixels;
}

// The size and colour components a JPEG's header gives, nothing decoded.
bool ReadJpegHeader(const std::uint8_t* data, std::size_t size, int& width, int& height, int& components, char* error) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = NoOutput;
  if (setjmp(errors.jump)) {
    std::memcpy(error, errors.message, JMSG_LENGTH_MAX);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const bool fits = WithinLimits(info);
  width = static_cast<int>(info.image_width);
  height = static_cast<int>(info.image_height);
  components = info.num_components;
  jpeg_destroy_decompress(&info);
  if (!fits) std::snprintf(error, JMSG_LENGTH_MAX, "JPEG image too large");
  return fits;
}

// Plain C-style body: no object with a destructor lives across the jump.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Decoded& out) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = NoOutput;
  if (setjmp(errors.jump)) {
    std::memcpy(out.error, errors.message, sizeof out.error);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!WithinLimits(info)) {
    std::snprintf(out.error, sizeof out.error, "JPEG image too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // Adobe applications store CMYK inverted (and say so with their marker).
  bool inverted = cmyk && info.saw_Adobe_marker;
  info.out_color_space = cmyk ? JCS_CMYK : info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);
  const int width = static_cast<int>(info.output_width);
  int components = info.output_components;
  if (!out.pixels.Create(width, static_cast<LONG>(info.output_height), 24)) {
    std::snprintf(out.error, sizeof out.error, "JPEG image too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // The row comes from the decoder's own pool, which jpeg_destroy_decompress
  // frees also after an error jumps past this frame.
  JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(width * components), 1);
  // Rows go into the bitmap as B, G, R.
  while (info.output_scanline < info.output_height) {
    const auto y = static_cast<LONG>(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    std::uint8_t* target = out.pixels.Row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = rows[0] + x * components;
      std::uint8_t* t = target + 3 * x;
      if (components == 1) {
        t[0] = t[1] = t[2] = p[0];
      } else if (components == 4) {
        for (int c = 0; c < 3; ++c) {
          unsigned ink = inverted ? 255u - p[c] : p[c], black = inverted ? 255u - p[3] : p[3];
          t[2 - c] = static_cast<std::uint8_t>((255u - ink) * (255u - black) / 255u);
        }
      } else {
        t[0] = p[2], t[1] = p[1], t[2] = p[0];
      }
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// `rows` rows from the picture's, the last one repeated past its height.
bool EncodeJpeg(const Dib& pixels, LONG rows, int quality, bool grayscale, std::vector<std::uint8_t>& out,
                char* error) {
  jpeg_compress_struct info;
  ErrorManager errors;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = NoOutput;
  if (setjmp(errors.jump)) {
    std::memcpy(error, errors.message, JMSG_LENGTH_MAX);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(pixels.Width());
  info.image_height = static_cast<JDIMENSION>(rows);
  info.input_components = grayscale ? 1 : 3;
  info.in_color_space = grayscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels.Width()) * 3);
  while (info.next_scanline < info.image_height) {
    const LONG y = std::min(static_cast<LONG>(info.next_scanline), pixels.Height() - 1);
    for (LONG x = 0; x < pixels.Width(); ++x) {
      std::uint32_t rgb = pixels.GetRgb(x, y);
      std::uint8_t r = static_cast<std::uint8_t>(rgb >> 16), g = static_cast<std::uint8_t>(rgb >> 8),
                   b = static_cast<std::uint8_t>(rgb);
      if (grayscale)
        row[x] = static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
      else
        row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return true;
}

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const { return bitmap_ ? bitmap_->Width() : width_; }
int TJPEGImage::Height() const { return bitmap_ ? bitmap_->Height() : height_; }

void TJPEGImage::Decode() {
  Decoded decoded;
  if (!DecodeJpeg(data_.data(), data_.size(), decoded)) throw EJPEG(std::string("JPEG error: ") + decoded.error);
  width_ = decoded.pixels.Width();
  height_ = decoded.pixels.Height();
  // The decoded rows are the bitmap's own: no second picture is filled.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->AdoptPixels(std::move(decoded.pixels));
  bitmap_ = std::move(bitmap);
}

void TJPEGImage::LoadFromData(std::vector<std::uint8_t> data) {
  int width = 0, height = 0, components = 0;
  char error[JMSG_LENGTH_MAX] = {};
  if (!ReadJpegHeader(data.data(), data.size(), width, height, components, error))
    throw EJPEG(std::string("JPEG error: ") + error);
  data_ = std::move(data);
  bitmap_.reset();
  width_ = width;
  height_ = height;
  components_ = components;
  Changed();
}

std::unique_ptr<TBitmap> TJPEGImage::ReleaseBitmap() {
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
  int quality = CompressionQuality < 1 ? 1 : CompressionQuality > 100 ? 100 : CompressionQuality;
  char error[JMSG_LENGTH_MAX] = {};
  std::vector<std::uint8_t> out;
  const Dib& pixels = bitmap_->Pixels();
  if (!EncodeJpeg(pixels, pixels.Height(), quality, Grayscale, out, error))
    throw EJPEG(std::string("JPEG error: ") + error);
  data_ = std::move(out);
}

std::vector<std::uint8_t> EncodeJpegData(const Dib& pixels, int quality, LONG minimumRows) {
  if (pixels.Empty()) throw EJPEG("JPEG error: no picture to compress");
  char error[JMSG_LENGTH_MAX] = {};
  std::vector<std::uint8_t> out;
  if (!EncodeJpeg(pixels, std::max(pixels.Height(), minimumRows), std::clamp(quality, 1, 100), false, out, error))
    throw EJPEG(std::string("JPEG error: ") + error);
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
  if (data_.empty()) Compress();
  stream.WriteBuffer(data_.data(), static_cast<std::int64_t>(data_.size()));
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) {
  if (Empty()) return;
  Bitmap().Draw(canvas, rect);
}

QF_REGISTER_CLASS(TJPEGImage, TGraphic) {}

}  // namespace qf
