/*
 * Implements a bitmap list whose items each hold one bitmap, loaded on first access from the
 * container's storage, and streamed with a flag for their saved pixel format. The list answers
 * image-list queries by item position, going through Item and the item's Bitmap accessor, so any
 * query can trigger that load. A missing item, or one whose bitmap is empty, is treated as
 * invalid: drawing does nothing and colour queries give white. The image index is passed along but
 * never selects anything, since each item holds a single picture.
 */
#include "ui/ZKTBitmapList.h"

#include <string>

#include "platform/rtl/FileNames.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/Resources.h"
#include "ui/ZKTStreamUtils.h"
#include "ui/ZKTUtils.h"

using namespace qf;

QF_REGISTER_CLASS(TZKTBitmapListItem, TZKTContentListItem) {}
QF_REGISTER_CLASS(TZKTBitmapList, TZKTCustomImageList) {
  t.Bool("DefaultCompressed", &TZKTBitmapList::DefaultCompressed).Default(false);
  t.Enum("DefaultPixelFormat", &TZKTBitmapList::DefaultPixelFormat).Default(spfDefault);
}

namespace {

// The pixel codes of the saved formats, as the bitmap record takes them.
constexpr int kPixelCodes[5] = {-1, 2, 16, 256, 65536};

}  // namespace

// ---------------------------------------------------------------------------
// TZKTBitmapListItem

TZKTBitmapListItem::TZKTBitmapListItem(TComponent* owner)
    : TZKTContentListItem(owner), bitmap_(std::make_unique<TBitmap>()) {}

TBitmap& TZKTBitmapListItem::Bitmap() {
  // The load is tried at most once per item. storageTried_ stays set even when the source gives
  // nothing, until Clear resets it. No load happens while the item is being loaded from a stream
  // or is in design mode.
  if (bitmap_->Empty() && !storageTried_ && Container() != nullptr && Container()->Storage != 0 &&
      !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning)) {
    storageTried_ = true;
    LoadFromStorage();
  }
  return *bitmap_;
}

void TZKTBitmapListItem::LoadFromStorage() {
  TZKTCustomContainer* container = Container();
  int index = -1;
  // Finds this item's position in the container; if it is absent, the index stays -1.
  for (int i = 0; i < container->Count(); ++i)
    if (container->Items(i) == this) index = i;
  const std::string ident = std::to_string(ItemValue);
  const std::string& path = container->Path;
  // A source that is missing or damaged leaves the item empty: it is drawn as nothing.
  try {
    switch (container->Storage) {
      case 1: {
        TZKTBitmapListItem read;
        // The entry is read into a temporary item, and only its bitmap is taken.
        if (ZKTLoadContainerItem(path, 1, nullptr, read, index)) bitmap_->Assign(read.bitmap_.get());
        break;
      }
      case 2: {
        // The resource is looked up by ItemValue in decimal and copied into a memory stream for
        // the bitmap to decode.
        const std::optional<std::string_view> data = FindRCDataResource(ident);
        if (!data) break;
        TMemoryStream stream;
        stream.WriteBuffer(data->data(), static_cast<std::int64_t>(data->size()));
        stream.SetPosition(0);
        bitmap_->LoadFromStream(stream);
        break;
      }
      case 3:
      case 4: {
        const std::string name = ExtractFileName(path).substr(0, 3);
        // Example: a path of dir/icons.dat and ItemValue 7 give dir/ico7.bmp.
        const std::string file = ExtractFilePath(path) + name + ident + ".bmp";
        if (FileExists(file)) bitmap_->LoadFromFile(file);
        break;
      }
      default: break;
    }
  } catch (const Exception&) {
    // A fresh empty bitmap replaces any partial result. storageTried_ stays set, so the load is
    // not retried.
    bitmap_ = std::make_unique<TBitmap>();
  }
}

void TZKTBitmapListItem::Clear() {
  bitmap_ = std::make_unique<TBitmap>();
  storageTried_ = false;
}

std::uint8_t TZKTBitmapListItem::GetFlags() const {
  std::uint8_t flags = TZKTContentListItem::GetFlags();
  if (IsEmpty()) return flags;
  // Only formats 1 to 4 add a flag; 0 adds none.
  if (pixelFormat_ >= 1 && pixelFormat_ <= 4) flags |= kZKTPixelFormatFlags[pixelFormat_ - 1];
  return flags;
}

void TZKTBitmapListItem::ReadContent(TStream& stream, std::uint8_t flags, bool compressed) {
  pixelFormat_ = 0;
  // The first of the four format flags found decides the format; with none set, the format stays
  // 0.
  for (int i = 0; i < 4; ++i)
    if (flags & kZKTPixelFormatFlags[i]) {
      pixelFormat_ = i + 1;
      break;
    }
  // Clearing also resets storageTried_, so an item read without content may later try its storage.
  Clear();
  if (flags & kZKTItemHasContent) ZKTReadBitmap(stream, *bitmap_, compressed);
}

void TZKTBitmapListItem::WriteContent(TStream& stream, bool compressed) {
  if (IsEmpty()) return;
  // pixelFormat_ runs from 0 to 4 and indexes the five codes directly.
  ZKTWriteBitmap(stream, *bitmap_, compressed, kPixelCodes[pixelFormat_]);
}

void TZKTBitmapListItem::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TZKTBitmapListItem*>(source)) {
    TZKTContentListItem::Assign(source);
    bitmap_->Assign(other->bitmap_.get());
    pixelFormat_ = other->pixelFormat_;
    Change();
    return;
  }
  TZKTContentListItem::Assign(source);
}

// ---------------------------------------------------------------------------
// TZKTBitmapList

TZKTBitmapListItem* TZKTBitmapList::Item(int listIndex) const {
  // Gives null when the entry is not a bitmap-list item.
  return dynamic_cast<TZKTBitmapListItem*>(Items(listIndex));
}

TCanvas* TZKTBitmapList::GetCanvas(int listIndex) {
  TZKTBitmapListItem* item = Item(listIndex);
  // Going through Bitmap() means that getting the canvas may load the picture from storage.
  return item ? &item->Bitmap().Canvas() : nullptr;
}

bool TZKTBitmapList::GetImageRect(int listIndex, int, TRect& rect) {
  TZKTBitmapListItem* item = Item(listIndex);
  if (!item) return false;
  // An empty bitmap still succeeds, with a 0x0 rectangle.
  rect = Rect(0, 0, item->Bitmap().Width(), item->Bitmap().Height());
  return true;
}

int TZKTBitmapList::GetSize(int listIndex, int which) {
  TZKTBitmapListItem* item = Item(listIndex);
  if (!item) return 0;
  // which 0 asks for the width; any other value asks for the height.
  return which == 0 ? item->Bitmap().Width() : item->Bitmap().Height();
}

bool TZKTBitmapList::IsValidIndex(int listIndex, int) {
  TZKTBitmapListItem* item = Item(listIndex);
  return item && !item->Bitmap().Empty();
}

void TZKTBitmapList::GetBitmap(int listIndex, int imageIndex, TBitmap& bitmap) {
  if (IsValidIndex(listIndex, imageIndex)) bitmap.Assign(&Item(listIndex)->Bitmap());
}

TColor TZKTBitmapList::GetTransparentColor(int listIndex, int imageIndex) {
  // Only the low 24 bits are kept, and white is returned when there is no picture.
  return IsValidIndex(listIndex, imageIndex) ? Item(listIndex)->Bitmap().TransparentColor() & 0xFFFFFF : 0xFFFFFF;
}

TColor TZKTBitmapList::GetPixel(const TPoint& point, int listIndex, int imageIndex) {
  if (!IsValidIndex(listIndex, imageIndex)) return 0xFFFFFF;
  TBitmap& bitmap = Item(listIndex)->Bitmap();
  // Points outside the bitmap read as white, the same as an invalid index.
  if (point.x < 0 || point.y < 0 || point.x >= bitmap.Width() || point.y >= bitmap.Height()) return 0xFFFFFF;
  return bitmap.Canvas().Pixels(point.x, point.y);
}

void TZKTBitmapList::Draw(TCanvas& canvas, int x, int y, int listIndex, int imageIndex, unsigned flags) {
  if (!IsValidIndex(listIndex, imageIndex)) return;
  TBitmap& bitmap = Item(listIndex)->Bitmap();
  TRect drawn;
  // The target rectangle is exactly the bitmap's size at (x, y), so the bitmap is drawn unscaled.
  ZKTDrawBitmap(canvas, Rect(x, y, x + bitmap.Width(), y + bitmap.Height()), bitmap, drawn,
                GetTransparentColor(listIndex, imageIndex), flags);
}

bool TZKTBitmapList::DrawInRect(TCanvas& canvas, const TRect& rect, TRect& drawRect, int listIndex, int imageIndex,
                                unsigned flags) {
  // On failure the caller gets an empty rectangle at rect's top-left corner.
  drawRect = Rect(rect.left, rect.top, rect.left, rect.top);
  if (!IsValidIndex(listIndex, imageIndex)) return false;
  return ZKTDrawBitmap(canvas, rect, Item(listIndex)->Bitmap(), drawRect, GetTransparentColor(listIndex, imageIndex),
                       flags);
}

bool TZKTBitmapList::DrawStyled(TCanvas& canvas, const TRect& rect, TRect& drawRect, int listIndex, int imageIndex,
                                TZKTBitmapStyle style, TZKTAlignment alignment, TColor transparentColor,
                                unsigned flags) {
  drawRect = Rect(rect.left, rect.top, rect.left, rect.top);
  if (!IsValidIndex(listIndex, imageIndex)) return false;
  TBitmap& bitmap = Item(listIndex)->Bitmap();
  // Uses the caller's transparent colour, not the bitmap's own.
  return DrawPlaced(canvas, rect, drawRect, bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()), nullptr,
                    transparentColor, style, alignment, flags);
}

void TZKTBitmapList::Assign(const TPersistent* source) {
  // The defaults are copied only from another bitmap list; the base Assign runs for any source.
  if (const auto* list = dynamic_cast<const TZKTBitmapList*>(source)) {
    DefaultCompressed = list->DefaultCompressed;
    DefaultPixelFormat = list->DefaultPixelFormat;
  }
  TZKTCustomImageList::Assign(source);
}
