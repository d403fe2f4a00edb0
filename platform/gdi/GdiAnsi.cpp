// The byte-string text calls: bytes become UTF-16 through the code page of
// the selected font's charset, as the original platform reads them.
#include <algorithm>

#include "platform/gdi/Gdi.h"

namespace qf {

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const INT* dx) {
  DeviceContext* d = LiveDC(dc);
  if (!d || (count && !text)) return FALSE;
  std::u16string wide = d->TextFromBytes(std::string_view(text ? text : "", count));
  // A double-byte character gets one advance for its two bytes; in 1252 every byte is one character.
  return d->ExtTextOutW(x, y, options, rect, wide, wide.size() == count ? dx : nullptr);
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  return ExtTextOutA(dc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
  DeviceContext* d = LiveDC(dc);
  if (!d || count < 0 || (count && !text)) return FALSE;
  return d->GetTextExtentPoint32W(d->TextFromBytes(std::string_view(text ? text : "", static_cast<std::size_t>(count))),
                                  size);
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths) {
  DeviceContext* d = LiveDC(dc);
  if (!d || !widths || first > last || last > 0xFFFF) return FALSE;
  std::vector<int> advances;
  for (UINT code = first; code <= last; ++code) {
    char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
    std::string_view text = code > 0xFF ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1);
    if (!d->GetCharAdvances(d->TextFromBytes(text), advances, false)) return FALSE;
    long long width = 0;
    for (int a : advances) width += a;
    widths[code - first] = static_cast<INT>(std::clamp<long long>(width, INT32_MIN, INT32_MAX));
  }
  return TRUE;
}

}  // namespace qf
