/*
 * Creates brushes. Solid and hatched brushes go through CreateBrushIndirect, which checks the
 * style and the hatch index. Pattern brushes take their pixels from a bitmap's DIB or load them
 * from a packed DIB. Each brush is a BrushObject registered in the GDI object table.
 */
#include <cstring>

#include "platform/gdi/GdiObjects.h"

namespace qf {

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // Negative hatches are refused here, before the cast to DWORD would turn them into large values.
  if (hatch < 0 || hatch > static_cast<int>(HS_DIAGCROSS)) return nullptr;
  LOGBRUSH lb{BS_HATCHED, color, static_cast<DWORD>(hatch)};
  return CreateBrushIndirect(lb);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH& lb) {
  if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) return nullptr;
  if (lb.lbStyle == BS_HATCHED && lb.lbHatch > HS_DIAGCROSS) return nullptr;
  auto brush = std::make_unique<BrushObject>();
  brush->lb = lb;
  // The colour of a null brush is always stored as 0, whatever the caller passed.
  if (lb.lbStyle == BS_NULL) brush->lb.lbColor = 0;
  return GdiObjectTable::Instance().Add(std::move(brush));
}

HBRUSH CreatePatternBrush(HBITMAP handle) {
  BitmapObject* bitmap = GdiCast<BitmapObject>(handle);
  if (!bitmap || bitmap->dib.Empty()) return nullptr;
  auto brush = std::make_unique<BrushObject>();
  brush->lb.lbStyle = BS_PATTERN;
  brush->pattern = bitmap->dib;
  return GdiObjectTable::Instance().Add(std::move(brush));
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  if (!packedDib || usage != DIB_RGB_COLORS) return nullptr;
  // The caller vouches for the size of its own packed DIB; take the header's
  // word for it, as the original call does.
  const auto* bytes = static_cast<const std::uint8_t*>(packedDib);
  BITMAPINFOHEADER h;
  std::memcpy(&h, bytes, sizeof h);
  if (h.biSize < 40) return nullptr;
  // The colour table size in bytes: at 8 bpp with biClrUsed 0 it is 256 * 4 = 1024, and at 24 bpp
  // it is 0.
  std::size_t table = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) * 4 : 0;
  // With BI_BITFIELDS the three DWORD colour masks, 12 bytes, replace any table.
  if (h.biCompression == BI_BITFIELDS) table = 12;
  // The pixel bits begin right after the header and the colour table.
  std::size_t infoSize = h.biSize + table;
  LONG height = DibRows(h.biHeight);
  std::size_t bitsSize = Dib::StrideFor(h.biWidth, h.biBitCount) * static_cast<std::size_t>(height);
  auto brush = std::make_unique<BrushObject>();
  if (!brush->pattern.LoadPacked(bytes, infoSize, bytes + infoSize, bitsSize)) return nullptr;
  brush->lb.lbStyle = BS_DIBPATTERNPT;
  return GdiObjectTable::Instance().Add(std::move(brush));
}

}  // namespace qf
