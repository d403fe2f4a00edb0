#pragma once
// The content of the bitmap list's items: a whole bitmap and the pixel
// format it is saved in. The item's header (flags, Description, value) and
// the list itself belong to the container base, which these items will
// stand on once it exists; until then they carry their content alone.
#include <cstdint>
#include <memory>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"

// Flag bits of an item: bit 3 marks content; the bitmap item adds its saved
// pixel format 1 to 4 as one of the four bits above.
inline constexpr std::uint8_t kZKTItemHasContent = 8;
inline constexpr std::uint8_t kZKTPixelFormatFlags[4] = {16, 32, 64, 128};

class TZKTBitmapListItem : public qf::TPersistent {
 public:
  TZKTBitmapListItem() : bitmap_(std::make_unique<qf::TBitmap>()) {}
  qf::TBitmap& Bitmap() { return *bitmap_; }
  // 0 the bitmap's own form, 1 monochrome, 2 4-bit, 3 8-bit, 4 16-bit.
  int PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(int value) { pixelFormat_ = value >= 0 && value <= 4 ? value : 0; }
  bool IsEmpty() const { return bitmap_->Empty(); }
  // Replaces the bitmap by a new empty one.
  void Clear() { bitmap_ = std::make_unique<qf::TBitmap>(); }
  std::uint8_t GetFlags() const;
  // The content after the item header: the bitmap record when the flags
  // mark content; without the mark the item is cleared.
  void ReadContent(qf::TStream& stream, std::uint8_t flags, bool compressed);
  void WriteContent(qf::TStream& stream, bool compressed);
  void Assign(const qf::TPersistent* source) override;

 private:
  std::unique_ptr<qf::TBitmap> bitmap_;
  int pixelFormat_ = 0;
};
