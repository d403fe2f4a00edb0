#pragma once
// Button glyphs: one bitmap holding up to five state pictures side by side,
// turned into masked per-state pictures that are kept in strips shared by
// every glyph of the same picture size.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "ui/ZKTImageList.h"

class TZKT3DCaption;
class TZKTGlyphTextLayout;

// An image-list item of masked pictures of one size, with the slots in use:
// the pictures are kept with their transparent area black beside the mask
// strip (white: transparent), ready for a masked copy.
class TZKTGlyphList : public TZKTImageListItem {
 public:
  TZKTGlyphList(int width, int height);
  // Slots in use.
  int Count() const { return count_; }
  // The first free slot, the strip growing by one picture when there is none; marked used.
  int AllocateSlot();
  // Puts the picture (of the list's size) into a new slot; its slot. Raises
  // EInvalidGraphicOperation when the strip cannot take another picture.
  int AddMasked(const qf::TBitmap& picture, qf::TColor transparentColor);
  // Frees a used slot; other numbers are ignored.
  void Delete(int slot);
  qf::TCanvas& ImageCanvas() { return Strip().Canvas(); }
  qf::TCanvas& MaskCanvas() { return MaskStrip().Canvas(); }
  qf::TRect SlotRect(int slot) const { return GetImageRect(slot); }

 private:
  std::vector<bool> used_;
  int count_ = 0;
};

// The one set of glyph lists, one per picture size.
class TZKTGlyphCache {
 public:
  // The list of that size, made when there is none.
  TZKTGlyphList* GetList(int width, int height);
  // Frees the list when it has no used slot left.
  void ReturnList(TZKTGlyphList* list);
  bool Empty() const { return lists_.empty(); }
  std::size_t ListCount() const { return lists_.size(); }

 private:
  std::vector<std::unique_ptr<TZKTGlyphList>> lists_;
};

// The cache while any glyph lives or any list is in it; null otherwise.
TZKTGlyphCache* ZKTGlyphCacheInstance();

class TZKTGlyph : public qf::TObject {
 public:
  static constexpr int kStateCount = 9;
  static constexpr int kMaxGlyphs = 5;

  TZKTGlyph();
  ~TZKTGlyph() override;
  TZKTGlyph(const TZKTGlyph&) = delete;
  TZKTGlyph& operator=(const TZKTGlyph&) = delete;

  qf::TBitmap& Glyph() { return *glyph_; }
  // Takes a copy; a width that is a multiple of the height sets NumGlyphs
  // (width div height when below 6, else 1).
  void SetGlyph(const qf::TBitmap* bitmap);
  int NumGlyphs() const { return numGlyphs_; }
  // 1 ... 5; 0, the current value and values above 5 are ignored.
  void SetNumGlyphs(int n);
  bool AutoDisabled() const { return autoDisabled_; }
  void SetAutoDisabled(bool v);
  qf::TColor TransparentColor() const { return transparentColor_; }
  TZKTGlyphList* GlyphList() const { return glyphList_; }
  qf::TNotifyEvent OnChange;

  // Gives the built pictures back and forgets them.
  void Invalidate();
  // The slot of the state's picture in GlyphList, built on first use; -1 without one.
  int CreateButtonGlyph(int state);
  // The state's picture with the caption, laid out as `layout` says.
  void Draw(qf::TCanvas& canvas, const qf::TRect& rect, const std::u16string& caption,
            const TZKTGlyphTextLayout& layout, const TZKT3DCaption* fx, int state, unsigned stateFlags,
            unsigned drawTextFlags, qf::TRect& textOut, qf::TRect& glyphOut);

 private:
  void TakePictureSettings();
  void GlyphChanged();
  int BuildPicture(int state);

  std::unique_ptr<qf::TBitmap> glyph_;
  int numGlyphs_ = 1;
  bool autoDisabled_ = false;
  qf::TColor transparentColor_ = qf::clNone;
  std::array<int, kStateCount> indexes_;
  TZKTGlyphList* glyphList_ = nullptr;
  bool assigning_ = false;
};
