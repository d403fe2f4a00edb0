/*
 * A process-wide handle table owns every drawing object. AddObject stores an object and returns a
 * generation-tagged handle, and Lookup resolves a handle; all table state is guarded by one
 * recursive mutex. Delete destroys an object at once, unless selections_ is above 0; then it only
 * sets deletePending_, and from then on Lookup and Delete treat the object as gone until the last
 * ReleaseSelection destroys it. Destruction first tells registered listeners while the object is
 * still in its slot, then removes it. Stock objects are built on first request, left out of
 * LiveCount and never removed.
 */
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace qf {

// Objects live in numbered slots; a handle is the slot number plus one in
// its low 32 bits and the slot's generation in the high 32 bits. Destroying
// an object moves its slot to the next generation, so the old handle no longer
// matches even when a newer object is put in the same slot.
struct GdiObjectTable::Impl {
  struct Slot {
    std::unique_ptr<GdiObject> object;
    // Starts at 1 and only goes up. It reaches 0 only by wrapping, which retires the slot (see
    // Remove).
    std::uint32_t generation = 1;
  };
  mutable std::recursive_mutex mutex;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  // Counts every object in a slot, including stock objects and objects pending deletion; LiveCount
  // subtracts the stock ones.
  std::size_t liveCount = 0;
  std::vector<GdiObjectListener*> listeners;
  // Non-owning pointers: the slot owns each stock object, and Delete never removes one, so these
  // pointers stay valid.
  GdiObject* stock[STOCK_LAST + 1] = {};

  static HGDIOBJ MakeHandle(std::size_t index, std::uint32_t generation) {
    // Example: index 0 at generation 1 gives 0x0000000100000001. The +1 keeps every handle
    // non-null, even in slot 0.
    std::uint64_t value = (static_cast<std::uint64_t>(generation) << 32) | (static_cast<std::uint64_t>(index) + 1);
    return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(value));
  }
  // The slot a handle names while its generation matches, else null.
  Slot* Find(HGDIOBJ handle) {
    auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
    std::uint64_t number = value & 0xFFFFFFFFu;
    // Example: after the object at index 2, generation 1, is destroyed, the slot holds generation
    // 2. Its old handle 0x0000000100000003 then fails the generation test below.
    if (number == 0 || number > slots.size()) return nullptr;
    Slot& slot = slots[number - 1];
    if (!slot.object || slot.generation != static_cast<std::uint32_t>(value >> 32)) return nullptr;
    return &slot;
  }
  HGDIOBJ Insert(std::unique_ptr<GdiObject> object) {
    std::size_t index;
    // Freed slots are reused last-in first-out, at the generation Remove already advanced.
    if (!freeSlots.empty()) {
      index = freeSlots.back();
      freeSlots.pop_back();
    } else {
      index = slots.size();
      slots.emplace_back();
    }
    Slot& slot = slots[index];
    object->handle_ = MakeHandle(index, slot.generation);
    slot.object = std::move(object);
    ++liveCount;
    return slot.object->handle_;
  }
  std::unique_ptr<GdiObject> Remove(const GdiObject* object) {
    Slot* slot = Find(object->handle_);
    // The slot must hold this very object, not just match its handle, before ownership is taken
    // back.
    if (!slot || slot->object.get() != object) return nullptr;
    std::unique_ptr<GdiObject> owned = std::move(slot->object);
    --liveCount;
    // A slot whose generations are used up is retired rather than risk a
    // handle that matches again.
    if (++slot->generation != 0) freeSlots.push_back(static_cast<std::uint32_t>(slot - slots.data()));
    return owned;
  }
};

namespace {

// Builds the stock object for `index`, or returns null for an index with no stock kind, which
// makes Stock and GetStockObject return null.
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
  // Never destroyed: pictures and fonts held by other static objects (the
  // default container, glyph caches) delete their handles at exit, after a
  // destroyed table would be gone.
  static Impl* impl = new Impl;
  return *impl;
}

HGDIOBJ GdiObjectTable::AddObject(std::unique_ptr<GdiObject> object) {
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  return d.Insert(std::move(object));
}

GdiObject* GdiObjectTable::Lookup(HGDIOBJ handle) const {
  if (!handle) return nullptr;
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  Impl::Slot* slot = d.Find(handle);
  // Objects pending deletion are invisible here, so GetObjectType and GetObjectW treat them as
  // gone while a DC still has them selected.
  if (!slot || slot->object->deletePending_) return nullptr;
  return slot->object.get();
}

std::size_t GdiObjectTable::LiveCount() const {
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  std::size_t stock = 0;
  for (const GdiObject* object : d.stock)
    if (object) ++stock;
  // Objects pending deletion still occupy slots, so they are still counted.
  return d.liveCount - stock;
}

GdiObject* GdiObjectTable::Stock(int index) {
  if (index < 0 || index > STOCK_LAST) return nullptr;
  Impl& d = impl();
  std::lock_guard lock(d.mutex);
  if (!d.stock[index]) {
    std::unique_ptr<GdiObject> object = MakeStock(index);
    if (!object) return nullptr;
    object->stockIndex_ = index;
    d.stock[index] = object.get();
    d.Insert(std::move(object));
  }
  return d.stock[index];
}

BOOL GdiObjectTable::Delete(HGDIOBJ handle) {
  Impl& d = impl();
  GdiObject* object;
  {
    std::lock_guard lock(d.mutex);
    Impl::Slot* slot = d.Find(handle);
    // A handle already pending deletion fails here, so a second DeleteObject on a still-selected
    // object returns FALSE.
    if (!slot || slot->object->deletePending_) return FALSE;
    object = slot->object.get();
    // Stock objects report success but stay in their slots.
    if (object->IsStock()) return TRUE;
    auto* bitmap = dynamic_cast<BitmapObject*>(object);
    if (bitmap && bitmap->selectedIn) return FALSE;  // as the original platform: a selected bitmap stays
    // While any selection holds the object, it is only marked. The ReleaseSelection call that
    // brings the count to 0 destroys it.
    if (object->selections_ > 0) {
      object->deletePending_ = true;
      return TRUE;
    }
  }
  // Called after the lock is released, so listeners run without the table's mutex held.
  Destroy(object);
  return TRUE;
}

void GdiObjectTable::ReleaseSelection(GdiObject* object) {
  Impl& d = impl();
  {
    std::lock_guard lock(d.mutex);
    // Each call must pair with one earlier selection. The object is destroyed only when the count
    // reaches 0 and a delete was already requested.
    if (--object->selections_ > 0 || !object->deletePending_) return;
  }
  Destroy(object);
}

void GdiObjectTable::Destroy(GdiObject* object) {
  Impl& d = impl();
  std::vector<GdiObjectListener*> listeners;
  {
    std::lock_guard lock(d.mutex);
    // The listener list is copied under the lock and walked outside it, so a listener may add or
    // remove listeners during its callback without disturbing the loop.
    listeners = d.listeners;
  }
  // Listeners are told while the object is still in its slot; Remove follows.
  for (GdiObjectListener* listener : listeners) listener->OnGdiObjectDestroyed(object);
  std::unique_ptr<GdiObject> owned;
  {
    std::lock_guard lock(d.mutex);
    // `owned` outlives the inner block, so the object's destructor runs after the mutex is
    // released.
    owned = d.Remove(object);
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

HGDIOBJ GetStockObject(int index) {
  GdiObject* stock = GdiObjectTable::Instance().Stock(index);
  return stock ? stock->Handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) { return GdiObjectTable::Instance().Delete(object); }

DWORD GetObjectType(HGDIOBJ handle) {
  GdiObject* object = GdiObjectTable::Instance().Lookup(handle);
  return object ? object->ObjectType() : 0;
}

int GetObjectW(HGDIOBJ handle, int size, void* buffer) {
  GdiObject* object = GdiObjectTable::Instance().Lookup(handle);
  if (!object) return 0;
  auto copyOut = [&](const void* data, int dataSize) {
    // With no buffer, the full size of the record is returned. Otherwise min(size, record size)
    // bytes are copied and that count is returned, so a size of 0 copies nothing and returns 0.
    if (!buffer) return dataSize;
    int n = std::min(size, dataSize);
    if (n > 0) std::memcpy(buffer, data, static_cast<std::size_t>(n));
    return n;
  };
  if (auto* pen = dynamic_cast<PenObject*>(object)) {
    // The pen width goes in the POINT's x, with y set to 0.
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
    // For a palette only its entry count is written, as a WORD; the default palette reports 20.
    return copyOut(&count, sizeof count);
  }
  return 0;
}

}  // namespace qf
