// Font programs as stamping reads and reduces them: the table directory, the
// character map, the advance widths and the reduction to a few glyphs, then
// the same through an output font made from the program installed for the
// process (which falls back to a standard font when the program cannot be
// read). A reduction that succeeds must give a program that reads again
// with one 'loca' entry more than its glyphs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/kqPDFFont.h"
#include "pdf/kqPDFFontFile.h"
#include "platform/fonts/FontService.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

namespace {

void ReduceDirectly(std::string_view data) {
  TkqSfntFile file;
  if (!file.Load(data)) return;
  std::vector<std::uint16_t> codes, glyphs;
  file.ReadCharacterMap(codes, glyphs);
  std::vector<std::uint16_t> used(
      glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(glyphs.size(), 8)));
  // Glyph numbers of the data's own choosing, past the glyph count too.
  for (std::size_t i = 0; i + 1 < std::min<std::size_t>(data.size(), 16); i += 2)
    used.push_back(static_cast<std::uint16_t>(kqReadU16(data, i)));
  for (std::uint16_t glyph : used) file.GlyphWidth(glyph);
  std::vector<std::pair<std::uint16_t, char16_t>> map;
  for (std::size_t i = 0; i < codes.size() && i < 8; ++i) map.emplace_back(glyphs[i], codes[i]);
  kqToUnicodeCMapText(map);

  const std::string reduced = kqSubsetFontFile(data, used);
  if (reduced.empty()) return;
  TkqSfntFile again;
  if (!again.Load(reduced)) __builtin_trap();
  const std::string_view head = again.TableData("head"), maxp = again.TableData("maxp");
  const std::size_t entry = kqReadU16(head, 50) == 0 ? 2 : 4;
  if (again.TableData("loca").size() != (std::size_t{kqReadU16(maxp, 4)} + 1) * entry) __builtin_trap();
}

void ThroughAnOutputFont(const std::uint8_t* data, std::size_t size) {
  qf::DWORD added = 0;
  qf::HANDLE fonts = qf::AddFontMemResourceEx(data, static_cast<qf::DWORD>(size), &added);
  if (fonts == nullptr) return;
  for (const std::u16string& family : qf::GetInstalledFontFamilies()) {
    qf::TFont face;
    face.SetName(qf::WideToAnsi(family));
    face.SetSize(12);
    face.SetCharset(qf::RUSSIAN_CHARSET);
    const qf::FontInstancePtr instance = qf::CreateFontInstance(face.LogFont());
    if (!instance->FilePath().empty()) continue;  // an installed face, not this one
    TkqPDFFont font;
    font.Create(face, 0, true, true);
    font.TextToGlyphCodes(u"Text \u0416\u03A9 \uFFFF");
    qf::TMemoryStream out;
    font.WriteFontFile(out);
    font.WriteCMap(out);
    font.WriteToUnicodeCMap(out);
  }
  qf::RemoveFontMemResourceEx(fonts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  ReduceDirectly(std::string_view(reinterpret_cast<const char*>(data), size));
  ThroughAnOutputFont(data, size);
  return 0;
}
