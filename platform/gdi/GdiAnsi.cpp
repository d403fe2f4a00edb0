// The byte-string text calls: bytes of the ANSI code page become UTF-16.
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"

namespace qf {

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const INT* dx) {
  DeviceContext* d = LiveDC(dc);
  if (!d || (count && !text)) return FALSE;
  std::u16string wide = AnsiToWide(std::string_view(text ? text : "", count));
  // A double-byte character gets one advance for its two bytes; in 1252 every byte is one character.
  return d->ExtTextOutW(x, y, options, rect, wide, wide.size() == count ? dx : nullptr);
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  return ExtTextOutA(dc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
  DeviceContext* d = LiveDC(dc);
  if (!d || count < 0 || (count && !text)) return FALSE;
  return d->GetTextExtentPoint32W(AnsiToWide(std::string_view(text ? text : "", static_cast<std::size_t>(count))),
                                  size);
}

}  // namespace qf
