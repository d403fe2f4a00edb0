#pragma once
// Image lists: each item keeps its pictures side by side in one strip bitmap
// (picture i at x = i x Width), with an optional monochrome mask strip. A
// picture is addressed by a list index (the item) and an image index.
//
// Every index is checked: out of range, a query gives its "nothing" answer
// and a drawing operation draws nothing. The stored "Internal" data is read
// from form resources, so its sizes and picture count are checked against
// the strip before any picture is addressed.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Filer.h"
#include "platform/vcl/Graphics.h"
#include "ui/ZKTCustomContainer.h"
#include "ui/ZKTGraph.h"
#include "ui/intfZKTPictureList.h"

class TZKTShapeFill;

class TZKTImageListItem : public TZKTListItem {
 public:
  explicit TZKTImageListItem(qf::TComponent* owner = nullptr);
  // Raises "Invalid image size" when either is below 1.
  static std::unique_ptr<TZKTImageListItem> CreateSize(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Values equal to the current one or below 1 are ignored; else the pictures are dropped.
  void SetWidth(int width);
  void SetHeight(int height);
  int AllocBy = 4;
  bool Masked() const { return masked_; }
  void SetMasked(bool masked);
  TZKTSavePixelFormat PixelFormat = spfDefault;
  qf::TColor BkColor = qf::clNone;
  qf::TColor BlendColor = qf::clNone;
  std::uint8_t DrawingStyle = 2;

  int Capacity() const { return capacity_; }
  int ImageCount() const { return static_cast<int>(entries_.size()); }
  bool IsEmpty() const override { return entries_.empty(); }
  qf::TBitmap& Strip() { return strip_; }
  qf::TBitmap& MaskStrip() { return mask_; }

  int Add(qf::TBitmap* image, qf::TBitmap* mask);
  void Replace(int index, qf::TBitmap* image, qf::TBitmap* mask);
  void ReplaceMasked(int index, qf::TBitmap& image, qf::TColor transparentColor);
  void AddItem(TZKTImageListItem& source);
  void Clear() override;
  bool IsValidIndex(int index) const { return index >= 0 && index < ImageCount(); }

  // The rectangles, colours and copies below answer nothing for an index out of range.
  qf::TRect GetImageRect(int index) const;
  void GetBitmap(int index, qf::TBitmap& bitmap);
  qf::TColor GetTransparentColor(int index);
  qf::TColor GetPixel(const qf::TPoint& point, int index);
  void Draw(qf::TCanvas& canvas, int x, int y, int index);

  void ReadData(qf::TStream& stream) override;
  void WriteData(qf::TStream& stream) override;
  // The older layout that starts at the picture count.
  void ReadPictures(qf::TStream& stream);
  std::uint8_t GetFlags() const override;
  void Assign(const qf::TPersistent* source) override;
  void DefineProperties(qf::TFiler& filer) override;

 private:
  struct Entry {
    std::uint16_t x;
    std::uint8_t hasMask;
    std::uint8_t spare;
  };
  void CheckSize(const qf::TBitmap* bitmap) const;
  // Makes room for `count` more pictures (the limit checked first); returns the first new slot.
  int Grow(int count);
  void WritePictures(qf::TStream& stream);

  int width_ = 16, height_ = 16;
  bool masked_ = false;
  int capacity_ = 0;
  qf::TBitmap strip_, mask_;
  std::vector<Entry> entries_;
};

// The picture interface the controls use. The controls that only show
// pictures (the animation, the image-faced buttons) reach it through
// IZKTPictureList, answered here from the operations below.
class TZKTCustomImageList : public TZKTCustomContainer, public IZKTPictureList {
 public:
  explicit TZKTCustomImageList(qf::TComponent* owner) : TZKTCustomContainer(owner) {}

  virtual qf::TCanvas* GetCanvas(int listIndex) = 0;
  virtual bool GetImageRect(int listIndex, int imageIndex, qf::TRect& rect) = 0;
  // Which: 0 width, 1 height.
  virtual int GetSize(int listIndex, int which) = 0;
  virtual int GetImageCount(int listIndex) = 0;
  virtual bool IsValidIndex(int listIndex, int imageIndex) = 0;
  virtual void GetBitmap(int listIndex, int imageIndex, qf::TBitmap& bitmap) = 0;
  virtual bool GetMasked(int listIndex) = 0;
  virtual qf::HPALETTE GetPalette(int listIndex) = 0;
  virtual qf::TColor GetTransparentColor(int listIndex, int imageIndex) = 0;
  virtual qf::TColor GetPixel(const qf::TPoint& point, int listIndex, int imageIndex) = 0;
  virtual void Draw(qf::TCanvas& canvas, int x, int y, int listIndex, int imageIndex, unsigned flags) = 0;
  virtual bool DrawInRect(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect, int listIndex,
                          int imageIndex, unsigned flags) = 0;
  // Places the picture in `rect` by `style`; a picture that keeps its size
  // (sbNone, sbAutosize) is placed by `alignment` and clipped to `rect`. An
  // unmasked picture is keyed on `transparentColor` when `flags` ask for a
  // transparent copy (kZKTBitmapTransparentColor).
  virtual bool DrawStyled(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect, int listIndex,
                          int imageIndex, TZKTBitmapStyle style, TZKTAlignment alignment, qf::TColor transparentColor,
                          unsigned flags) = 0;

  int PictureCount(int listIndex) override;
  qf::SIZE PictureSize(int listIndex) override;
  bool PictureTransparent(int listIndex) override { return GetMasked(listIndex); }
  qf::TRect DrawPicture(qf::TCanvas& canvas, const qf::TRect& rect, int listIndex, int imageIndex,
                        unsigned flags) override;
  qf::TColor PicturePixel(int listIndex, int imageIndex, int x, int y) override;

 protected:
  // DrawStyled's placing of sourceRect of `source`, for every list.
  static bool DrawPlaced(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect, qf::TCanvas& source,
                         const qf::TRect& sourceRect, qf::TCanvas* mask, qf::TColor transparentColor,
                         TZKTBitmapStyle style, TZKTAlignment alignment, unsigned flags);
};

class TZKTImageList : public TZKTCustomImageList {
 public:
  explicit TZKTImageList(qf::TComponent* owner);

  bool DefaultCompressed = false;
  TZKTSavePixelFormat DefaultPixelFormat = spfDefault;

  // nil for a list index out of range.
  TZKTImageListItem* Item(int listIndex) const;

  qf::TCanvas* GetCanvas(int listIndex) override;
  bool GetImageRect(int listIndex, int imageIndex, qf::TRect& rect) override;
  int GetSize(int listIndex, int which) override;
  int GetImageCount(int listIndex) override;
  bool IsValidIndex(int listIndex, int imageIndex) override;
  void GetBitmap(int listIndex, int imageIndex, qf::TBitmap& bitmap) override;
  bool GetMasked(int listIndex) override;
  qf::HPALETTE GetPalette(int listIndex) override;
  qf::TColor GetTransparentColor(int listIndex, int imageIndex) override;
  qf::TColor GetPixel(const qf::TPoint& point, int listIndex, int imageIndex) override;
  void Draw(qf::TCanvas& canvas, int x, int y, int listIndex, int imageIndex, unsigned flags) override;
  bool DrawInRect(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect, int listIndex, int imageIndex,
                  unsigned flags) override;
  bool DrawStyled(qf::TCanvas& canvas, const qf::TRect& rect, qf::TRect& drawRect, int listIndex, int imageIndex,
                  TZKTBitmapStyle style, TZKTAlignment alignment, qf::TColor transparentColor, unsigned flags) override;
  void Assign(const qf::TPersistent* source) override;

 protected:
  std::unique_ptr<TZKTListItem> NewItem() override { return std::make_unique<TZKTImageListItem>(); }
};

// Copies picture (listIndex, imageIndex) of `list` into the fill's bitmap and
// into the picture its sfBitmapList style draws, or clears both when `list`
// is no image list or holds no such picture; how the fills of panels, labels
// and alpha blends take their picture from a list. The fill announces no
// change: the caller does, once.
void ZKTTakeListPicture(TZKTBaseController* list, int listIndex, int imageIndex, TZKTShapeFill& fill);
