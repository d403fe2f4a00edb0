// Font programs as a page embeds them: installed for the process, realised,
// measured, handed out again and removed.
#include <cstddef>
#include <cstdint>

#include "platform/fonts/FontService.h"
#include "tests/support/FontRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  qf::DWORD added = 0;
  qf::HANDLE fonts = qf::AddFontMemResourceEx(data, static_cast<qf::DWORD>(size), &added);
  if (fonts == nullptr) return 0;
  for (const std::u16string& family : qf::GetInstalledFontFamilies()) {
    const qf::FontInstancePtr font = qf::CreateFontInstance(qf::testfonts::Request(family, -37, qf::FW_BOLD));
    if (!font->FilePath().empty()) continue;  // an installed face, not this one
    font->TextExtent(u"Text \uF061\U0001D400");
    font->TextExtentA("Text \x80\xFF");
    std::uint8_t buffer[64];
    font->GetFontData(0, 0, buffer, sizeof buffer);
    font->GetFontData(qf::MakeTableTag('O', 'S', '/', '2'), 4, buffer, sizeof buffer);
    qf::GetFontCharsets(family);
  }
  qf::RemoveFontMemResourceEx(fonts);
  return 0;
}
