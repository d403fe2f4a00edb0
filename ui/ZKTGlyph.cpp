/*
 * Each glyph cuts its bitmap into NumGlyphs equal pictures and builds per-state pictures on
 * demand, storing them in a masked strip shared with every other glyph of the same picture size.
 * indexes_ records the slot built for each state, and Invalidate hands those slots back whenever
 * the bitmap, NumGlyphs or AutoDisabled changes, so the next Draw rebuilds them. A strip is freed
 * when no used slot is left in it, and the cache of strips is released in a glyph's destructor
 * once no glyph remains and no strip is left.
 */
#include "ui/ZKTGlyph.h"

#include <algorithm>

#include "ui/ZKTUtils.h"

using namespace qf;

// ---- the list ----

TZKTGlyphList::TZKTGlyphList(int width, int height) {
  SetWidth(width);
  SetHeight(height);
  SetMasked(true);
  // The strip grows one picture at a time: glyph lists are small and many.
  AllocBy = 1;
}

int TZKTGlyphList::AllocateSlot() {
  // Example: used_ {true, false, true} gives slot 1; {true, true} appends an empty picture and
  // gives slot 2.
  auto free = std::find(used_.begin(), used_.end(), false);
  const int slot = static_cast<int>(free - used_.begin());
  if (free == used_.end()) {
    Add(nullptr, nullptr);
    used_.push_back(false);
  }
  used_[static_cast<std::size_t>(slot)] = true;
  return slot;
}

int TZKTGlyphList::AddMasked(const TBitmap& picture, TColor transparentColor) {
  const int slot = AllocateSlot();
  TBitmap copy;
  copy.Assign(&picture);
  ReplaceMasked(slot, copy, transparentColor);
  ++count_;
  return slot;
}

void TZKTGlyphList::Delete(int slot) {
  if (slot < 0 || slot >= static_cast<int>(used_.size()) || !used_[static_cast<std::size_t>(slot)]) return;
  // The strip keeps its size; AllocateSlot reuses the freed slot.
  used_[static_cast<std::size_t>(slot)] = false;
  --count_;
}

// ---- the cache ----

namespace {

std::unique_ptr<TZKTGlyphCache> g_cache;
// Live glyphs; the cache is not released while any remains.
int g_glyphs = 0;

TZKTGlyphCache& Cache() {
  if (!g_cache) g_cache = std::make_unique<TZKTGlyphCache>();
  return *g_cache;
}

void ReleaseCacheWhenUnused() {
  if (g_glyphs == 0 && g_cache && g_cache->Empty()) g_cache.reset();
}

}  // namespace

TZKTGlyphCache* ZKTGlyphCacheInstance() { return g_cache.get(); }

TZKTGlyphList* TZKTGlyphCache::GetList(int width, int height) {
  // One list per size: a glyph of a new size appends a new one.
  for (const auto& list : lists_)
    if (list->Width() == width && list->Height() == height) return list.get();
  lists_.push_back(std::make_unique<TZKTGlyphList>(width, height));
  return lists_.back().get();
}

void TZKTGlyphCache::ReturnList(TZKTGlyphList* list) {
  // A null list or one with used slots is kept; erasing destroys the list, so its pointer must not
  // be used afterwards.
  if (!list || list->Count() > 0) return;
  std::erase_if(lists_, [list](const std::unique_ptr<TZKTGlyphList>& l) { return l.get() == list; });
}

// ---- the glyph ----

TZKTGlyph::TZKTGlyph() : glyph_(std::make_unique<TBitmap>()) {
  // -1 marks a state whose picture has not been built.
  indexes_.fill(-1);
  ++g_glyphs;
  // Makes sure the cache exists, so BuildPicture can use g_cache directly while the glyph lives.
  Cache();
  glyph_->OnChange = [this](TGraphic*) { GlyphChanged(); };
}

TZKTGlyph::~TZKTGlyph() {
  // Cleared first so the bitmap's notices cannot reach the glyph as it is torn down.
  glyph_->OnChange = nullptr;
  Invalidate();
  --g_glyphs;
  ReleaseCacheWhenUnused();
}

void TZKTGlyph::GlyphChanged() {
  // SetGlyph does its own invalidation and notification; this guard keeps them to one.
  if (assigning_) return;
  Invalidate();
  // A picture loaded straight into the bitmap (a form's Glyph.Data) brings
  // its key colour and strip length as one given through SetGlyph does.
  TakePictureSettings();
  if (OnChange) OnChange(this);
}

void TZKTGlyph::TakePictureSettings() {
  if (glyph_->Empty()) return;
  transparentColor_ = glyph_->TransparentColor();
  const int w = glyph_->Width(), h = glyph_->Height();
  // Example: 80 by 16 gives 5 pictures, 96 by 16 gives 1 (6 is not below 6), and 50 by 16, not a
  // multiple, leaves NumGlyphs as it was.
  if (w % h == 0) numGlyphs_ = w / h < 6 ? w / h : 1;
}

void TZKTGlyph::Invalidate() {
  if (glyphList_)
    for (int& slot : indexes_)
      if (slot >= 0) glyphList_->Delete(slot);
  indexes_.fill(-1);
  // The list is freed only when no other glyph still uses a slot in it.
  if (glyphList_ && g_cache) g_cache->ReturnList(glyphList_);
  glyphList_ = nullptr;
}

void TZKTGlyph::SetGlyph(const TBitmap* bitmap) {
  // The pictures built from the old bitmap are released before it is replaced.
  Invalidate();
  assigning_ = true;
  glyph_->Assign(bitmap);
  assigning_ = false;
  TakePictureSettings();
  if (OnChange) OnChange(this);
}

void TZKTGlyph::SetNumGlyphs(int n) {
  if (n <= 0 || n > kMaxGlyphs || n == numGlyphs_) return;
  Invalidate();
  numGlyphs_ = n;
  if (OnChange) OnChange(this);
}

void TZKTGlyph::SetAutoDisabled(bool v) {
  if (v == autoDisabled_) return;
  Invalidate();
  autoDisabled_ = v;
  if (OnChange) OnChange(this);
}

int TZKTGlyph::CreateButtonGlyph(int state) {
  if (state < 0 || state >= kStateCount) return -1;
  // State 7 shares state 1's picture.
  if (state == 7) state = 1;
  // A state beyond the bitmap's pictures falls back: with AutoDisabled 6 goes to 4 and the others
  // to 2, otherwise to 0; state 1 is never remapped because BuildPicture embosses it. Example:
  // NumGlyphs 1, AutoDisabled, state 3 gives 2.
  if (state != 1 && state > numGlyphs_ - 1) state = autoDisabled_ ? (state == 6 ? 4 : 2) : 0;
  // Built earlier: the same slot is returned, so each state is built once until Invalidate.
  if (indexes_[static_cast<std::size_t>(state)] >= 0) return indexes_[static_cast<std::size_t>(state)];
  if (glyph_->Empty()) return -1;
  const int slot = BuildPicture(state);
  // A failed build stores -1, so it is tried again on the next call.
  indexes_[static_cast<std::size_t>(state)] = slot;
  return slot;
}

int TZKTGlyph::BuildPicture(int state) {
  // Example: an 80 by 16 bitmap with NumGlyphs 5 gives 16 by 16 pictures, picture i starting at x
  // 16 times i.
  const int w = glyph_->Width() / numGlyphs_, h = glyph_->Height();
  if (w <= 0) return -1;
  // The picture at `index` of the bitmap, on a bitmap of its own.
  auto copyOut = [&](int index, TBitmap& picture) {
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(w, h);
    BitBlt(picture.Canvas().Handle(), 0, 0, w, h, glyph_->Canvas().Handle(), index * w, 0, SRCCOPY);
  };
  TBitmap picture;
  // Only the low 24 bits of the transparent colour are used as the key.
  const TColor key = transparentColor_ & 0xFFFFFF;
  // A state with its own picture uses it, except state 0 under AutoDisabled, which is made from
  // the first picture by ZKTMakeDisabledGlyph; states 2 to 4 without one reuse the first picture,
  // and state 1 gets an embossed copy of it.
  if (state < numGlyphs_ && !(state == 0 && autoDisabled_)) {
    copyOut(state, picture);
  } else if (state >= 2 && state <= 4) {
    copyOut(0, picture);
  } else if (state == 0) {
    TBitmap first;
    copyOut(0, first);
    ZKTMakeDisabledGlyph(picture, first);
  } else if (state == 1) {
    TBitmap first;
    copyOut(0, first);
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(w, h);
    ZKTDrawEmbossed(picture, first, 0, 0);
  } else {
    return -1;
  }
  // The list is chosen by picture size on the first build, so all of this glyph's pictures share
  // it.
  if (!glyphList_) glyphList_ = Cache().GetList(w, h);
  try {
    return glyphList_->AddMasked(picture, key);
  } catch (const EInvalidGraphicOperation&) {
    // A strip with no room left: the state is drawn without a picture.
    if (std::all_of(indexes_.begin(), indexes_.end(), [](int slot) { return slot < 0; })) {
      g_cache->ReturnList(glyphList_);
      glyphList_ = nullptr;
    }
    return -1;
  }
}

void TZKTGlyph::Draw(TCanvas& canvas, const TRect& rect, const std::u16string& caption,
                     const TZKTGlyphTextLayout& layout, const TZKT3DCaption* fx, int state, unsigned stateFlags,
                     unsigned drawTextFlags, TRect& textOut, TRect& glyphOut) {
  const int slot = CreateButtonGlyph(state);
  // Without a picture the caption is drawn alone, with no strips and an empty source rectangle.
  if (slot < 0 || !glyphList_) {
    ZKTDrawGlyphAndText(canvas, caption, fx, rect, layout, nullptr, nullptr, Rect(0, 0, 0, 0), clNone, stateFlags,
                        drawTextFlags, textOut, glyphOut);
    return;
  }
  ZKTDrawGlyphAndText(canvas, caption, fx, rect, layout, &glyphList_->ImageCanvas(), &glyphList_->MaskCanvas(),
                      glyphList_->SlotRect(slot), transparentColor_ & 0xFFFFFF, stateFlags, drawTextFlags, textOut,
                      glyphOut);
}
