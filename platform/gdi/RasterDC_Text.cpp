// Text on the raster DC: glyphs from the font service drawn through cairo,
// with the alignment, escapement, background and decorations of the DC.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/RasterDC.h"
#include "platform/gdi/RasterDrawing.h"
#include "platform/gdi/TextService.h"

namespace qf {

BOOL RasterDC::ExtTextOutW(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx) {
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  // The opaque rectangle is painted even when the text cannot be.
  if (rect && (options & ETO_OPAQUE)) {
    RECT device{};
    DPoint a = ToDevice(rect->left, rect->top), b = ToDevice(rect->right, rect->bottom);
    device = {RoundCoord(std::min(a.x, b.x)), RoundCoord(std::min(a.y, b.y)), RoundCoord(std::max(a.x, b.x)),
              RoundCoord(std::max(a.y, b.y))};
    auto coverage = drawing.NewCoverage(device.left, device.top, device.right, device.bottom);
    for (LONG yy = device.top; yy < device.bottom; ++yy)
      for (LONG xx = device.left; xx < device.right; ++xx) coverage->Plot(xx, yy);
    Paint bk;
    bk.kind = Paint::Kind::Solid;
    bk.color = ColorToPixel(state_.bkColor);
    drawing.Composite(*coverage, bk, R2_COPYPEN);
  }
  if (text.empty()) return TRUE;
  GdiTextService* service = GetGdiTextService();
  if (!service) return FALSE;

  LOGFONTW font = DeviceFont();
  TEXTMETRICW tm;
  std::vector<unsigned> glyphs;
  std::vector<int> advances;
  if (!service->GetTextMetrics(font, tm) || !service->GetGlyphs(font, text, glyphs) ||
      !service->GetAdvances(font, text, advances) || glyphs.size() != text.size() || advances.size() != text.size())
    return FALSE;
  cairo_font_face_t* face = service->GetCairoFace(font);
  if (!face) return FALSE;

  // Advances in device pixels: the caller's Dx (logical) or the font's plus the character extra.
  XFormD m = LogicalToDevice();
  double scaleX = std::hypot(m.m11, m.m12);
  std::vector<double> step(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (dx) step[i] = dx[(options & ETO_PDY) ? 2 * i : i] * scaleX;
    else step[i] = advances[i] ? advances[i] + state_.charExtra * scaleX : 0;
  }
  double total = 0;
  for (double s : step) total += s;

  POINT reference{x, y};
  if (state_.textAlign & TA_UPDATECP) reference = state_.position;
  DPoint origin = ToDevice(reference);
  // The escapement turns the text counter-clockwise about the reference point.
  double angle = font.lfEscapement * M_PI / 1800.0;
  double offsetX = 0, offsetY = 0;  // text-space offset of the baseline start from the reference point
  UINT h = state_.textAlign & TA_CENTER;
  if (h == TA_CENTER) offsetX = -total / 2;
  else if (h == TA_RIGHT) offsetX = -total;
  UINT v = state_.textAlign & TA_BASELINE;
  if (v == TA_TOP) offsetY = tm.tmAscent;
  else if (v == TA_BOTTOM) offsetY = -tm.tmDescent;

  cairo_t* cr = cairo_create(drawing.Surface());
  drawing.ClipCairo(cr);
  if (rect && (options & ETO_CLIPPED)) {
    DPoint a = ToDevice(rect->left, rect->top), b = ToDevice(rect->right, rect->bottom);
    cairo_rectangle(cr, std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    cairo_clip(cr);
  }
  cairo_translate(cr, origin.x, origin.y);
  cairo_rotate(cr, -angle);
  cairo_translate(cr, offsetX, offsetY);
  auto rgb = [](COLORREF color, cairo_t* ctx) {
    cairo_set_source_rgb(ctx, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
  };
  if (state_.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
    rgb(state_.bkColor, cr);
    cairo_rectangle(cr, 0, -tm.tmAscent, total, tm.tmAscent + tm.tmDescent);
    cairo_fill(cr);
  }
  cairo_set_font_face(cr, face);
  // A negative height is the em size; a positive one the cell height.
  double em = font.lfHeight < 0 ? -font.lfHeight : std::max(1L, static_cast<long>(font.lfHeight - tm.tmInternalLeading));
  if (font.lfHeight == 0) em = std::max(1L, static_cast<long>(tm.tmHeight - tm.tmInternalLeading));
  cairo_set_font_size(cr, em);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, font.lfQuality == NONANTIALIASED_QUALITY ? CAIRO_ANTIALIAS_NONE
                                                                                 : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  std::vector<cairo_glyph_t> placed;
  double pen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (step[i] == 0 && glyphs[i] == 0) continue;  // second half of a surrogate pair
    placed.push_back({glyphs[i], pen, 0});
    pen += step[i];
  }
  rgb(state_.textColor, cr);
  cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
  double thickness = std::max(1.0, em / 14);
  if (font.lfUnderline) {
    cairo_rectangle(cr, 0, std::max(1.0, tm.tmDescent / 2.0), total, thickness);
    cairo_fill(cr);
  }
  if (font.lfStrikeOut) {
    cairo_rectangle(cr, 0, -tm.tmAscent / 3.0, total, thickness);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  if (state_.textAlign & TA_UPDATECP) state_.position.x += RoundCoord(total / std::max(scaleX, 1e-9));
  return TRUE;
}

}  // namespace qf
