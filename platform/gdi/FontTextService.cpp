#include "platform/gdi/FontTextService.h"

#include <cairo-ft.h>

#include <algorithm>

#include "platform/rtl/Exceptions.h"

namespace qf {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Calls `use(character, index)` for every character of UTF-16 text: a
// surrogate pair is one character at the index of its first unit; an
// unpaired surrogate stands for itself.
template <class Use>
void ForEachCharacter(std::u16string_view text, Use use) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t ch = text[i];
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      use(ch, i);
      ++i;
      continue;
    }
    use(ch, i);
  }
}

// Cairo may keep a face after its last user lets go (its caches hold
// recently used fonts), so the face carries its own hold on the FreeType face.
const cairo_user_data_key_t kFaceHoldKey{};

void ReleaseFaceHold(void* hold) { delete static_cast<std::shared_ptr<const FontFace>*>(hold); }

}  // namespace

FontTextService& FontTextService::Instance() {
  static FontTextService service;
  return service;
}

FontInstancePtr FontTextService::Realise(const LOGFONTW& font) {
  try {
    return CreateFontInstance(font);
  } catch (const Exception&) {
    return nullptr;
  }
}

bool FontTextService::GetTextMetrics(const LOGFONTW& font, TEXTMETRICW& metrics) {
  FontInstancePtr instance = Realise(font);
  if (!instance) return false;
  metrics = instance->TextMetrics();
  return true;
}

bool FontTextService::GetOutlineTextMetrics(const LOGFONTW& font, OUTLINETEXTMETRICW& metrics) {
  FontInstancePtr instance = Realise(font);
  if (!instance) return false;
  metrics = instance->OutlineTextMetrics();
  return true;
}

bool FontTextService::GetAdvances(const LOGFONTW& font, std::u16string_view text, std::vector<int>& advances) {
  FontInstancePtr instance = Realise(font);
  if (!instance) return false;
  advances.assign(text.size(), 0);
  ForEachCharacter(text, [&](char32_t ch, std::size_t at) { advances[at] = instance->CharWidth(ch); });
  return true;
}

bool FontTextService::GetGlyphs(const LOGFONTW& font, std::u16string_view text, GdiGlyphs& result) {
  FontInstancePtr instance = Realise(font);
  if (!instance) return false;
  // The fonts that draw the text, the font itself first.
  std::vector<const FontInstance*> fonts{instance.get()};
  result.glyphs.assign(text.size(), 0);
  result.faceOf.assign(text.size(), 0);
  ForEachCharacter(text, [&](char32_t ch, std::size_t at) {
    const FontInstance& drawing = instance->ForCharacter(ch);
    const auto found = std::find(fonts.begin(), fonts.end(), &drawing);
    result.faceOf[at] = static_cast<std::size_t>(found - fonts.begin());
    if (found == fonts.end()) fonts.push_back(&drawing);
    result.glyphs[at] = drawing.GlyphIndex(ch);
  });
  for (const FontInstance* drawing : fonts) {
    GdiGlyphFace face;
    if (!MakeGlyphFace(*drawing, face)) return false;
    result.faces.push_back(face);
  }
  return true;
}

bool FontTextService::MakeGlyphFace(const FontInstance& instance, GdiGlyphFace& result) {
  // Cairo hands out the same face for the same FreeType face while it lives,
  // so every size and style of a face shares one.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(instance.FtFace(), 0);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return false;
  }
  if (!cairo_font_face_get_user_data(face, &kFaceHoldKey)) {
    auto* hold = new std::shared_ptr<const FontFace>(instance.SharedFace());
    if (cairo_font_face_set_user_data(face, &kFaceHoldKey, hold, ReleaseFaceHold) != CAIRO_STATUS_SUCCESS) {
      delete hold;
      cairo_font_face_destroy(face);
      return false;
    }
  }
  result.face = face;
  result.pixelsPerEm = instance.PixelsPerEm();
  result.embolden = instance.SimulatedBold();
  result.slant = instance.SimulatedItalic();
  return true;
}

}  // namespace qf
