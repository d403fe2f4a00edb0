#pragma once
// The bitmap list: a container of whole bitmaps, one per item. It answers the
// picture operations of the image lists per item (the item index is the list
// index; each item is one picture), so a control can show its bitmaps like
// an image list's pictures.
//
// An empty item can be filled when first asked for its bitmap, from where its
// container's Storage says: 1 the item of the same index in the container
// file Path, 2 the program's resource named by the item's Ident in decimal,
// 3 and 4 the bitmap file beside Path named by the first three characters of
// Path's file name and the Ident ("img17.bmp").
#include <cstdint>
#include <memory>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "ui/ZKTCustomContainer.h"
#include "ui/ZKTImageList.h"

// Flag bits of an item: bit 3 marks content; the bitmap item adds its saved
// pixel format 1 to 4 as one of the four bits above.
inline constexpr std::uint8_t kZKTItemHasContent = 8;
inline constexpr std::uint8_t kZKTPixelFormatFlags[4] = {16, 32, 64, 128};

class TZKTBitmapListItem : public TZKTListItem {
 public:
  explicit TZKTBitmapListItem(qf::TComponent* owner = nullptr);
  // The bitmap, loaded first from the container's storage when it is empty.
  qf::TBitmap& Bitmap();
  // 0 the bitmap's own form, 1 monochrome, 2 4-bit, 3 8-bit, 4 16-bit.
  int PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(int value) { pixelFormat_ = value >= 0 && value <= 4 ? value : 0; }
  bool IsEmpty() const override { return bitmap_->Empty(); }
  // Replaces the bitmap by a new empty one.
  void Clear() override;
  std::uint8_t GetFlags() const override;
  void ReadData(qf::TStream& stream) override;
  void WriteData(qf::TStream& stream) override;
  // The content after the item header: the bitmap record when the flags
  // mark content; without the mark the item is cleared.
  void ReadContent(qf::TStream& stream, std::uint8_t flags, bool compressed);
  void WriteContent(qf::TStream& stream, bool compressed);
  void Assign(const qf::TPersistent* source) override;
  void DefineProperties(qf::TFiler& filer) override;

 private:
  void LoadFromStorage();
  std::unique_ptr<qf::TBitmap> bitmap_;
  int pixelFormat_ = 0;
  // Storage is asked once per emptiness: a missing source is not looked for at every paint.
  bool storageTried_ = false;
};

class TZKTBitmapList : public TZKTCustomImageList {
 public:
  explicit TZKTBitmapList(qf::TComponent* owner) : TZKTCustomImageList(owner) {}
  bool DefaultCompressed = false;
  TZKTSavePixelFormat DefaultPixelFormat = spfDefault;
  // nil for a list index out of range.
  TZKTBitmapListItem* Item(int listIndex) const;

  qf::TCanvas* GetCanvas(int listIndex) override;
  bool GetImageRect(int listIndex, int imageIndex, qf::TRect& rect) override;
  int GetSize(int listIndex, int which) override;
  // Items hold no strip of pictures: 0.
  int GetImageCount(int) override { return 0; }
  // An item below Count that holds a bitmap; the image index is not looked at.
  bool IsValidIndex(int listIndex, int imageIndex) override;
  void GetBitmap(int listIndex, int imageIndex, qf::TBitmap& bitmap) override;
  bool GetMasked(int) override { return false; }
  qf::HPALETTE GetPalette(int) override { return nullptr; }
  qf::TColor GetTransparentColor(int listIndex, int imageIndex) override;
  qf::TColor GetPixel(const qf::TPoint& point, int listIndex, int imageIndex) override;
  void Draw(qf::TCanvas& canvas, int x, int y, int listIndex, int imageIndex, unsigned flags) override;
  bool DrawInRect(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect, int listIndex, int imageIndex,
                  unsigned flags) override;
  bool DrawStyled(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect, int listIndex, int imageIndex,
                  TZKTBitmapStyle style, TZKTAlignment alignment, qf::TColor transparentColor, unsigned flags) override;
  // For the controls that show pictures: each item with a bitmap is one picture.
  int PictureCount(int listIndex) override { return IsValidIndex(listIndex, 0) ? 1 : 0; }
  void Assign(const qf::TPersistent* source) override;

 protected:
  std::unique_ptr<TZKTListItem> NewItem() override { return std::make_unique<TZKTBitmapListItem>(); }
};
