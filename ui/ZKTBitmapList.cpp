#include "ui/ZKTBitmapList.h"

#include "ui/ZKTStreamUtils.h"

using namespace qf;

namespace {

// The pixel codes of the saved formats, as the bitmap record takes them.
constexpr int kPixelCodes[5] = {-1, 2, 16, 256, 65536};

}  // namespace

std::uint8_t TZKTBitmapListItem::GetFlags() const {
  if (IsEmpty()) return 0;
  std::uint8_t flags = kZKTItemHasContent;
  if (pixelFormat_ >= 1 && pixelFormat_ <= 4) flags |= kZKTPixelFormatFlags[pixelFormat_ - 1];
  return flags;
}

void TZKTBitmapListItem::ReadContent(TStream& stream, std::uint8_t flags, bool compressed) {
  pixelFormat_ = 0;
  for (int i = 0; i < 4; ++i)
    if (flags & kZKTPixelFormatFlags[i]) {
      pixelFormat_ = i + 1;
      break;
    }
  Clear();
  if (flags & kZKTItemHasContent) ZKTReadBitmap(stream, *bitmap_, compressed);
}

void TZKTBitmapListItem::WriteContent(TStream& stream, bool compressed) {
  if (IsEmpty()) return;
  ZKTWriteBitmap(stream, *bitmap_, compressed, kPixelCodes[pixelFormat_]);
}

void TZKTBitmapListItem::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TZKTBitmapListItem*>(source)) {
    bitmap_->Assign(other->bitmap_.get());
    pixelFormat_ = other->pixelFormat_;
    return;
  }
  TPersistent::Assign(source);
}
