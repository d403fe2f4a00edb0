#pragma once
// The one seam between the drawing layer and the font service: every text
// measurement of a device context and every glyph a raster DC draws goes
// through the service registered here. Fonts are given as LOGFONTW with the
// height in device pixels (negative: character height, positive: cell
// height); all answers are in device pixels.
//
// The font service (FontTextService.h) serves from the start. Another
// service may be registered in its place; with none (null registered),
// measuring fails (the calls return FALSE) and raster text draws nothing,
// while recording text into a metafile still works.
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiTypes.h"

typedef struct _cairo_font_face cairo_font_face_t;

namespace qf {

// How a raster DC draws the glyphs of one face.
struct GdiGlyphFace {
  // A reference, released by the GdiGlyphs that holds the face.
  cairo_font_face_t* face = nullptr;
  // The em height in device pixels the glyphs are drawn at.
  double pixelsPerEm = 0;
  // Bold or italic the face lacks, which the drawing simulates.
  bool embolden = false;
  bool slant = false;
};

// The glyphs that draw UTF-16 text in a font. A character the font's face
// lacks is drawn from the face of a stand-in font that has it, so the text
// may take its glyphs from several faces.
struct GdiGlyphs {
  GdiGlyphs() = default;
  ~GdiGlyphs();
  GdiGlyphs(const GdiGlyphs&) = delete;
  GdiGlyphs& operator=(const GdiGlyphs&) = delete;

  // Per UTF-16 unit: the glyph index (0 for the second unit of a surrogate
  // pair, and for a character no face has) and the index in `faces` of the
  // face it is drawn from.
  std::vector<unsigned> glyphs;
  std::vector<std::size_t> faceOf;
  // The font's own face first, then the stand-ins' faces the text needs.
  std::vector<GdiGlyphFace> faces;
};

class GdiTextService {
 public:
  virtual ~GdiTextService() = default;

  virtual bool GetTextMetrics(const LOGFONTW& font, TEXTMETRICW& metrics) = 0;
  virtual bool GetOutlineTextMetrics(const LOGFONTW& font, OUTLINETEXTMETRICW& metrics) = 0;
  // One advance per UTF-16 unit (0 for the second unit of a surrogate pair),
  // each from the face that draws the character.
  virtual bool GetAdvances(const LOGFONTW& font, std::u16string_view text, std::vector<int>& advances) = 0;
  // The glyphs of the text and the faces they are drawn from.
  virtual bool GetGlyphs(const LOGFONTW& font, std::u16string_view text, GdiGlyphs& glyphs) = 0;
};

// Registers the service (null removes it). The service outlives its use.
void SetGdiTextService(GdiTextService* service);
GdiTextService* GetGdiTextService();

}  // namespace qf
