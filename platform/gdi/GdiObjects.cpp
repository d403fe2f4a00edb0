#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace qf {

struct GdiObjectTable::Impl {
  mutable std::recursive_mutex mutex;
  std::unordered_map<const GdiObject*, std::unique_ptr<GdiObject>> objects;
  std::vector<GdiObjectListener*> listeners;
  std::unique_ptr<GdiObject> stock[STOCK_LAST + 1];
};

namespace {

std::unique_ptr<GdiObject> MakeStock(int index) {
  auto brush = [](UINT style, COLORREF color) {
    auto b = std::make_unique<BrushObject>();
    b->lb.lbStyle = style;
    b->lb.lbColor = color;
    return b;
  };
  auto pen = [](UINT style, COLORREF color) {
    auto p = std::make_unique<PenObject>();
    p->style = style;
    p->color = color;
    return p;
  };
  auto font = [](const char16_t* face, LONG height, LONG weight, BYTE pitch) {
    auto f = std::make_unique<FontObject>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfPitchAndFamily = pitch;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f->lf.lfFaceName[i] = face[i];
    return f;
  };
  switch (index) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case DC_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, 0);
    case NULL_PEN: return pen(PS_NULL, 0);
    case DC_PEN: return pen(PS_SOLID, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font(u"Courier New", -13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: return font(u"MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT: return font(u"System", -16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_PALETTE: {
      auto p = std::make_unique<PaletteObject>();
      p->entries.assign(20, RGBQUAD{});
      return p;
    }
    default: return nullptr;
  }
}

}  // namespace

GdiObjectTable& GdiObjectTable::Instance() {
  static GdiObjectTable table;
  return table;
}

GdiObjectTable::Impl& GdiObjectTable::impl() const {
  static Impl impl;
  return impl;
}

void GdiObjectTable::AddObject(std::unique_ptr<GdiObject> object) {
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  const GdiObject* key = object.get();
  d.objects.emplace(key, std::move(object));
}

bool GdiObjectTable::IsLive(const GdiObject* object) const {
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  for (const auto& stock : d.stock)
    if (stock && stock.get() == object) return true;
  auto it = d.objects.find(object);
  return it != d.objects.end() && !it->second->deletePending_;
}

std::size_t GdiObjectTable::LiveCount() const {
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  return d.objects.size();
}

GdiObject* GdiObjectTable::Stock(int index) {
  if (index < 0 || index > STOCK_LAST) return nullptr;
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  if (!d.stock[index]) {
    d.stock[index] = MakeStock(index);
    if (d.stock[index]) d.stock[index]->stockIndex_ = index;
  }
  return d.stock[index].get();
}

BOOL GdiObjectTable::Delete(GdiObject* object) {
  Impl& d = impl();
  {
    std::lock_guard lock(d.mutex);
    if (!object) return FALSE;
    for (const auto& stock : d.stock)
      if (stock && stock.get() == object) return TRUE;
    auto it = d.objects.find(object);
    if (it == d.objects.end() || object->deletePending_) return FALSE;
    auto* bitmap = dynamic_cast<BitmapObject*>(object);
    if (bitmap && bitmap->selectedIn) return FALSE;  // as the original platform: a selected bitmap stays
    if (object->selections_ > 0) {
      object->deletePending_ = true;
      return TRUE;
    }
  }
  Destroy(object);
  return TRUE;
}

void GdiObjectTable::ReleaseSelection(GdiObject* object) {
  Impl& d = impl();
  {
    std::lock_guard lock(d.mutex);
    if (--object->selections_ > 0 || !object->deletePending_) return;
  }
  Destroy(object);
}

void GdiObjectTable::Destroy(GdiObject* object) {
  Impl& d = impl();
  std::vector<GdiObjectListener*> listeners;
  {
    std::lock_guard lock(d.mutex);
    listeners = d.listeners;
  }
  for (GdiObjectListener* listener : listeners) listener->OnGdiObjectDestroyed(object);
  std::unique_ptr<GdiObject> owned;
  {
    std::lock_guard lock(d.mutex);
    auto it = d.objects.find(object);
    if (it == d.objects.end()) return;
    owned = std::move(it->second);
    d.objects.erase(it);
  }
}

void GdiObjectTable::AddListener(GdiObjectListener* listener) {
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  d.listeners.push_back(listener);
}

void GdiObjectTable::RemoveListener(GdiObjectListener* listener) {
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  d.listeners.erase(std::remove(d.listeners.begin(), d.listeners.end(), listener), d.listeners.end());
}

HGDIOBJ GetStockObject(int index) { return GdiObjectTable::Instance().Stock(index); }

BOOL DeleteObject(HGDIOBJ object) { return GdiObjectTable::Instance().Delete(object); }

DWORD GetObjectType(HGDIOBJ object) {
  if (!object || !GdiObjectTable::Instance().IsLive(object)) return 0;
  return object->ObjectType();
}

int GetObjectW(HGDIOBJ object, int size, void* buffer) {
  if (!object || !GdiObjectTable::Instance().IsLive(object)) return 0;
  auto copyOut = [&](const void* data, int dataSize) {
    if (!buffer) return dataSize;
    int n = std::min(size, dataSize);
    if (n > 0) std::memcpy(buffer, data, static_cast<std::size_t>(n));
    return n;
  };
  if (auto* pen = dynamic_cast<PenObject*>(object)) {
    LOGPEN lp{pen->style, {static_cast<LONG>(pen->width), 0}, pen->color};
    return copyOut(&lp, sizeof lp);
  }
  if (auto* brush = dynamic_cast<BrushObject*>(object)) return copyOut(&brush->lb, sizeof brush->lb);
  if (auto* font = dynamic_cast<FontObject*>(object)) return copyOut(&font->lf, sizeof font->lf);
  if (auto* bitmap = dynamic_cast<BitmapObject*>(object)) {
    BITMAP bm;
    bm.bmWidth = bitmap->dib.Width();
    bm.bmHeight = bitmap->dib.Height();
    bm.bmWidthBytes = static_cast<LONG>(bitmap->dib.Stride());
    bm.bmBitsPixel = static_cast<WORD>(bitmap->dib.BitsPerPixel());
    bm.bmBits = bitmap->dib.Bits();
    return copyOut(&bm, sizeof bm);
  }
  if (auto* palette = dynamic_cast<PaletteObject*>(object)) {
    WORD count = static_cast<WORD>(palette->entries.size());
    return copyOut(&count, sizeof count);
  }
  return 0;
}

}  // namespace qf
