#pragma once
// What the standard controls share inside the library: measuring text in a
// control's font without a window.
#include <string>

#include "platform/gdi/Gdi.h"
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

}  // namespace qf::stdctrls
