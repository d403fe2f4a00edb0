/*
 * Keeps each item's pictures side by side in one strip bitmap, with an optional monochrome mask
 * strip, and one Entry per picture holding its x offset and mask flag. Grow widens the strips in
 * AllocBy steps and appends entries; Add and Replace copy pictures in; Draw and the getters read
 * them back. Reading and writing go through a flag byte, the sizes and the strips, and the stored
 * sizes are checked against the strip before any entry is built. TZKTCustomImageList turns the
 * per-list operations into the picture interface, and TZKTImageList answers them by checking both
 * indexes and then forwarding to the item.
 */
#include "ui/ZKTImageList.h"

#include <algorithm>

#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/ZKTShapeFill.h"
#include "ui/ZKTStreamUtils.h"
#include "ui/ZKTUtils.h"
#include "ui/ZKTUtils_Internal.h"

using qf::TBitmap;
using qf::TStream;

QF_REGISTER_ENUM(TZKTSavePixelFormat, "spfDefault", "spfMono", "spf4bit", "spf8bit", "spf16bit");

// Published properties with their defaults. AllocBy has no setter, so a new value only takes
// effect at the next Grow.
QF_REGISTER_CLASS(TZKTImageListItem, TZKTListItem) {
  t.Int("Width", &TZKTImageListItem::Width, &TZKTImageListItem::SetWidth).Default(16);
  t.Int("Height", &TZKTImageListItem::Height, &TZKTImageListItem::SetHeight).Default(16);
  t.Int("AllocBy", &TZKTImageListItem::AllocBy).Default(4);
  t.Bool("Masked", &TZKTImageListItem::Masked, &TZKTImageListItem::SetMasked).Default(false);
}
QF_REGISTER_CLASS(TZKTCustomImageList, TZKTCustomContainer) {}
QF_REGISTER_CLASS(TZKTImageList, TZKTCustomImageList) {
  t.Bool("DefaultCompressed", &TZKTImageList::DefaultCompressed).Default(false);
  t.Enum("DefaultPixelFormat", &TZKTImageList::DefaultPixelFormat).Default(spfDefault);
}

namespace {

// Bounds the strip width. Every picture offset lies below it, so it always fits the 16-bit
// Entry::x.
constexpr int kMaxStripWidth = 32768;
// Upper bound for a width or height read from stream data.
constexpr int kMaxSide = 65535;
// The mask strip is written with code 2, the same code PixelCode gives spfMono.
constexpr int kMaskCode = 2;

[[noreturn]] void InvalidImageSize() { throw qf::EInvalidGraphicOperation("Invalid image size"); }
[[noreturn]] void TooManyImages() { throw qf::EInvalidGraphicOperation("Too many images"); }

// Colour count handed to ZKTWriteBitmap for the chosen format; spfDefault and any other value give
// -1.
int PixelCode(TZKTSavePixelFormat format) {
  switch (format) {
    case spfMono: return 2;
    case spf4bit: return 16;
    case spf8bit: return 256;
    case spf16bit: return 65536;
    default: return -1;
  }
}

// One header flag bit per PixelFormat 1 to 4. GetFlags sets kFormatFlags[PixelFormat - 1], and
// ReadData maps the first set bit back.
constexpr std::uint8_t kFormatFlags[] = {16, 32, 64, 128};

void FillArea(TBitmap& bitmap, const qf::TRect& rect, qf::TColor color) {
  qf::TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().SetColor(color);
  canvas.Brush().SetStyle(qf::bsSolid);
  canvas.FillRect(rect);
}

}  // namespace

// ---------------------------------------------------------------------------
// TZKTImageListItem

TZKTImageListItem::TZKTImageListItem(qf::TComponent* owner) : TZKTListItem(owner) {
  // The strips start empty at the current height, so the first Grow gives them their width.
  strip_.SetSize(0, height_);
  mask_.SetSize(0, height_);
}

std::unique_ptr<TZKTImageListItem> TZKTImageListItem::CreateSize(int width, int height) {
  if (width < 1 || height < 1) InvalidImageSize();
  auto item = std::make_unique<TZKTImageListItem>();
  item->width_ = width;
  item->height_ = height;
  // Clear runs after the sizes are set, so both strips take the new height and no entries remain.
  item->Clear();
  return item;
}

// A changed size drops every picture, because the offsets and the strip height depend on width and
// height; Change then notifies.
void TZKTImageListItem::SetWidth(int width) {
  if (width == width_ || width < 1) return;
  width_ = width;
  Clear();
  Change();
}

void TZKTImageListItem::SetHeight(int height) {
  if (height == height_ || height < 1) return;
  height_ = height;
  Clear();
  Change();
}

void TZKTImageListItem::SetMasked(bool masked) {
  if (masked == masked_) return;
  masked_ = masked;
  // Turning masking on gives a monochrome mask as wide as the strip; turning it off shrinks the
  // mask to width 0.
  if (masked) {
    mask_.SetMonochrome(true);
    mask_.SetSize(strip_.Width(), height_);
  } else {
    mask_.SetWidth(0);
  }
  // Offsets are rebuilt from the index, and every entry's hasMask follows the new setting.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    entries_[i].x = static_cast<std::uint16_t>(i * static_cast<std::size_t>(width_));
    entries_[i].hasMask = masked ? 1 : 0;
  }
  Change();
}

// Keeps the caller's update bracket: EndUpdate runs only if this call began the update, so a Clear
// inside ReadPictures or another update does not end it early.
void TZKTImageListItem::Clear() {
  const bool wasUpdating = Updating();
  BeginUpdate();
  strip_.SetMonochrome(false);
  strip_.SetSize(0, height_);
  mask_.SetMonochrome(masked_);
  mask_.SetSize(0, height_);
  capacity_ = 0;
  entries_.clear();
  if (!wasUpdating) EndUpdate(false);
}

void TZKTImageListItem::CheckSize(const TBitmap* bitmap) const {
  // A null bitmap passes. With a 16×16 item, a bitmap 48 wide passes, 40 fails (40 % 16 = 8), and
  // 0 fails the width check.
  if (bitmap && (bitmap->Height() != height_ || bitmap->Width() % width_ != 0 || bitmap->Width() < width_))
    InvalidImageSize();
}

int TZKTImageListItem::Grow(int count) {
  // Capacity is in pixels. Example: width 16, capacity 32, one more picture gives 48; a 32-wide
  // strip grows to max(32 + 4·16, 48) = 96.
  const int capacity = capacity_ + count * width_;
  if (capacity > kMaxStripWidth) TooManyImages();
  int stripWidth = strip_.Width();
  if (stripWidth < capacity) {
    // An AllocBy read from form data may be 0 or less; the strip must still hold Capacity.
    stripWidth = std::max(stripWidth + std::max(AllocBy, 1) * width_, capacity);
    // Growing by AllocBy would pass the limit, so the strip grows only to exactly the needed
    // capacity.
    if (stripWidth > kMaxStripWidth) stripWidth = capacity;
    strip_.SetSize(stripWidth, height_);
    if (masked_) mask_.SetSize(stripWidth, height_);
  }
  // The first new slot is the old picture count, and the new offsets continue at (first +
  // i)·width.
  const int first = ImageCount();
  capacity_ = capacity;
  for (int i = 0; i < count; ++i)
    entries_.push_back({static_cast<std::uint16_t>((first + i) * width_), static_cast<std::uint8_t>(masked_), 0});
  return first;
}

int TZKTImageListItem::Add(TBitmap* image, TBitmap* mask) {
  // With no bitmaps, an empty slot is reserved without any size check.
  if (!image && !mask) return Grow(1);
  // Sizes are checked before Grow, so a bad bitmap throws before any slot is added.
  CheckSize(image);
  if (masked_) CheckSize(mask);
  const int index = Grow(1);
  Replace(index, image, mask);
  return index;
}

void TZKTImageListItem::Replace(int index, TBitmap* image, TBitmap* mask) {
  // An index out of range is ignored without a change.
  if (!IsValidIndex(index)) return;
  CheckSize(image);
  if (masked_) CheckSize(mask);
  Entry& entry = entries_[static_cast<std::size_t>(index)];
  const qf::TRect target = qf::Rect(entry.x, 0, entry.x + width_, height_);
  // Only the leftmost picture-sized area of the image and the mask is copied, even if they hold
  // more.
  const qf::TRect first = qf::Rect(0, 0, width_, height_);
  if (image) strip_.Canvas().CopyRect(target, image->Canvas(), first);
  // A masked item given no mask gets its slot filled black and hasMask 0.
  if (masked_) {
    entry.hasMask = mask ? 1 : 0;
    mask_.SetMonochrome(true);
    if (mask) {
      mask_.Canvas().CopyRect(target, mask->Canvas(), first);
    } else {
      FillArea(mask_, target, qf::clBlack);
    }
  }
  Change();
}

void TZKTImageListItem::ReplaceMasked(int index, TBitmap& image, qf::TColor transparentColor) {
  // An unmasked item ignores transparentColor and takes the image as is; a masked one gets a
  // picture and a mask split by that colour.
  if (!masked_) {
    Replace(index, &image, nullptr);
    return;
  }
  TBitmap picture, mask;
  ZKTSplitByColor(image, mask, picture, transparentColor);
  Replace(index, &picture, &mask);
}

void TZKTImageListItem::AddItem(TZKTImageListItem& source) {
  // Sizes must match exactly. An empty source adds nothing and sends no change.
  if (source.width_ != width_ || source.height_ != height_) InvalidImageSize();
  if (source.IsEmpty()) return;
  // One update bracket, so EndUpdate(true) sends a single change for all the copied pictures.
  BeginUpdate();
  const int x = capacity_;
  const int first = Grow(source.ImageCount());
  const qf::TRect from = qf::Rect(0, 0, source.ImageCount() * width_, height_);
  const qf::TRect to = qf::Rect(x, 0, x + from.right, height_);
  // The source's used pictures are copied in one block, starting from its left edge.
  strip_.Canvas().CopyRect(to, source.strip_.Canvas(), from);
  // Masks are copied only when both items are masked.
  if (masked_ && source.masked_) mask_.Canvas().CopyRect(to, source.mask_.Canvas(), from);
  // Mask flags and spare bytes are copied per picture; the x offsets stay those Grow gave.
  for (int i = 0; i < source.ImageCount(); ++i) {
    entries_[static_cast<std::size_t>(first + i)].hasMask = source.entries_[static_cast<std::size_t>(i)].hasMask;
    entries_[static_cast<std::size_t>(first + i)].spare = source.entries_[static_cast<std::size_t>(i)].spare;
  }
  EndUpdate(true);
}

qf::TRect TZKTImageListItem::GetImageRect(int index) const {
  // An empty rectangle at the origin for an index out of range.
  if (!IsValidIndex(index)) return qf::Rect(0, 0, 0, 0);
  const int x = entries_[static_cast<std::size_t>(index)].x;
  return qf::Rect(x, 0, x + width_, height_);
}

void TZKTImageListItem::GetBitmap(int index, TBitmap& bitmap) {
  if (!IsValidIndex(index)) return;
  // The target bitmap is resized to one picture before the copy.
  bitmap.SetSize(width_, height_);
  bitmap.Canvas().CopyRect(qf::Rect(0, 0, width_, height_), strip_.Canvas(), GetImageRect(index));
}

qf::TColor TZKTImageListItem::GetTransparentColor(int index) {
  // A picture's transparent colour is its bottom-left pixel. Out of range, this and GetPixel
  // return the same fixed fallback colour.
  if (!IsValidIndex(index)) return 0xFFFFFF;
  return strip_.Canvas().Pixels(entries_[static_cast<std::size_t>(index)].x, height_ - 1);
}

qf::TColor TZKTImageListItem::GetPixel(const qf::TPoint& point, int index) {
  // The point is relative to the picture; outside its width or height, the fallback colour is
  // returned.
  if (!IsValidIndex(index) || point.x < 0 || point.x >= width_ || point.y < 0 || point.y >= height_) return 0xFFFFFF;
  return strip_.Canvas().Pixels(entries_[static_cast<std::size_t>(index)].x + point.x, point.y);
}

void TZKTImageListItem::Draw(qf::TCanvas& canvas, int x, int y, int index) {
  if (!IsValidIndex(index)) return;
  const qf::TRect source = GetImageRect(index);
  const qf::TRect target = qf::Rect(x, y, x + width_, y + height_);
  // An unmasked picture is copied opaque.
  if (!masked_) {
    canvas.CopyRect(target, strip_.Canvas(), source);
    return;
  }
  // DrawingStyle 2 or above draws through the mask straight onto the target.
  if (DrawingStyle >= 2) {
    ZKTDrawMasked(canvas, target, strip_.Canvas(), mask_.Canvas(), source);
    return;
  }
  // Styles 0 and 1 compose the picture off-screen on BkColor, dither it with BlendColor when that
  // is set, then copy it opaque.
  TBitmap work;
  work.SetSize(width_, height_);
  const qf::TRect all = qf::Rect(0, 0, width_, height_);
  ZKTFillBitmap(work, all, BkColor);
  ZKTDrawMasked(work.Canvas(), all, strip_.Canvas(), mask_.Canvas(), source);
  if (BlendColor != qf::clNone) {
    for (int py = 0; py < height_; ++py)
      for (int px = 0; px < width_; ++px) {
        const bool xEven = px % 2 == 0, yEven = py % 2 == 0;
        // Style 1 blends a checkerboard, (1,0) and (0,1) but not (0,0) or (1,1). Style 0 blends
        // every pixel except those where both coordinates are odd, so 3 of each 2×2 block.
        const bool dither = DrawingStyle == 1 ? xEven != yEven : !(!xEven && !yEven);
        if (dither) work.Canvas().SetPixels(px, py, BlendColor);
      }
  }
  canvas.CopyRect(target, work.Canvas(), all);
}

std::uint8_t TZKTImageListItem::GetFlags() const {
  std::uint8_t flags = TZKTListItem::GetFlags();
  // spfDefault adds no bit; any other format sets one.
  if (PixelFormat != spfDefault) flags |= kFormatFlags[PixelFormat - 1];
  return flags;
}

void TZKTImageListItem::ReadData(TStream& stream) {
  const std::uint8_t flags = ReadHeader(stream);
  PixelFormat = spfDefault;
  // The first set format bit wins; with none set, the format is spfDefault.
  for (int i = 0; i < 4; ++i)
    if (flags & kFormatFlags[i]) {
      PixelFormat = static_cast<TZKTSavePixelFormat>(i + 1);
      break;
    }
  // The order height, width, AllocBy, masked matches WriteData.
  const std::int32_t height = ZKTReadInteger(stream);
  const std::int32_t width = ZKTReadInteger(stream);
  const std::int32_t allocBy = ZKTReadInteger(stream);
  const bool masked = ZKTReadByte(stream) != 0;
  // Sizes are checked before they are stored, so rejected data leaves width and height as they
  // were. AllocBy is not checked here; Grow copes with 0 or less.
  if (height < 1 || height > kMaxSide || width < 1 || width > kMaxSide) InvalidImageSize();
  height_ = height;
  width_ = width;
  AllocBy = allocBy;
  masked_ = masked;
  ReadPictures(stream);
}

void TZKTImageListItem::ReadPictures(TStream& stream) {
  BeginUpdate();
  {
    // Damaged data leaves the list without images.
    qf::ScopeFail endEmpty([this] {
      Clear();
      EndUpdate(false);
    });
    Clear();
    const std::int32_t count = ZKTReadInteger(stream);
    if (count < 0) InvalidImageSize();
    if (count > 0) {
      ZKTReadBitmap(stream, strip_, Compressed);
      // The strip must have the item's height and room for the count. Example: width 16 and count
      // 3 need at least 48, so a 40-wide strip (40 / 16 = 2) is rejected; extra width is kept as
      // spare.
      if (strip_.Height() != height_ || strip_.Width() / width_ < count) InvalidImageSize();
      if (strip_.Width() > kMaxStripWidth) TooManyImages();
      if (masked_) {
        ZKTReadBitmap(stream, mask_, Compressed);
        // The mask must be at least as wide as the strip.
        if (mask_.Height() != height_ || mask_.Width() < strip_.Width()) InvalidImageSize();
        mask_.SetMonochrome(true);
      }
    }
    // An unmasked item keeps a zero-width mask, as SetMasked(false) leaves it.
    if (!masked_) mask_.SetWidth(0);
    // The capacity is the whole strip width, including any spare area.
    capacity_ = strip_.Width();
    // Entries are built only after every check has passed, at i·width.
    for (std::int32_t i = 0; i < count; ++i)
      entries_.push_back({static_cast<std::uint16_t>(i * width_), static_cast<std::uint8_t>(masked_), 0});
  }
  EndUpdate(true);
}

void TZKTImageListItem::WriteData(TStream& stream) {
  // Writes the layout that ReadData reads back.
  WriteHeader(stream, GetFlags());
  ZKTWriteInteger(stream, height_);
  ZKTWriteInteger(stream, width_);
  ZKTWriteInteger(stream, AllocBy);
  ZKTWriteByte(stream, masked_ ? 1 : 0);
  WritePictures(stream);
}

void TZKTImageListItem::WritePictures(TStream& stream) {
  const int count = ImageCount();
  ZKTWriteInteger(stream, count);
  if (count == 0) return;
  // The strip is trimmed to the used pictures before writing, so spare room is not stored; this
  // also shrinks the live strip and capacity_.
  strip_.SetWidth(count * width_);
  capacity_ = strip_.Width();
  ZKTWriteBitmap(stream, strip_, Compressed, PixelCode(PixelFormat));
  if (masked_) {
    mask_.SetWidth(count * width_);
    ZKTWriteBitmap(stream, mask_, Compressed, kMaskCode);
  }
}

void TZKTImageListItem::Assign(const qf::TPersistent* source) {
  const auto* item = dynamic_cast<const TZKTImageListItem*>(source);
  // A source that is not an image-list item goes only to the base Assign.
  if (!item) {
    TZKTListItem::Assign(source);
    return;
  }
  // Copies the sizes, drawing settings, strips and entries in full, then sends one Change.
  TZKTListItem::Assign(source);
  width_ = item->width_;
  height_ = item->height_;
  AllocBy = item->AllocBy;
  masked_ = item->masked_;
  PixelFormat = item->PixelFormat;
  BkColor = item->BkColor;
  BlendColor = item->BlendColor;
  DrawingStyle = item->DrawingStyle;
  capacity_ = item->capacity_;
  strip_.Assign(&item->strip_);
  mask_.Assign(&item->mask_);
  entries_ = item->entries_;
  Change();
}

void TZKTImageListItem::DefineProperties(qf::TFiler& filer) {
  // "Bitmap" reads the older picture-only layout and is never written; "Internal" reads and writes
  // the full layout.
  TZKTListItem::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Bitmap", [this](TStream& s) { ReadPictures(s); }, nullptr, false);
  filer.DefineBinaryProperty(
      "Internal", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, true);
}

// ---------------------------------------------------------------------------
// TZKTCustomImageList: the picture interface of the showing controls

int TZKTCustomImageList::PictureCount(int listIndex) { return std::max(0, GetImageCount(listIndex)); }

// GetSize's which: 0 gives the width, 1 the height.
qf::SIZE TZKTCustomImageList::PictureSize(int listIndex) { return {GetSize(listIndex, 0), GetSize(listIndex, 1)}; }

qf::TRect TZKTCustomImageList::DrawPicture(qf::TCanvas& canvas, const qf::TRect& rect, int listIndex, int imageIndex,
                                           unsigned flags) {
  // Starts as an empty rectangle at rect's top-left, so a draw that fails reports nothing drawn.
  qf::TRect drawn = qf::Rect(rect.left, rect.top, rect.left, rect.top);
  DrawInRect(canvas, rect, drawn, listIndex, imageIndex, flags);
  return drawn;
}

qf::TColor TZKTCustomImageList::PicturePixel(int listIndex, int imageIndex, int x, int y) {
  const qf::SIZE size = PictureSize(listIndex);
  // The point is checked against the picture size first; out of range gives clNone, not GetPixel's
  // fallback.
  if (!IsValidIndex(listIndex, imageIndex) || x < 0 || y < 0 || x >= size.cx || y >= size.cy) return qf::clNone;
  return GetPixel(qf::TPoint{x, y}, listIndex, imageIndex);
}

bool TZKTCustomImageList::DrawPlaced(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect,
                                     qf::TCanvas& source, const qf::TRect& sourceRect, qf::TCanvas* mask,
                                     qf::TColor transparentColor, TZKTBitmapStyle style, TZKTAlignment alignment,
                                     unsigned flags) {
  drawRect = qf::Rect(rect.left, rect.top, rect.left, rect.top);
  // Without a canvas handle, returns false and leaves drawRect empty.
  if (!canvas.HandleAllocated()) return false;
  flags |= ZKTBitmapStyleFlags(style);
  qf::TRect target = rect;
  // Only when the style neither stretches, tiles nor centres is the source-sized rectangle placed
  // by alignment.
  if (!(flags & (kZKTBitmapStretch | kZKTBitmapTile | kZKTBitmapCenter))) {
    ZKTAlignRect(alignment, qf::Rect(0, 0, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top),
                 rect, target);
    // The aligned picture may stand out of the rectangle; only its part inside shows.
    flags &= ~kZKTBitmapClip;
  }
  // The canvas is clipped to rect for the draw.
  zkt_detail::ScopedClipRect clip(canvas.Handle(), rect);
  return ZKTDrawBitmapStyled(canvas, target, source, sourceRect, mask, transparentColor, flags, drawRect);
}

// ---------------------------------------------------------------------------
// TZKTImageList

TZKTImageList::TZKTImageList(qf::TComponent* owner) : TZKTCustomImageList(owner) {}

TZKTImageListItem* TZKTImageList::Item(int listIndex) const {
  // nil also when the item is not a TZKTImageListItem.
  return dynamic_cast<TZKTImageListItem*>(Items(listIndex));
}

qf::TCanvas* TZKTImageList::GetCanvas(int listIndex) {
  TZKTImageListItem* item = Item(listIndex);
  return item ? &item->Strip().Canvas() : nullptr;
}

bool TZKTImageList::GetImageRect(int listIndex, int imageIndex, qf::TRect& rect) {
  if (!IsValidIndex(listIndex, imageIndex)) return false;
  rect = Item(listIndex)->GetImageRect(imageIndex);
  return true;
}

int TZKTImageList::GetSize(int listIndex, int which) {
  TZKTImageListItem* item = Item(listIndex);
  if (!item) return 0;
  return which == 0 ? item->Width() : item->Height();
}

int TZKTImageList::GetImageCount(int listIndex) {
  TZKTImageListItem* item = Item(listIndex);
  // -1 when there is no item; PictureCount clamps this to 0.
  return item ? item->ImageCount() : -1;
}

bool TZKTImageList::IsValidIndex(int listIndex, int imageIndex) {
  TZKTImageListItem* item = Item(listIndex);
  return item && item->IsValidIndex(imageIndex);
}

void TZKTImageList::GetBitmap(int listIndex, int imageIndex, TBitmap& bitmap) {
  if (IsValidIndex(listIndex, imageIndex)) Item(listIndex)->GetBitmap(imageIndex, bitmap);
}

bool TZKTImageList::GetMasked(int listIndex) {
  TZKTImageListItem* item = Item(listIndex);
  return item && item->Masked();
}

// Image lists give no palette.
qf::HPALETTE TZKTImageList::GetPalette(int) { return nullptr; }

qf::TColor TZKTImageList::GetTransparentColor(int listIndex, int imageIndex) {
  return IsValidIndex(listIndex, imageIndex) ? Item(listIndex)->GetTransparentColor(imageIndex) : 0xFFFFFF;
}

qf::TColor TZKTImageList::GetPixel(const qf::TPoint& point, int listIndex, int imageIndex) {
  return IsValidIndex(listIndex, imageIndex) ? Item(listIndex)->GetPixel(point, imageIndex) : 0xFFFFFF;
}

void TZKTImageList::Draw(qf::TCanvas& canvas, int x, int y, int listIndex, int imageIndex, unsigned) {
  // flags are not used here.
  if (IsValidIndex(listIndex, imageIndex)) Item(listIndex)->Draw(canvas, x, y, imageIndex);
}

bool TZKTImageList::DrawInRect(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect, int listIndex,
                               int imageIndex, unsigned flags) {
  if (!IsValidIndex(listIndex, imageIndex)) return false;
  TZKTImageListItem* item = Item(listIndex);
  const qf::TRect source = item->GetImageRect(imageIndex);
  // A masked picture draws through its mask strip with no key colour.
  if (item->Masked())
    return ZKTDrawBitmapStyled(canvas, rect, item->Strip().Canvas(), source, &item->MaskStrip().Canvas(), qf::clNone,
                               flags | kZKTBitmapMasked, drawRect);
  // An unmasked picture is keyed on its own bottom-left pixel.
  const qf::TColor transparent = item->GetTransparentColor(imageIndex) | 0x02000000;
  return ZKTDrawBitmapStyled(canvas, rect, item->Strip().Canvas(), source, nullptr, transparent, flags, drawRect);
}

bool TZKTImageList::DrawStyled(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect, int listIndex,
                               int imageIndex, TZKTBitmapStyle style, TZKTAlignment alignment,
                               qf::TColor transparentColor, unsigned flags) {
  drawRect = qf::Rect(rect.left, rect.top, rect.left, rect.top);
  if (!IsValidIndex(listIndex, imageIndex)) return false;
  TZKTImageListItem* item = Item(listIndex);
  const qf::TRect source = item->GetImageRect(imageIndex);
  // Unlike DrawInRect, an unmasked picture is keyed on the caller's transparentColor.
  if (item->Masked())
    return DrawPlaced(canvas, rect, drawRect, item->Strip().Canvas(), source, &item->MaskStrip().Canvas(), qf::clNone,
                      style, alignment, flags | kZKTBitmapMasked);
  return DrawPlaced(canvas, rect, drawRect, item->Strip().Canvas(), source, nullptr, transparentColor, style, alignment,
                    flags);
}

void TZKTImageList::Assign(const qf::TPersistent* source) {
  // The defaults are copied only from another TZKTImageList, before the base Assign.
  if (const auto* list = dynamic_cast<const TZKTImageList*>(source)) {
    DefaultCompressed = list->DefaultCompressed;
    DefaultPixelFormat = list->DefaultPixelFormat;
  }
  TZKTCustomImageList::Assign(source);
}

void ZKTTakeListPicture(TZKTBaseController* list, int listIndex, int imageIndex, TZKTShapeFill& fill) {
  fill.BeginUpdate();
  auto* images = dynamic_cast<TZKTCustomImageList*>(list);
  if (images == nullptr || !images->IsValidIndex(listIndex, imageIndex))
    fill.Bitmap().Assign(nullptr);
  else
    images->GetBitmap(listIndex, imageIndex, fill.Bitmap());
  // ListBitmap copies Bitmap in both branches, so a cleared Bitmap clears it too.
  fill.ListBitmap().Assign(&fill.Bitmap());
  fill.EndUpdate(false);
}
