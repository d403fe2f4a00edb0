#include "pdf/kqUtils.h"

#include <algorithm>

#include "platform/fonts/FontService.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Graphics.h"

namespace {

// ANSI, symbol, Mac, Shift-JIS, Hangeul, Johab, GB2312, Big5, Greek, Turkish,
// Vietnamese, Hebrew, Arabic, Baltic, Russian, Thai, East-European, OEM.
constexpr std::uint8_t kKnownCharsets[] = {0,   2,   77,  128, 129, 130, 134, 136, 161,
                                           162, 163, 177, 178, 186, 204, 222, 238, 255};

// The screen's device context with a font selected into it; the old font is
// put back and the context released on every way out.
class ScreenWithFont {
 public:
  explicit ScreenWithFont(qf::HFONT font) : dc_(qf::GetDC(nullptr)), old_(qf::SelectObject(dc_, font)) {}
  ~ScreenWithFont() {
    if (old_) qf::SelectObject(dc_, old_);
    qf::ReleaseDC(nullptr, dc_);
  }
  ScreenWithFont(const ScreenWithFont&) = delete;
  ScreenWithFont& operator=(const ScreenWithFont&) = delete;
  qf::HDC Handle() const { return dc_; }

 private:
  qf::HDC dc_;
  qf::HGDIOBJ old_;
};

}  // namespace

void kqGetFontCharsets(const std::string& FontName, qf::TList<std::uint8_t>& List) {
  List.Clear();
  for (const std::uint8_t charset : qf::GetFontCharsets(qf::AnsiToWide(FontName))) {
    const bool known =
        std::find(std::begin(kKnownCharsets), std::end(kKnownCharsets), charset) != std::end(kKnownCharsets);
    if (known && List.IndexOf(charset) < 0) List.Add(charset);
  }
}

void kqGetTextExtent(const std::string& S, qf::TFont& Font, qf::SIZE& Size) {
  Size = qf::SIZE{};
  ScreenWithFont screen(Font.Handle());
  qf::SIZE measured;
  if (S.size() <= static_cast<std::size_t>(INT32_MAX) &&
      qf::GetTextExtentPoint32A(screen.Handle(), S.data(), static_cast<int>(S.size()), &measured))
    Size = measured;
}

void kqGetTextExtent(const std::u16string& S, qf::TFont& Font, qf::SIZE& Size) {
  Size = qf::SIZE{};
  ScreenWithFont screen(Font.Handle());
  qf::SIZE measured;
  if (S.size() <= static_cast<std::size_t>(INT32_MAX) &&
      qf::GetTextExtentPoint32W(screen.Handle(), reinterpret_cast<const qf::WCHAR*>(S.data()),
                                static_cast<int>(S.size()), &measured))
    Size = measured;
}
