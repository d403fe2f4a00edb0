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
#include <string_view>
#include <vector>

#include "platform/gdi/GdiTypes.h"

typedef struct _cairo_font_face cairo_font_face_t;

namespace qf {

// How a raster DC draws the glyphs of a font.
struct GdiGlyphFace {
  // A reference the caller owns: cairo_font_face_destroy when done.
  cairo_font_face_t* face = nullptr;
  // The em height in device pixels the glyphs are drawn at.
  double pixelsPerEm = 0;
  // Bold or italic the face lacks, which the drawing simulates.
  bool embolden = false;
  bool slant = false;
};

class GdiTextService {
 public:
  virtual ~GdiTextService() = default;

  virtual bool GetTextMetrics(const LOGFONTW& font, TEXTMETRICW& metrics) = 0;
  virtual bool GetOutlineTextMetrics(const LOGFONTW& font, OUTLINETEXTMETRICW& metrics) = 0;
  // One advance per UTF-16 unit (0 for the second unit of a surrogate pair).
  virtual bool GetAdvances(const LOGFONTW& font, std::u16string_view text, std::vector<int>& advances) = 0;
  // The glyph index of each UTF-16 unit (0 for the second unit of a pair,
  // and for characters the face lacks).
  virtual bool GetGlyphs(const LOGFONTW& font, std::u16string_view text, std::vector<unsigned>& glyphs) = 0;
  virtual bool GetGlyphFace(const LOGFONTW& font, GdiGlyphFace& face) = 0;
};

// Registers the service (null removes it). The service outlives its use.
void SetGdiTextService(GdiTextService* service);
GdiTextService* GetGdiTextService();

}  // namespace qf
