#pragma once
// The font service behind the drawing layer's text seam: fonts realised by
// the font service (platform/fonts) answer the metrics and advances, and
// their FreeType faces are handed to cairo for raster text.
#include "platform/fonts/FontService.h"
#include "platform/gdi/TextService.h"

namespace qf {

class FontTextService final : public GdiTextService {
 public:
  static FontTextService& Instance();

  bool GetTextMetrics(const LOGFONTW& font, TEXTMETRICW& metrics) override;
  bool GetOutlineTextMetrics(const LOGFONTW& font, OUTLINETEXTMETRICW& metrics) override;
  bool GetAdvances(const LOGFONTW& font, std::u16string_view text, std::vector<int>& advances) override;
  bool GetGlyphs(const LOGFONTW& font, std::u16string_view text, std::vector<unsigned>& glyphs) override;
  bool GetGlyphFace(const LOGFONTW& font, GdiGlyphFace& face) override;

 private:
  // The realised font, or null when not a single font is installed.
  static FontInstancePtr Realise(const LOGFONTW& font);
};

}  // namespace qf
