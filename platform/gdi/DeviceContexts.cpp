// The live device contexts and the calls that make, end and query them.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/MetafileDC.h"
#include "platform/gdi/RasterDC.h"

namespace qf {

namespace {

// Maps each DC's own address to the pointer that owns it, so an HDC here is the DeviceContext
// pointer itself. The mutex guards every lookup, insert and erase.
struct DcTable {
  std::mutex mutex;
  std::unordered_map<const DeviceContext*, std::unique_ptr<DeviceContext>> dcs;
};

// Each function in this file reaches the table only through this accessor and locks its mutex
// before touching the map.
DcTable& Dcs() {
  // Never destroyed, as the object table: static bitmaps end their canvases'
  // DCs after the end of main.
  static DcTable* table = new DcTable;
  return *table;
}

// Takes the entry out of the map and hands ownership to the caller, who destroys the DC after this
// function's lock has been released. Returns null for a handle that is unknown or already removed,
// so ending a DC twice is harmless here.
std::unique_ptr<DeviceContext> Unregister(HDC dc) {
  DcTable& t = Dcs();
  std::lock_guard lock(t.mutex);
  auto it = t.dcs.find(dc);
  if (it == t.dcs.end()) return nullptr;
  std::unique_ptr<DeviceContext> owned = std::move(it->second);
  t.dcs.erase(it);
  return owned;
}

}  // namespace

// Checks membership rather than dereferencing, so a stale or unregistered HDC gives null instead
// of a dangling pointer. A null handle returns without taking the lock. The handle itself is
// returned because handle and object share one address.
DeviceContext* LiveDC(HDC dc) {
  if (!dc) return nullptr;
  DcTable& t = Dcs();
  std::lock_guard lock(t.mutex);
  return t.dcs.count(dc) ? dc : nullptr;
}

// The raw pointer is taken before the move, because dc is empty afterwards. The returned HDC stays
// valid until DeleteDC, ReleaseDC or CloseEnhMetaFile removes the entry.
HDC RegisterDC(std::unique_ptr<DeviceContext> dc) {
  DeviceContext* raw = dc.get();
  DcTable& t = Dcs();
  std::lock_guard lock(t.mutex);
  t.dcs.emplace(raw, std::move(dc));
  return raw;
}

// The reference DC is ignored; each call registers a new RasterDC.
HDC CreateCompatibleDC(HDC) { return RegisterDC(std::make_unique<RasterDC>()); }

// Returns FALSE for a handle not in the table. On success the DC is destroyed when owned goes out
// of scope at the end of this call.
BOOL DeleteDC(HDC dc) {
  std::unique_ptr<DeviceContext> owned = Unregister(dc);
  return owned ? TRUE : FALSE;
}

namespace {
// Atomic, so SetWindowDCSource may run on another thread while GetDC reads it.
std::atomic<WindowDCSource> windowDCSource{nullptr};
}

void SetWindowDCSource(WindowDCSource source) { windowDCSource = source; }

// A non-null window is served by the registered source, or gets null when none is registered. A
// null window gets a plain DeviceContext registered here, which ReleaseDC later ends.
HDC GetDC(void* window) {
  if (window) {
    // Window DCs come from the windowing layer.
    WindowDCSource source = windowDCSource;
    // The source is loaded once into a local, so the test and the call use the same pointer.
    return source ? source(window) : nullptr;
  }
  return RegisterDC(std::make_unique<DeviceContext>());
}

// The window argument is unused; the result is DeleteDC's TRUE or FALSE as an int.
int ReleaseDC(void*, HDC dc) { return DeleteDC(dc); }

HDC CreateEnhMetaFileW(HDC, const char* fileName, const RECT* frame, std::u16string_view description) {
  if (fileName) return nullptr;  // metafiles are kept in memory; SaveToFile writes them
  return RegisterDC(std::make_unique<MetafileDC>(frame, description));
}

// Close runs before Unregister, because the pointer Unregister returns is discarded and the
// MetafileDC is destroyed at once. A live metafile DC is ended even when Close yields no metafile,
// in which case null is returned. A DC of another kind is left registered.
HENHMETAFILE CloseEnhMetaFile(HDC dc) {
  auto* metafileDC = dynamic_cast<MetafileDC*>(LiveDC(dc));
  if (!metafileDC) return nullptr;
  std::unique_ptr<EnhMetaFile> emf = metafileDC->Close();
  Unregister(dc);
  return emf ? GdiObjectTable::Instance().Add(std::move(emf)) : nullptr;
}

// A DC whose selected bitmap is 1 bpp and exactly 1 pixel wide gets a 1-bpp bitmap. Every other
// DC, including one with no bitmap, gets 32 bpp. Zero sizes are passed on to CreateBitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  DeviceContext* d = LiveDC(dc);
  if (!d || width < 0 || height < 0) return nullptr;
  BitmapObject* current = d->Bitmap();
  int bpp = current && current->dib.BitsPerPixel() == 1 && current->dib.Width() == 1 ? 1 : 32;
  return CreateBitmap(width, height, 1, static_cast<UINT>(bpp), nullptr);
}

// Has two modes, chosen by the caller's biBitCount. With 0 it only fills the header and returns 1.
// Otherwise it converts every pixel into a new Dib of the asked depth, rewrites the header and
// colour table, and copies the requested rows.
int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  BitmapObject* bitmap = GdiCast<BitmapObject>(handle);
  if (!bitmap || !info || info->bmiHeader.biSize < 40 || usage != DIB_RGB_COLORS) return 0;
  const Dib& dib = bitmap->dib;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 0) {
    // Only the header is asked for.
    h.biWidth = dib.Width();
    h.biHeight = dib.Height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(dib.BitsPerPixel());
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dib.Stride() * dib.Height());
    return 1;
  }
  int bpp = h.biBitCount;
  Dib converted;
  // Fails (returning 0) for a bit count other than 1, 4, 8, 16, 24 or 32.
  if (!converted.Create(dib.Width(), dib.Height(), bpp)) return 0;
  if (bpp <= 8) {
    if (bpp == dib.BitsPerPixel()) {
      converted.Palette() = dib.Palette();
    } else if (bpp == 1) {
      converted.Palette() = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    } else {
      // A fixed colour cube for depths the bitmap does not have.
      auto& p = converted.Palette();
      // Builds a cube with 6 levels per channel at 8 bpp and 2 at 4 bpp. For index 40 at 8 bpp:
      // blue is 40%6=4, giving 204; then v=6, so green is 0; then v=1, so red is 51. For indexes
      // 216 to 255, red is clamped to 255.
      for (std::size_t i = 0; i < p.size(); ++i) {
        int levels = bpp == 4 ? 2 : 6;
        std::size_t v = i;
        BYTE b = static_cast<BYTE>((v % levels) * 255 / (levels - 1));
        v /= levels;
        BYTE g = static_cast<BYTE>((v % levels) * 255 / (levels - 1));
        v /= levels;
        BYTE r = static_cast<BYTE>(std::min<std::size_t>(v, levels - 1) * 255 / (levels - 1));
        p[i] = {b, g, r, 0};
      }
    }
  }
  // Goes through GetRgb and SetRgb, so indexed depths pick the NearestIndex entry of the palette
  // set above.
  for (LONG y = 0; y < dib.Height(); ++y)
    for (LONG x = 0; x < dib.Width(); ++x) converted.SetRgb(x, y, dib.GetRgb(x, y));
  h.biWidth = dib.Width();
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  // Uses the converted stride. For a width of 10 at 24 bpp, 30 bytes per row round up to 32.
  h.biSizeImage = static_cast<DWORD>(converted.Stride() * dib.Height());
  if (bpp <= 8) {
    // With biClrUsed 0, the table written below is the full palette: 2^bpp entries, which the
    // caller's bmiColors must have room for.
    h.biClrUsed = 0;
    for (std::size_t i = 0; i < converted.Palette().size(); ++i) info->bmiColors[i] = converted.Palette()[i];
  }
  // The caller's sign of biHeight chooses the row order of the copied bits, and the rewritten
  // height keeps that sign.
  bool topDown = h.biHeight < 0;
  h.biHeight = topDown ? -dib.Height() : dib.Height();
  // With no buffer, nothing is copied and the number of rows is returned.
  if (!bits) return static_cast<int>(dib.Height());
  UINT copied = 0;
  for (UINT line = start; line < start + lines && line < static_cast<UINT>(dib.Height()); ++line, ++copied) {
    // Line numbers count from the bottom in a bottom-up DIB.
    LONG row = topDown ? static_cast<LONG>(line) : dib.Height() - 1 - static_cast<LONG>(line);
    std::memcpy(static_cast<std::uint8_t*>(bits) + converted.Stride() * (line - start), converted.Row(row),
                converted.Stride());
  }
  return static_cast<int>(copied);
}

// Reads the caller's packed DIB through LoadPacked, which checks it against the byte count
// computed here. It then converts pixel by pixel into the existing bitmap. Columns stop at the
// narrower of the two widths. Rows past the target's height are skipped but still counted in the
// result.
int SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  BitmapObject* bitmap = GdiCast<BitmapObject>(handle);
  if (!bitmap || !info || !bits || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < 40) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // DibRows turns INT32_MIN into 0, so bitsSize is then 0.
  LONG height = DibRows(h.biHeight);
  Dib source;
  // The byte count given to LoadPacked comes from the header's width, bit count and rows, not from
  // the caller's buffer.
  const std::size_t bitsSize = DibBitsBytes(h, static_cast<std::size_t>(height));
  if (!source.LoadPacked(reinterpret_cast<const std::uint8_t*>(info), h.biSize + DibTableBytes(h),
                         static_cast<const std::uint8_t*>(bits), bitsSize))
    return 0;
  Dib& target = bitmap->dib;
  UINT done = 0;
  for (UINT line = start; line < start + lines && line < static_cast<UINT>(height); ++line, ++done) {
    LONG row = h.biHeight < 0 ? static_cast<LONG>(line) : height - 1 - static_cast<LONG>(line);
    if (row >= target.Height()) continue;
    for (LONG x = 0; x < std::min(source.Width(), target.Width()); ++x) target.SetRgb(x, row, source.GetRgb(x, row));
  }
  return static_cast<int>(done);
}

// Reads the handles held in the DC's state. A bitmap handle is returned only when one is selected.
// Unknown types give null.
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  DeviceContext* d = LiveDC(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->State().pen.handle();
    case OBJ_BRUSH: return d->State().brush.handle();
    case OBJ_FONT: return d->State().font.handle();
    case OBJ_PAL: return d->State().palette.handle();
    case OBJ_BITMAP: return d->Bitmap() ? d->Bitmap()->Handle() : nullptr;
    default: return nullptr;
  }
}

BOOL GetCurrentPositionEx(HDC dc, POINT* point) {
  DeviceContext* d = LiveDC(dc);
  if (!d || !point) return FALSE;
  *point = d->State().position;
  return TRUE;
}

// A count of 0 with null points succeeds. Each point goes through the full logical-to-device
// transform, and RoundCoord rounds it back to integers.
BOOL LPtoDP(HDC dc, POINT* points, int count) {
  DeviceContext* d = LiveDC(dc);
  if (!d || (count && !points)) return FALSE;
  XFormD m = d->LogicalToDevice();
  for (int i = 0; i < count; ++i) {
    DPoint p = m.Apply(points[i].x, points[i].y);
    points[i] = {RoundCoord(p.x), RoundCoord(p.y)};
  }
  return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
  DeviceContext* d = LiveDC(dc);
  XFormD inverse;
  // Fails without touching the points when the logical-to-device transform has no inverse.
  if (!d || (count && !points) || !d->LogicalToDevice().Invert(inverse)) return FALSE;
  for (int i = 0; i < count; ++i) {
    DPoint p = inverse.Apply(points[i].x, points[i].y);
    points[i] = {RoundCoord(p.x), RoundCoord(p.y)};
  }
  return TRUE;
}

BOOL GetWorldTransform(HDC dc, XFORM* xform) {
  DeviceContext* d = LiveDC(dc);
  if (!d || !xform) return FALSE;
  *xform = d->State().world;
  return TRUE;
}

// A live DC reports 0 and any other handle the all-ones value; no palette work is done.
UINT RealizePalette(HDC dc) { return LiveDC(dc) ? 0 : 0xFFFFFFFF; }

// Does no work and always reports success.
BOOL GdiFlush() { return TRUE; }

}  // namespace qf
