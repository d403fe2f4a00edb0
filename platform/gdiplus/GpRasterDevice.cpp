// The device that draws on the pixels of a raster DC (a memory DC with its
// bitmap) with cairo: antialiased where the smoothing mode asks for it,
// colours with their alpha, text as glyph outlines under the full transform
// (rotated, stretched, slanted or mirrored as the transform says), images
// filtered under the full transform. The DC's clip limits all of it.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/TextService.h"
#include "platform/gdiplus/GpDevice.h"
#include "platform/gdiplus/GpMatrix.h"

namespace qf {

namespace {

// Glyphs above this em size are filled as outlines instead of going
// through cairo's glyph cache.
constexpr double kMaxCachedGlyphEm = 256;
// Glyphs larger than this many pixels are not drawn (8.5 metres at 96 dpi).
constexpr double kMaxGlyphEm = 32768;
// Simulated italic slants by 12 degrees, simulated bold widens outlines by
// 1/24 em, as the raster DC simulates them.
const double kSlant = std::tan(12 * M_PI / 180);
constexpr double kEmboldenPerEm = 1.0 / 24;
// cairo image surfaces take at most this many pixels a side.
constexpr int kMaxCairoSide = 32767;

// cairo on the DC's bitmap for one drawing call, clipped to the DC's clip.
class CairoOnDc {
 public:
  explicit CairoOnDc(HDC handle) {
    DeviceContext* dc = LiveDC(handle);
    bitmap_ = dc ? dc->Bitmap() : nullptr;
    surface_ = bitmap_ ? bitmap_->BeginDraw() : nullptr;
    if (!surface_) return;
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
    cr_ = cairo_create(surface_);
    if (dc->State().clip) {
      for (const RECT& r : dc->State().clip->Rects())
        cairo_rectangle(cr_, r.left, r.top, static_cast<double>(r.right) - r.left,
                        static_cast<double>(r.bottom) - r.top);
      cairo_clip(cr_);
    }
  }
  ~CairoOnDc() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) bitmap_->EndDraw(true);
  }
  CairoOnDc(const CairoOnDc&) = delete;
  CairoOnDc& operator=(const CairoOnDc&) = delete;

  cairo_t* Context() const { return cr_; }
  // The surface widened by `margin`: what lies beyond cannot reach a pixel.
  DeviceBox Box(double margin) const { return {-margin, -margin, width_ + margin, height_ + margin}; }

 private:
  BitmapObject* bitmap_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int width_ = 0, height_ = 0;
};

void SetColor(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0, AlphaOf(c) / 255.0);
}

cairo_line_cap_t CairoCap(GpLineCap cap) {
  switch (cap) {
    case LineCapSquare: return CAIRO_LINE_CAP_SQUARE;
    case LineCapRound: return CAIRO_LINE_CAP_ROUND;
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

cairo_line_join_t CairoJoin(GpLineJoin join) {
  switch (join) {
    case LineJoinBevel: return CAIRO_LINE_JOIN_BEVEL;
    case LineJoinRound: return CAIRO_LINE_JOIN_ROUND;
    default: return CAIRO_LINE_JOIN_MITER;
  }
}

cairo_matrix_t CairoMatrix(const XFormD& m, double offset) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.m11, m.m12, m.m21, m.m22, m.dx + offset, m.dy + offset);
  return c;
}

void AddPolyline(cairo_t* cr, const std::vector<DPoint>& points, double offset, bool close) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr, points[i].x + offset, points[i].y + offset);
    else
      cairo_line_to(cr, points[i].x + offset, points[i].y + offset);
  }
  if (close) cairo_close_path(cr);
}

class RasterDevice : public GpDevice {
 public:
  explicit RasterDevice(HDC dc) : dc_(dc) {}

  void Fill(const DeviceFigures& figures, GpFillMode mode, ARGB color, const RenderQuality& quality) override;
  void Stroke(const DeviceFigures& figures, const DeviceStroke& stroke, ARGB color,
              const RenderQuality& quality) override;
  void Text(const DeviceText& text, const RenderQuality& quality) override;
  void Image(const DeviceImage& image, const RenderQuality& quality) override;

 private:
  HDC dc_;
};

void RasterDevice::Fill(const DeviceFigures& figures, GpFillMode mode, ARGB color, const RenderQuality& quality) {
  CairoOnDc c(dc_);
  cairo_t* cr = c.Context();
  if (!cr) return;
  cairo_set_antialias(cr, quality.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  const DeviceBox box = c.Box(64);
  for (const DeviceFigure& f : figures) {
    const std::vector<DPoint> ring = ClipRingToBox(f.points, box);
    if (ring.size() >= 2) AddPolyline(cr, ring, quality.pixelOffset, true);
  }
  cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  SetColor(cr, color);
  cairo_fill(cr);
}

void RasterDevice::Stroke(const DeviceFigures& figures, const DeviceStroke& stroke, ARGB color,
                          const RenderQuality& quality) {
  CairoOnDc c(dc_);
  cairo_t* cr = c.Context();
  if (!cr) return;
  const double width = std::max(1.0, stroke.width);
  if (!(width < kDeviceLimit)) return;
  const DeviceFigures* lines = &figures;
  DeviceFigures dashed;
  if (!stroke.dashes.empty() && DashFigures(figures, stroke.dashes, stroke.dashOffset, dashed)) lines = &dashed;
  const DeviceBox box = c.Box(std::min(width * std::max(1.0, stroke.miterLimit), kDeviceLimit) + 64);
  std::vector<std::vector<DPoint>> parts;
  for (const DeviceFigure& f : *lines) {
    parts.clear();
    std::vector<DPoint> line = f.points;
    if (f.closed) line.push_back(line.front());
    ClipPolylineToBox(line, parts, box);
    // A closed figure that stays whole is drawn closed, so its start is a join.
    if (f.closed && parts.size() == 1 && parts[0].size() == line.size()) {
      AddPolyline(cr, f.points, quality.pixelOffset, true);
      continue;
    }
    for (const auto& part : parts) AddPolyline(cr, part, quality.pixelOffset, false);
  }
  cairo_set_antialias(cr, quality.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CairoCap(stroke.cap));
  cairo_set_line_join(cr, CairoJoin(stroke.join));
  cairo_set_miter_limit(cr, std::max(1.0, stroke.miterLimit));
  SetColor(cr, color);
  cairo_stroke(cr);
}

void RasterDevice::Text(const DeviceText& text, const RenderQuality& quality) {
  if (text.text.empty() || !text.face) return;
  const XFormD& m = text.toDevice;
  const double det = m.Determinant();
  if (!IsFiniteTransform(m) || !std::isfinite(det) || det == 0) return;
  const double emDevice = text.emSize * std::sqrt(std::fabs(det));
  if (!(emDevice > 0) || emDevice > kDeviceLimit) return;
  // Glyphs squeezed below a hundredth of a pixel across show nothing, and
  // glyphs many pages tall are not drawn: FreeType refuses such sizes (and
  // cairo does not give back what it took when it does).
  const double largest = text.emSize * std::sqrt(m.m11 * m.m11 + m.m12 * m.m12 + m.m21 * m.m21 + m.m22 * m.m22);
  if (!(largest <= kMaxGlyphEm) || !(text.emSize * text.emSize * std::fabs(det) / largest >= 0.01)) return;
  GdiTextService* service = GetGdiTextService();
  if (!service) return;
  const LOGFONTW font = text.face->LogFont(text.style, std::max<LONG>(1, RoundCoord(emDevice)));
  GdiGlyphs glyphs;
  if (!service->GetGlyphs(font, text.text, glyphs) || glyphs.glyphs.size() != text.text.size() ||
      glyphs.faceOf.size() != text.text.size())
    return;
  CairoOnDc c(dc_);
  cairo_t* cr = c.Context();
  if (!cr) return;
  // Glyphs are drawn in text space scaled to the em, then mapped like the
  // text; a stand-in face for characters the font lacks is drawn the same way.
  auto useFace = [&](const GdiGlyphFace& face) {
    cairo_set_font_face(cr, face.face);
    cairo_matrix_t em, slant, linear, fontMatrix;
    cairo_matrix_init_scale(&em, text.emSize, text.emSize);
    cairo_matrix_init(&slant, 1, 0, face.slant ? -kSlant : 0, 1, 0, 0);
    cairo_matrix_init(&linear, m.m11, m.m12, m.m21, m.m22, 0, 0);
    cairo_matrix_multiply(&fontMatrix, &slant, &em);
    cairo_matrix_multiply(&fontMatrix, &fontMatrix, &linear);
    cairo_set_font_matrix(cr, &fontMatrix);
  };
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, quality.textAntialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  std::vector<std::vector<cairo_glyph_t>> placed(glyphs.faces.size());
  double x = 0;
  for (std::size_t i = 0; i < text.text.size(); ++i) {
    const bool trailing = i > 0 && text.text[i] >= 0xDC00 && text.text[i] < 0xE000 && text.text[i - 1] >= 0xD800 &&
                          text.text[i - 1] < 0xDC00;
    const DPoint at = m.Apply(x, text.ascent);
    // Glyphs far off the surface are left out: cairo's coordinates end not far beyond it.
    if (!trailing && std::fabs(at.x) < kDeviceLimit && std::fabs(at.y) < kDeviceLimit &&
        glyphs.faceOf[i] < placed.size())
      placed[glyphs.faceOf[i]].push_back({glyphs.glyphs[i], at.x + quality.pixelOffset, at.y + quality.pixelOffset});
    x += text.advances[i];
  }
  SetColor(cr, text.color);
  for (std::size_t f = 0; f < placed.size(); ++f) {
    if (placed[f].empty()) continue;
    const GdiGlyphFace& face = glyphs.faces[f];
    useFace(face);
    const int count = static_cast<int>(placed[f].size());
    if (face.embolden || emDevice > kMaxCachedGlyphEm) {
      cairo_glyph_path(cr, placed[f].data(), count);
      if (face.embolden) {
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, emDevice * kEmboldenPerEm);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
      } else {
        cairo_fill(cr);
      }
    } else {
      cairo_show_glyphs(cr, placed[f].data(), count);
    }
  }

  // Underline and strike-out where the face puts them.
  const FaceDesignMetrics& design = text.face->Instance(text.style).Face().Design();
  const double scale = text.emSize / (design.unitsPerEm > 0 ? design.unitsPerEm : 1000);
  const auto bar = [&](double centre, double thickness) {
    thickness = std::max(thickness, 1 / std::sqrt(std::fabs(det)));
    const DPoint a = m.Apply(0, centre - thickness / 2), b = m.Apply(x, centre - thickness / 2);
    const DPoint d = m.Apply(x, centre + thickness / 2), e = m.Apply(0, centre + thickness / 2);
    AddPolyline(cr, {a, b, d, e}, quality.pixelOffset, true);
    cairo_fill(cr);
  };
  if (text.style & FontStyleUnderline)
    bar(text.ascent - design.underlinePosition * scale, design.underlineThickness * scale);
  if (text.style & FontStyleStrikeout)
    bar(text.ascent - design.strikeoutPosition * scale + design.strikeoutSize * scale / 2,
        design.strikeoutSize * scale);
}

void RasterDevice::Image(const DeviceImage& image, const RenderQuality& quality) {
  if (image.width <= 0 || image.height <= 0) return;
  XFormD m = image.toDevice;
  if (!IsFiniteTransform(m) || m.Determinant() == 0) return;
  // Pictures wider than cairo takes are thinned out to fit.
  const int step = std::max(1, (std::max(image.width, image.height) + kMaxCairoSide - 1) / kMaxCairoSide);
  const int w = (image.width + step - 1) / step, h = (image.height + step - 1) / step;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * step * static_cast<std::size_t>(image.width) +
                                           static_cast<std::size_t>(x) * step];
      const std::uint32_t a = AlphaOf(p);
      const auto pre = [a](std::uint32_t v) { return (v * a + 127) / 255; };
      row[x] = (a << 24) | (pre(RedOf(p)) << 16) | (pre(GreenOf(p)) << 8) | pre(BlueOf(p));
    }
  }
  cairo_surface_mark_dirty(surface);
  if (step > 1) m = XFormD(step, 0, 0, step, 0, 0).Then(m);

  CairoOnDc c(dc_);
  cairo_t* cr = c.Context();
  if (cr) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t toPattern = CairoMatrix(m, quality.pixelOffset);
    if (cairo_matrix_invert(&toPattern) == CAIRO_STATUS_SUCCESS) {
      cairo_pattern_set_matrix(pattern, &toPattern);
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
      const std::vector<DPoint> outline = {m.Apply(0, 0), m.Apply(w, 0), m.Apply(w, h), m.Apply(0, h)};
      const std::vector<DPoint> ring = ClipRingToBox(outline, c.Box(64));
      if (ring.size() >= 3) {
        AddPolyline(cr, ring, quality.pixelOffset, true);
        cairo_set_antialias(cr, quality.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
      }
    }
    cairo_pattern_destroy(pattern);
  }
  cairo_surface_destroy(surface);
}

}  // namespace

std::unique_ptr<GpDevice> MakeRasterDevice(HDC dc) { return std::make_unique<RasterDevice>(dc); }

}  // namespace qf
