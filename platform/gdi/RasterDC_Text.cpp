// Text on the raster DC: glyphs of the font service's faces drawn through
// cairo at the realised font's pixel size, with the alignment, escapement,
// background and decorations of the DC.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/RasterDC.h"
#include "platform/gdi/RasterDrawing.h"
#include "platform/gdi/TextService.h"

namespace qf {

namespace {

// Glyphs up to this em size go through cairo's glyph cache; larger ones are
// filled as outlines, which the rasterizer cuts to the surface instead of
// making a mask of the whole glyph.
constexpr double kMaxCachedGlyphEm = 256;
// Simulated italic slants by 12 degrees, simulated bold widens the outlines
// by 1/24 em: the amounts FreeType's own simulation uses.
const double kSlant = std::tan(12 * M_PI / 180);
constexpr double kEmboldenPerEm = 1.0 / 24;

void SetSource(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

bool IsLowSurrogateAfterHigh(std::u16string_view text, std::size_t i) {
  return i > 0 && text[i] >= 0xDC00 && text[i] < 0xE000 && text[i - 1] >= 0xD800 && text[i - 1] < 0xDC00;
}

}  // namespace

BOOL RasterDC::ExtTextOutW(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx) {
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  // The opaque rectangle is painted even when the text cannot be; inside a
  // path bracket only the glyph outlines count.
  if (rect && (options & ETO_OPAQUE) && !pathOpen_) {
    DPoint a = ToDevice(rect->left, rect->top), b = ToDevice(rect->right, rect->bottom);
    RECT device{RoundCoord(std::min(a.x, b.x)), RoundCoord(std::min(a.y, b.y)), RoundCoord(std::max(a.x, b.x)),
                RoundCoord(std::max(a.y, b.y))};
    auto coverage = drawing.NewCoverage(device.left, device.top, device.right, device.bottom);
    // The coverage is cut to the surface: only its pixels are visited.
    for (int yy = coverage->Y0(); yy < coverage->Y0() + coverage->Height(); ++yy)
      for (int xx = coverage->X0(); xx < coverage->X0() + coverage->Width(); ++xx) coverage->Plot(xx, yy);
    Paint bk;
    bk.kind = Paint::Kind::Solid;
    bk.color = ColorToPixel(state_.bkColor);
    drawing.Composite(*coverage, bk, R2_COPYPEN);
  }
  if (text.empty()) return TRUE;
  GdiTextService* service = GetGdiTextService();
  if (!service) return FALSE;

  const LOGFONTW font = DeviceFont();
  TEXTMETRICW tm;
  OUTLINETEXTMETRICW otm;
  GdiGlyphs glyphs;
  std::vector<int> advances;
  if (!service->GetTextMetrics(font, tm) || !service->GetOutlineTextMetrics(font, otm) ||
      !service->GetGlyphs(font, text, glyphs) || !service->GetAdvances(font, text, advances) ||
      glyphs.glyphs.size() != text.size() || glyphs.faceOf.size() != text.size() || advances.size() != text.size() ||
      glyphs.faces.empty())
    return FALSE;

  // Pen steps in device pixels: the caller's Dx (logical units; with
  // ETO_PDY pairs of x and y) or the font's advances plus the character extra.
  const double scaleX = DeviceScaleX(), scaleY = DeviceScaleY();
  const bool pairs = (options & ETO_PDY) != 0;
  std::vector<double> stepX(text.size()), stepY(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (dx) {
      stepX[i] = dx[pairs ? 2 * i : i] * scaleX;
      if (pairs) stepY[i] = dx[2 * i + 1] * scaleY;
    } else {
      stepX[i] = advances[i] ? advances[i] + state_.charExtra * scaleX : 0;
    }
  }
  double total = 0;
  for (double s : stepX) total += s;

  POINT reference{x, y};
  if (state_.textAlign & TA_UPDATECP) reference = state_.position;
  const DPoint origin = ToDevice(reference);
  if (!WithinDrawableRange({origin.x, origin.y, origin.x, origin.y}) || !(std::fabs(total) <= kMaxDeviceCoord))
    return TRUE;
  // The baseline start relative to the reference point, in text space.
  double offsetX = 0, offsetY = 0;
  const UINT h = state_.textAlign & TA_CENTER;
  if (h == TA_CENTER)
    offsetX = -total / 2;
  else if (h == TA_RIGHT)
    offsetX = -total;
  const UINT v = state_.textAlign & TA_BASELINE;
  if (v == TA_TOP)
    offsetY = tm.tmAscent;
  else if (v == TA_BOTTOM)
    offsetY = -tm.tmDescent;

  const double em = glyphs.faces.front().pixelsPerEm;
  // Text space: origin at the reference point, turned counter-clockwise by the
  // escapement, moved to the baseline start.
  auto setUpText = [&](cairo_t* cr) {
    cairo_translate(cr, origin.x, origin.y);
    cairo_rotate(cr, -static_cast<double>(font.lfEscapement) * M_PI / 1800.0);
    cairo_translate(cr, offsetX, offsetY);
  };
  auto useFace = [&](cairo_t* cr, std::size_t index) {
    const GdiGlyphFace& face = glyphs.faces[index];
    cairo_set_font_face(cr, face.face);
    cairo_matrix_t fontMatrix;
    cairo_matrix_init(&fontMatrix, face.pixelsPerEm, 0, face.slant ? -face.pixelsPerEm * kSlant : 0, face.pixelsPerEm,
                      0, 0);
    cairo_set_font_matrix(cr, &fontMatrix);
  };
  // The glyphs of each face, at their pen positions.
  std::vector<std::vector<cairo_glyph_t>> placed(glyphs.faces.size());
  double penX = 0, penY = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsLowSurrogateAfterHigh(text, i) && glyphs.faceOf[i] < placed.size())
      placed[glyphs.faceOf[i]].push_back({glyphs.glyphs[i], penX, penY});
    penX += stepX[i];
    penY -= stepY[i];  // a positive y step moves up the page
  }
  if (pathOpen_) {
    AddGlyphOutlinesToPath(setUpText, useFace, placed);
    return TRUE;
  }

  cairo_t* cr = cairo_create(drawing.Surface());
  drawing.ClipCairo(cr);
  if (rect && (options & ETO_CLIPPED)) {
    DPoint a = ToDevice(rect->left, rect->top), b = ToDevice(rect->right, rect->bottom);
    cairo_rectangle(cr, std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    cairo_clip(cr);
  }
  setUpText(cr);
  if (state_.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
    SetSource(cr, state_.bkColor);
    cairo_rectangle(cr, std::min(0.0, total), -tm.tmAscent, std::fabs(total), tm.tmAscent + tm.tmDescent);
    cairo_fill(cr);
  }
  cairo_font_options_t* fontOptions = cairo_font_options_create();
  cairo_font_options_set_antialias(
      fontOptions, font.lfQuality == NONANTIALIASED_QUALITY ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, fontOptions);
  cairo_font_options_destroy(fontOptions);

  SetSource(cr, state_.textColor);
  for (std::size_t f = 0; f < placed.size(); ++f) {
    if (placed[f].empty()) continue;
    const GdiGlyphFace& face = glyphs.faces[f];
    useFace(cr, f);
    const int count = static_cast<int>(placed[f].size());
    if (face.embolden || face.pixelsPerEm > kMaxCachedGlyphEm) {
      cairo_glyph_path(cr, placed[f].data(), count);
      if (face.embolden) {
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, face.pixelsPerEm * kEmboldenPerEm);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
      } else {
        cairo_fill(cr);
      }
    } else {
      cairo_show_glyphs(cr, placed[f].data(), count);
    }
  }

  // Decorations where the face puts them (positions are the tops of the
  // strokes, up from the baseline), else where a typical face would.
  const double thickness = std::max(1.0, std::round(em / 20));
  if (font.lfUnderline) {
    double top = otm.otmsUnderscoreSize > 0 ? -otm.otmsUnderscorePosition : std::max(1.0, tm.tmDescent / 2.0);
    double size = otm.otmsUnderscoreSize > 0 ? otm.otmsUnderscoreSize : thickness;
    cairo_rectangle(cr, std::min(0.0, total), top, std::fabs(total), size);
    cairo_fill(cr);
  }
  if (font.lfStrikeOut) {
    double top = otm.otmsStrikeoutSize > 0 ? -otm.otmsStrikeoutPosition : -tm.tmAscent / 3.0;
    double size = otm.otmsStrikeoutSize > 0 ? otm.otmsStrikeoutSize : thickness;
    cairo_rectangle(cr, std::min(0.0, total), top, std::fabs(total), size);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  if (state_.textAlign & TA_UPDATECP) {
    const long long moved = RoundCoord(total / std::max(scaleX, 1e-9));
    state_.position.x = ClampCoord(state_.position.x + moved);
  }
  return TRUE;
}

void RasterDC::AddGlyphOutlinesToPath(const std::function<void(cairo_t*)>& setUpText,
                                      const std::function<void(cairo_t*, std::size_t)>& useFace,
                                      const std::vector<std::vector<cairo_glyph_t>>& placed) {
  // The outlines in device pixels, read back from a scratch context with no
  // transformation of its own. Its surface is unbounded: on a bounded one
  // cairo leaves out the glyphs that lie beyond its edges.
  cairo_surface_t* scratch = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* cr = cairo_create(scratch);
  setUpText(cr);
  for (std::size_t f = 0; f < placed.size(); ++f) {
    if (placed[f].empty()) continue;
    useFace(cr, f);
    cairo_glyph_path(cr, placed[f].data(), static_cast<int>(placed[f].size()));
  }
  cairo_identity_matrix(cr);
  cairo_path_t* outline = cairo_copy_path(cr);
  for (int i = 0; outline->status == CAIRO_STATUS_SUCCESS && i < outline->num_data;
       i += outline->data[i].header.length) {
    const cairo_path_data_t* d = &outline->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO: PathMoveTo({d[1].point.x, d[1].point.y}); break;
      case CAIRO_PATH_LINE_TO: PathLineTo({d[1].point.x, d[1].point.y}); break;
      case CAIRO_PATH_CURVE_TO:
        PathBezierTo({d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y}, {d[3].point.x, d[3].point.y});
        break;
      case CAIRO_PATH_CLOSE_PATH: CloseFigure(); break;
    }
  }
  cairo_path_destroy(outline);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
}

}  // namespace qf
