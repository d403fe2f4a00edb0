#include "pdf/kqUtils.h"

#include <algorithm>

#include "platform/fonts/FontService.h"
#include "platform/rtl/CodePages.h"

namespace {

// ANSI, symbol, Mac, Shift-JIS, Hangeul, Johab, GB2312, Big5, Greek, Turkish,
// Vietnamese, Hebrew, Arabic, Baltic, Russian, Thai, East-European, OEM.
constexpr std::uint8_t kKnownCharsets[] = {0, 2, 77, 128, 129, 130, 134, 136, 161,
                                           162, 163, 177, 178, 186, 204, 222, 238, 255};

}  // namespace

void kqGetFontCharsets(const std::string& FontName, qf::TList<std::uint8_t>& List) {
  List.Clear();
  for (const std::uint8_t charset : qf::GetFontCharsets(qf::AnsiToWide(FontName))) {
    const bool known = std::find(std::begin(kKnownCharsets), std::end(kKnownCharsets), charset) !=
                       std::end(kKnownCharsets);
    if (known && List.IndexOf(charset) < 0) List.Add(charset);
  }
}
