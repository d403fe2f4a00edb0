#pragma once
// The font service behind the drawing layer's text seam: fonts realised by
// the font service (platform/fonts) answer the metrics and advances, and
// their FreeType faces, with those of the stand-ins for characters a face
// lacks, are handed to cairo for raster text.
#include "platform/fonts/FontService.h"
#include "platform/gdi/TextService.h"

namespace qf {

class FontTextService final : public GdiTextService {
 public:
  static FontTextService& Instance();

  bool GetTextMetrics(const LOGFONTW& font, TEXTMETRICW& metrics) override;
  bool GetOutlineTextMetrics(const LOGFONTW& font, OUTLINETEXTMETRICW& metrics) override;
  bool GetAdvances(const LOGFONTW& font, std::u16string_view text, std::vector<int>& advances) override;
  bool GetGlyphs(const LOGFONTW& font, std::u16string_view text, GdiGlyphs& glyphs) override;

 private:
  // The realised font, or null when not a single font is installed.
  static FontInstancePtr Realise(const LOGFONTW& font);
  // A cairo face for the font's FreeType face, drawn at its size and style.
  static bool MakeGlyphFace(const FontInstance& instance, GdiGlyphFace& face);
};

}  // namespace qf
