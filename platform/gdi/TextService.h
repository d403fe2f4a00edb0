#pragma once
// The one seam between the drawing layer and the font service: every text
// measurement of a device context and every glyph a raster DC draws goes
// through the service registered here. Fonts are given as LOGFONTW with the
// height in device pixels (negative: character height, positive: cell
// height); all answers are in device pixels.
//
// Until a service is registered, measuring fails (the calls return FALSE)
// and raster text draws nothing; recording text into a metafile needs no
// service, because the caller gives the characters and their advances.
#include <string_view>
#include <vector>

#include "platform/gdi/GdiTypes.h"

typedef struct _cairo_font_face cairo_font_face_t;

namespace qf {

class GdiTextService {
 public:
  virtual ~GdiTextService() = default;

  virtual bool GetTextMetrics(const LOGFONTW& font, TEXTMETRICW& metrics) = 0;
  // One advance per UTF-16 unit (0 for the second unit of a surrogate pair).
  virtual bool GetAdvances(const LOGFONTW& font, std::u16string_view text, std::vector<int>& advances) = 0;
  // The glyph index of each UTF-16 unit (0 for the second unit of a pair,
  // and for characters the face lacks).
  virtual bool GetGlyphs(const LOGFONTW& font, std::u16string_view text, std::vector<unsigned>& glyphs) = 0;
  // A cairo face for the font, owned by the service and valid while it lives.
  // The raster DC sets its size from the LOGFONTW height and the metrics.
  virtual cairo_font_face_t* GetCairoFace(const LOGFONTW& font) = 0;
};

// Registers the service (null removes it). The service outlives its use.
void SetGdiTextService(GdiTextService* service);
GdiTextService* GetGdiTextService();

}  // namespace qf
