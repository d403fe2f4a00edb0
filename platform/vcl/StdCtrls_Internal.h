#pragma once
// What the standard controls share inside the library: measuring text in a
// control's font without a window.
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/user/UserDrawing.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Graphics.h"

namespace qf::stdctrls {

// A memory DC with `font` selected, for measuring.
class TFontMeasure {
 public:
  explicit TFontMeasure(TFont& font) : dc_(CreateCompatibleDC(nullptr)) { old_ = SelectObject(dc_, font.Handle()); }
  ~TFontMeasure() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  TFontMeasure(const TFontMeasure&) = delete;
  TFontMeasure& operator=(const TFontMeasure&) = delete;

  int Width(const std::u16string& text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  // The height of a line of text.
  int LineHeight() const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight;
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Draws a caption (UTF-8, "&" marking the accelerator) in `font`, in the
// button text colour or, disabled, in the grey text colour; with
// DT_CALCRECT it only measures.
inline int DrawCaption(HDC dc, TFont& font, const std::string& caption, RECT& rect, UINT format, bool enabled,
                       TColor color = clBtnText) {
  const HGDIOBJ old = SelectObject(dc, font.Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(enabled ? color : clGrayText));
  const std::u16string text = Utf8ToWide(caption);
  const int height = DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, format);
  SelectObject(dc, old);
  return height;
}

inline void FillColor(HDC dc, const RECT& rect, TColor color) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The dotted focus frame in black on white, so that it inverts.
inline void DrawFocusFrame(HDC dc, const RECT& rect) {
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  DrawFocusRect(dc, &rect);
}

}  // namespace qf::stdctrls
