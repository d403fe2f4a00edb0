#pragma once
// GDI objects: pens, brushes, fonts, bitmaps, regions and palettes. A handle
// is never a pointer to follow: it names a slot of the process-wide object
// table and the generation of that slot, so a deleted object's handle stays
// refused even after a newer object takes its slot (or its old address). An object selected into a device context (or
// held by a saved state) stays alive until the last selection ends, even after DeleteObject, as the original platform
// defers such deletions.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"

typedef struct _cairo_surface cairo_surface_t;

namespace qf {

// Handle types: distinct so a pen cannot be passed for a font, convertible to
// HGDIOBJ as the general calls take them. No object of these types exists.
struct HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HRGN__ : HGDIOBJ__ {};
struct HPALETTE__ : HGDIOBJ__ {};
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;

class GdiObject {
 public:
  virtual ~GdiObject() = default;
  virtual DWORD ObjectType() const = 0;

  bool IsStock() const { return stockIndex_ >= 0; }
  int StockIndex() const { return stockIndex_; }
  // The handle the table gave the object (null before it joins the table).
  HGDIOBJ Handle() const { return handle_; }

 private:
  friend class GdiObjectTable;
  template <class T>
  friend class GdiRef;
  HGDIOBJ handle_ = nullptr;
  int stockIndex_ = -1;
  std::atomic<int> selections_{0};
  bool deletePending_ = false;
};

class PenObject : public GdiObject {
 public:
  using HandleType = HPEN;
  HandleType TypedHandle() const { return static_cast<HandleType>(Handle()); }
  DWORD ObjectType() const override { return extended ? OBJ_EXTPEN : OBJ_PEN; }
  UINT Style() const { return style & PS_STYLE_MASK; }
  bool IsGeometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }

  UINT style = PS_SOLID;  // with the type, cap and join bits of an extended pen
  DWORD width = 0;
  COLORREF color = 0;
  UINT brushStyle = BS_SOLID;
  DWORD hatch = 0;
  std::vector<DWORD> styleEntries;  // PS_USERSTYLE dash lengths
  bool extended = false;            // made by ExtCreatePen: recorded as EMR_EXTCREATEPEN
};

class BrushObject : public GdiObject {
 public:
  using HandleType = HBRUSH;
  HandleType TypedHandle() const { return static_cast<HandleType>(Handle()); }
  DWORD ObjectType() const override { return OBJ_BRUSH; }
  LOGBRUSH lb;
  Dib pattern;  // BS_DIBPATTERNPT / BS_PATTERN brushes
};

class FontObject : public GdiObject {
 public:
  using HandleType = HFONT;
  HandleType TypedHandle() const { return static_cast<HandleType>(Handle()); }
  DWORD ObjectType() const override { return OBJ_FONT; }
  LOGFONTW lf;
};

class RegionObject : public GdiObject {
 public:
  using HandleType = HRGN;
  HandleType TypedHandle() const { return static_cast<HandleType>(Handle()); }
  DWORD ObjectType() const override { return OBJ_REGION; }
  Region region;
};

class PaletteObject : public GdiObject {
 public:
  using HandleType = HPALETTE;
  HandleType TypedHandle() const { return static_cast<HandleType>(Handle()); }
  DWORD ObjectType() const override { return OBJ_PAL; }
  std::vector<RGBQUAD> entries;
};

// A bitmap. Its pixels live in `dib` in the bitmap's own format; a raster DC
// draws on a 32-bit cairo surface that, for other formats, is a copy taken
// before and written back after each drawing call.
class BitmapObject : public GdiObject {
 public:
  using HandleType = HBITMAP;
  HandleType TypedHandle() const { return static_cast<HandleType>(Handle()); }
  ~BitmapObject() override;
  DWORD ObjectType() const override { return OBJ_BITMAP; }

  // A cairo surface over the pixels, valid until EndDraw.
  cairo_surface_t* BeginDraw();
  void EndDraw(bool changed);

  Dib dib;
  int selectedIn = 0;  // memory DCs holding this bitmap (one at most, as on the original platform)

 private:
  cairo_surface_t* surface_ = nullptr;
  std::vector<std::uint8_t> shadow_;
};

// A counted reference from a device context or a saved state.
template <class T>
class GdiRef {
 public:
  GdiRef() = default;
  explicit GdiRef(T* object) : object_(object) { Acquire(); }
  GdiRef(const GdiRef& other) : object_(other.object_) { Acquire(); }
  GdiRef& operator=(const GdiRef& other) {
    if (this != &other) {
      T* old = object_;
      object_ = other.object_;
      Acquire();
      Release(old);
    }
    return *this;
  }
  ~GdiRef() { Release(object_); }
  T* get() const { return object_; }
  // The object's handle, for calls that hand back what was selected.
  typename T::HandleType handle() const { return object_ ? object_->TypedHandle() : nullptr; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  void Acquire() {
    if (object_) ++object_->selections_;
  }
  static void Release(T* object);
  T* object_ = nullptr;
};

// Told when an object ends (the metafile DC records EMR_DELETEOBJECT then).
class GdiObjectListener {
 public:
  virtual void OnGdiObjectDestroyed(GdiObject* object) = 0;

 protected:
  ~GdiObjectListener() = default;
};

class GdiObjectTable {
 public:
  static GdiObjectTable& Instance();
  template <class T>
  typename T::HandleType Add(std::unique_ptr<T> object) {
    return static_cast<typename T::HandleType>(AddObject(std::move(object)));
  }
  // The object a handle names, or null when the handle is not (or no longer)
  // live; an object whose deletion waits for its last selection counts as gone.
  GdiObject* Lookup(HGDIOBJ handle) const;
  bool IsLive(HGDIOBJ handle) const { return Lookup(handle) != nullptr; }
  BOOL Delete(HGDIOBJ handle);
  void ReleaseSelection(GdiObject* object);
  void AddListener(GdiObjectListener* listener);
  void RemoveListener(GdiObjectListener* listener);
  GdiObject* Stock(int index);
  std::size_t LiveCount() const;

 private:
  HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
  void Destroy(GdiObject* object);
  struct Impl;
  Impl& impl() const;
};

template <class T>
void GdiRef<T>::Release(T* object) {
  if (object) GdiObjectTable::Instance().ReleaseSelection(object);
}

// Handle checks: the object if the handle is live and of that kind, else null.
template <class T>
T* GdiCast(HGDIOBJ handle) {
  return dynamic_cast<T*>(GdiObjectTable::Instance().Lookup(handle));
}

// The creation and query calls.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN& pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH& brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH& brush);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
HFONT CreateFontIndirectW(const LOGFONTW& font);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT& rect);
int CombineRgn(HRGN target, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL PtInRegion(HRGN region, int x, int y);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* rect);
HPALETTE CreatePalette(const RGBQUAD* entries, int count);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap in the given packed-DIB format; `bits` receives the pixel memory (top-down rows).
HBITMAP CreateDIBSection(const BITMAPINFO* info, void** bits);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// GetObject for pens (LOGPEN), brushes (LOGBRUSH), fonts (LOGFONTW) and bitmaps (BITMAP).
int GetObjectW(HGDIOBJ object, int size, void* buffer);

}  // namespace qf
