// The device that draws through the calls of a device context. On a
// metafile DC this writes the records of the metafile contract: fills as
// polygons with a null pen, strokes as polylines with a geometric pen, text
// as a font, its colour, transparent background, top-left alignment and one
// EXTTEXTOUTW with advances, images as 24-bit STRETCHDIBITS. Colours with
// alpha are laid on white: the records have no alpha, and the page they are
// drawn on is white.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/Dib.h"
#include "platform/gdi/MetafileDC.h"
#include "platform/gdiplus/GpClipRegion.h"
#include "platform/gdiplus/GpDevice.h"
#include "platform/gdiplus/GpMatrix.h"
#include "platform/rtl/Exceptions.h"

namespace qf {

namespace {

BYTE OnWhite(BYTE channel, BYTE alpha) {
  return static_cast<BYTE>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

COLORREF ColorOnWhite(ARGB c) {
  const BYTE a = AlphaOf(c);
  return RGB(OnWhite(RedOf(c), a), OnWhite(GreenOf(c), a), OnWhite(BlueOf(c), a));
}

// Whole device pixels for the device's calls. In the device's coordinates a
// pixel covers x .. x + 1; fills cover the pixels whose centres they hold,
// lines and text are placed on pixel centres. `offset` is where the
// graphics puts pixel centres beyond whole coordinates (none or half a
// pixel, by the pixel offset mode).
LONG FillCoord(double v, double offset) { return RoundCoord(std::ceil(v + offset - 0.5)); }
LONG LineCoord(double v, double offset) { return RoundCoord(std::floor(v + offset + 0.5)); }
POINT FillPoint(const DPoint& p, double offset) { return {FillCoord(p.x, offset), FillCoord(p.y, offset)}; }
POINT LinePoint(const DPoint& p, double offset) { return {LineCoord(p.x, offset), LineCoord(p.y, offset)}; }

// Appends the points rounded, without repeats; false (and nothing appended)
// when fewer than `minimum` different points remain.
bool AppendRounded(const std::vector<DPoint>& from, bool ring, std::size_t minimum,
                   POINT (*round)(const DPoint&, double), double offset, std::vector<POINT>& to) {
  const std::size_t start = to.size();
  for (const DPoint& p : from) {
    POINT q = round(p, offset);
    if (to.size() > start && to.back() == q) continue;
    to.push_back(q);
  }
  if (ring)
    while (to.size() - start > 1 && to.back() == to[start]) to.pop_back();
  if (to.size() - start < minimum) {
    to.resize(start);
    return false;
  }
  return true;
}

UINT CapBits(GpLineCap cap) {
  switch (cap) {
    case LineCapSquare: return PS_ENDCAP_SQUARE;
    case LineCapRound: return PS_ENDCAP_ROUND;
    default: return PS_ENDCAP_FLAT;
  }
}

UINT JoinBits(GpLineJoin join) {
  switch (join) {
    case LineJoinBevel: return PS_JOIN_BEVEL;
    case LineJoinRound: return PS_JOIN_ROUND;
    default: return PS_JOIN_MITER;
  }
}

UINT PenStyleOf(GpDashStyle style) {
  switch (style) {
    case DashStyleDash: return PS_DASH;
    case DashStyleDot: return PS_DOT;
    case DashStyleDashDot: return PS_DASHDOT;
    case DashStyleDashDotDot: return PS_DASHDOTDOT;
    default: return PS_SOLID;
  }
}

// A real charset for the text: the symbol charset for symbol families, else
// the charset of the first character of a script that has one.
BYTE CharsetFor(const GpFamilyFace& face, std::u16string_view text) {
  if (face.IsSymbol()) return SYMBOL_CHARSET;
  for (char16_t c : text) {
    if (c >= 0x0370 && c < 0x0400) return GREEK_CHARSET;
    if (c >= 0x0400 && c < 0x0530) return RUSSIAN_CHARSET;
    if (c >= 0x0590 && c < 0x0600) return HEBREW_CHARSET;
    if (c >= 0x0600 && c < 0x0700) return ARABIC_CHARSET;
    if (c >= 0x0E00 && c < 0x0E80) return THAI_CHARSET;
    if (c >= 0x3040 && c < 0x3100) return SHIFTJIS_CHARSET;
    if ((c >= 0x1100 && c < 0x1200) || (c >= 0xAC00 && c < 0xD7B0)) return HANGEUL_CHARSET;
    if (c >= 0x4E00 && c < 0xA000) return GB2312_CHARSET;
  }
  return ANSI_CHARSET;
}

// Counter-clockwise angle of a device direction, in tenths of a degree, 0..3599.
LONG EscapementOf(const DPoint& direction) {
  double degrees = std::atan2(-direction.y, direction.x) * 180.0 / M_PI;
  LONG tenths = RoundCoord(degrees * 10) % 3600;
  return tenths < 0 ? tenths + 3600 : tenths;
}

class GdiDevice : public GpDevice {
 public:
  explicit GdiDevice(DcLink link) : link_(std::move(link)) {}

  void Fill(const DeviceFigures& figures, GpFillMode mode, ARGB color, const RenderQuality&) override;
  void Stroke(const DeviceFigures& figures, const DeviceStroke& stroke, ARGB color, const RenderQuality&) override;
  void Text(const DeviceText& text, const RenderQuality& quality) override;
  void Image(const DeviceImage& image, const RenderQuality&) override;
  bool KeptImage(const GpImage& image, const XFormD& toDevice, const RenderQuality& quality) override;

 private:
  DcSelection& Selection() { return *link_.selection; }
  void Changing() {
    if (link_.beforeChange) link_.beforeChange();
  }
  void Select(GdiHolderPtr& slot, const GdiHolderPtr& object) {
    Changing();
    SelectObject(link_.dc, object->object);
    slot = object;  // the object it replaces ends here unless a saved state holds it
  }
  void SelectNullPen();
  void SelectPen(const PenKey& key);
  void SelectBrush(COLORREF color);
  void SelectFont(const LOGFONTW& font);
  void SetPolyFillModeOnce(int mode);
  void SetTextModes(COLORREF color);
  // Records the 24-bit `dib` as a bottom-up DIB; its rows are turned over
  // in place to that order, so that no second copy of a large picture is made.
  void DrawDib(Dib& dib, const RECT& target);
  // The picture's pixels over `target` as `width` x `height` 24-bit pixels,
  // each the picture's pixel under its centre, recorded on the DC.
  void DrawPixels(const DeviceImage& image, const XFormD& inverse, const RECT& target, int width, int height);
  // Row `y` of those pixels as BGR bytes; `columns` (may be empty) holds the
  // source column of each x when the picture is straight.
  // Records a kept picture as it is: a 1- or 8-bit DIB with its colour
  // table, or its JPEG data.
  static bool RecordKept(MetafileDC& metafile, const GpImage& image, const RECT& target);
  static void FillRow(const DeviceImage& image, const XFormD& inverse, const RECT& target, int width, int height, int y,
                      const std::vector<std::int64_t>& columns, std::uint8_t* bgr);

  DcLink link_;
  GdiHolderPtr nullPen_;
};

void GdiDevice::SelectNullPen() {
  DcSelection& s = Selection();
  if (nullPen_ && s.pen == nullPen_) return;
  if (!nullPen_) nullPen_ = std::make_shared<GdiHolder>(CreatePen(PS_NULL, 0, 0));
  Select(s.pen, nullPen_);
}

void GdiDevice::SelectPen(const PenKey& key) {
  DcSelection& s = Selection();
  if (s.pen && s.pen != nullPen_ && s.penKey == key) return;
  LOGBRUSH brush{BS_SOLID, key.color, 0};
  Select(s.pen, std::make_shared<GdiHolder>(ExtCreatePen(key.style, key.width, brush, 0, nullptr)));
  s.penKey = key;
}

void GdiDevice::SelectBrush(COLORREF color) {
  DcSelection& s = Selection();
  if (s.brush && s.brushColor == color) return;
  Select(s.brush, std::make_shared<GdiHolder>(CreateSolidBrush(color)));
  s.brushColor = color;
}

void GdiDevice::SelectFont(const LOGFONTW& font) {
  DcSelection& s = Selection();
  if (s.font && std::memcmp(&s.fontKey, &font, sizeof font) == 0) return;
  Select(s.font, std::make_shared<GdiHolder>(CreateFontIndirectW(font)));
  s.fontKey = font;
}

void GdiDevice::SetPolyFillModeOnce(int mode) {
  DcSelection& s = Selection();
  if (s.polyFillMode == mode) return;
  Changing();
  SetPolyFillMode(link_.dc, mode);
  s.polyFillMode = mode;
}

void GdiDevice::SetTextModes(COLORREF color) {
  DcSelection& s = Selection();
  if (s.textColor != color) {
    Changing();
    SetTextColor(link_.dc, color);
    s.textColor = color;
  }
  if (s.bkMode != TRANSPARENT) {
    Changing();
    SetBkMode(link_.dc, TRANSPARENT);
    s.bkMode = TRANSPARENT;
  }
  const UINT align = TA_TOP | TA_LEFT | TA_NOUPDATECP;
  if (s.textAlign != align) {
    Changing();
    SetTextAlign(link_.dc, align);
    s.textAlign = align;
  }
}

void GdiDevice::Fill(const DeviceFigures& figures, GpFillMode mode, ARGB color, const RenderQuality& quality) {
  std::vector<POINT> points;
  std::vector<INT> counts;
  for (const DeviceFigure& f : figures) {
    const std::size_t before = points.size();
    if (AppendRounded(ClipRingToBox(f.points), true, 3, FillPoint, quality.pixelOffset, points))
      counts.push_back(static_cast<INT>(points.size() - before));
  }
  if (counts.empty()) return;
  SelectNullPen();
  SelectBrush(ColorOnWhite(color));
  SetPolyFillModeOnce(mode == FillModeWinding ? WINDING : ALTERNATE);
  if (counts.size() == 1)
    Polygon(link_.dc, points.data(), counts[0]);
  else
    PolyPolygon(link_.dc, points.data(), counts.data(), static_cast<int>(counts.size()));
}

void GdiDevice::Stroke(const DeviceFigures& figures, const DeviceStroke& stroke, ARGB color,
                       const RenderQuality& quality) {
  const double w = std::clamp(std::round(stroke.width), 1.0, kDeviceLimit);
  const DWORD width = static_cast<DWORD>(w);
  UINT style = PS_SOLID;
  const DeviceFigures* lines = &figures;
  DeviceFigures dashed;
  if (!stroke.dashes.empty()) {
    // A named style the pen can carry stays a style; any other pattern is cut into its dashes.
    if (stroke.style != DashStyleSolid && stroke.style != DashStyleCustom && stroke.dashOffset == 0)
      style = PenStyleOf(stroke.style);
    else if (DashFigures(figures, stroke.dashes, stroke.dashOffset, dashed))
      lines = &dashed;
  }
  std::vector<POINT> points;
  std::vector<DWORD> counts;
  std::vector<std::vector<DPoint>> parts;
  for (const DeviceFigure& f : *lines) {
    std::vector<DPoint> line = f.points;
    if (f.closed && line.size() > 2) {
      line.push_back(line[0]);
      // With flat ends, going on over the first side makes the corner at the
      // start a join like the others.
      if (width > 1 && stroke.cap == LineCapFlat) line.push_back(line[1]);
    }
    parts.clear();
    ClipPolylineToBox(line, parts);
    for (const auto& part : parts) {
      const std::size_t before = points.size();
      // A line of the device runs through the centres of the pixels at its coordinates.
      if (AppendRounded(part, false, 2, LinePoint, quality.pixelOffset - 0.5, points))
        counts.push_back(static_cast<DWORD>(points.size() - before));
    }
  }
  if (counts.empty()) return;
  SelectPen({PS_GEOMETRIC | style | CapBits(stroke.cap) | JoinBits(stroke.join), width, ColorOnWhite(color)});
  if (counts.size() == 1)
    Polyline(link_.dc, points.data(), static_cast<int>(counts[0]));
  else
    PolyPolyline(link_.dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
}

void GdiDevice::Text(const DeviceText& text, const RenderQuality& quality) {
  if (text.text.empty() || !text.face) return;
  XFormD m = text.toDevice;
  double det = m.Determinant();
  if (!IsFiniteTransform(m) || !std::isfinite(det) || det == 0) return;
  // A mirrored line is set upright in the same cell: the device cannot mirror glyphs.
  if (det < 0) {
    m = XFormD(1, 0, 0, -1, 0, text.lineHeight).Then(m);
    det = -det;
  }
  const DPoint along = m.ApplyVector(1, 0);
  const double baselineScale = std::hypot(along.x, along.y);
  if (!(baselineScale > 0)) return;
  const double heightScale = det / baselineScale;
  const double em = text.emSize * heightScale;
  if (!(em >= 0.5) || em > kDeviceLimit) return;
  const DPoint origin = m.Apply(0, 0);
  if (std::fabs(origin.x) > kDeviceLimit || std::fabs(origin.y) > kDeviceLimit) return;

  LOGFONTW font = text.face->LogFont(text.style, RoundCoord(em));
  font.lfCharSet = CharsetFor(*text.face, text.text);
  font.lfEscapement = font.lfOrientation = EscapementOf(along);
  font.lfQuality = quality.textAntialias ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
  const double aspect = baselineScale / heightScale;
  if (std::fabs(aspect - 1) > 0.005) {
    // Text stretched along its baseline: the average width says by how much.
    try {
      const LONG average = CreateFontInstance(font)->TextMetrics().tmAveCharWidth;
      font.lfWidth = std::max<LONG>(1, RoundCoord(std::min(average * aspect, kDeviceLimit)));
    } catch (const Exception&) {
    }
  }
  // Advances along the baseline in whole pixels, rounded as they add up.
  std::vector<INT> dx(text.text.size());
  double position = 0;
  LONG placed = 0;
  for (std::size_t i = 0; i < dx.size(); ++i) {
    position += text.advances[i] * baselineScale;
    const LONG next = RoundCoord(std::clamp(position, -kDeviceLimit, kDeviceLimit));
    dx[i] = next - placed;
    placed = next;
  }
  SelectFont(font);
  SetTextModes(ColorOnWhite(text.color));
  const POINT at{RoundCoord(origin.x + quality.pixelOffset), RoundCoord(origin.y + quality.pixelOffset)};
  ExtTextOutW(link_.dc, at.x, at.y, 0, nullptr, text.text.data(), static_cast<UINT>(text.text.size()), dx.data());
}

void GdiDevice::DrawDib(Dib& dib, const RECT& target) {
  if (dib.BitsPerPixel() != 24 || dib.Height() <= 0) return;
  const std::size_t stride = dib.Stride();
  std::vector<std::uint8_t> row(stride);
  for (LONG top = 0, bottom = dib.Height() - 1; top < bottom; ++top, --bottom) {
    std::memcpy(row.data(), dib.Row(top), stride);
    std::memcpy(dib.Row(top), dib.Row(bottom), stride);
    std::memcpy(dib.Row(bottom), row.data(), stride);
  }
  BITMAPINFO info{};
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biSize = sizeof h;
  h.biWidth = dib.Width();
  h.biHeight = dib.Height();
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(dib.Height()));
  h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;  // 96 dpi
  StretchDIBits(link_.dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0, 0,
                dib.Width(), dib.Height(), dib.Row(0), &info, DIB_RGB_COLORS, SRCCOPY);
}

// The device box a picture of width x height pixels covers through `m`;
// false past the device limits.
bool PictureBox(const XFormD& m, int width, int height, DPoint (&corners)[4], double& l, double& t, double& r,
                double& b) {
  corners[0] = m.Apply(0, 0), corners[1] = m.Apply(width, 0), corners[2] = m.Apply(0, height);
  corners[3] = m.Apply(width, height);
  l = r = corners[0].x, t = b = corners[0].y;
  for (const DPoint& p : corners)
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  return l >= -kDeviceLimit && t >= -kDeviceLimit && r <= kDeviceLimit && b <= kDeviceLimit;
}

// The target of an upright picture: its box in whole pixels, at least one each way.
RECT UprightTarget(double l, double t, double r, double b) {
  RECT target{FillCoord(l, 0), FillCoord(t, 0), FillCoord(r, 0), FillCoord(b, 0)};
  target.right = std::max(target.right, target.left + 1);
  target.bottom = std::max(target.bottom, target.top + 1);
  return target;
}

bool GdiDevice::KeptImage(const GpImage& image, const XFormD& toDevice, const RenderQuality& quality) {
  auto* metafile = dynamic_cast<MetafileDC*>(LiveDC(link_.dc));
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  const XFormD m = toDevice.Then(XFormD(1, 0, 0, 1, quality.pixelOffset, quality.pixelOffset));
  XFormD inverse;
  if (!metafile || width <= 0 || height <= 0 || !IsFiniteTransform(m) || !m.Invert(inverse)) return false;
  // Upright only: a turned, sheared or mirrored picture is resampled.
  if (m.m12 != 0 || m.m21 != 0 || !(m.m11 > 0) || !(m.m22 > 0)) return false;
  DPoint corners[4];
  double l, t, r, b;
  if (!PictureBox(m, width, height, corners, l, t, r, b)) return true;  // beyond any page: nothing to draw
  // The same target and size as the pixels drawn upright would have; the
  // record holds the picture's own rows, where pixels resampled over a target
  // off the picture's grid may take a neighbouring row or column at an edge.
  return RecordKept(*metafile, image, UprightTarget(l, t, r, b));
}

bool GdiDevice::RecordKept(MetafileDC& metafile, const GpImage& image, const RECT& target) {
  const bool jpeg = !image.jpeg.empty();
  const Dib& dib = image.indexed;
  // The header is the image's size: a DIB of another size would not fill
  // the bits the record makes room for, or would run past them.
  const bool indexed = dib.BitsPerPixel() == 1 || dib.BitsPerPixel() == 8;
  if (!jpeg && (dib.Width() != static_cast<LONG>(image.width) || dib.Height() != static_cast<LONG>(image.height) ||
                (indexed ? dib.Palette().empty() || dib.Palette().size() > (std::size_t{1} << dib.BitsPerPixel())
                         : dib.BitsPerPixel() != 24 || !dib.Palette().empty())))
    return false;
  const std::size_t colours = jpeg ? 0 : dib.Palette().size();
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
  BITMAPINFOHEADER h;
  h.biWidth = static_cast<LONG>(image.width);
  h.biHeight = static_cast<LONG>(image.height);
  h.biBitCount = static_cast<WORD>(jpeg ? 0 : dib.BitsPerPixel());
  h.biCompression = jpeg ? BI_JPEG : BI_RGB;
  const std::size_t stride = jpeg ? 0 : dib.Stride();
  h.biSizeImage = static_cast<DWORD>(jpeg ? image.jpeg.size() : stride * static_cast<std::size_t>(dib.Height()));
  h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;  // 96 dpi
  h.biClrUsed = static_cast<DWORD>(colours);
  std::memcpy(info.data(), &h, sizeof h);
  if (colours) std::memcpy(info.data() + sizeof h, dib.Palette().data(), colours * sizeof(RGBQUAD));
  std::uint8_t* bits =
      metafile.StretchDIBitsInPlace(target.left, target.top, target.right - target.left, target.bottom - target.top,
                                    *reinterpret_cast<const BITMAPINFO*>(info.data()), SRCCOPY);
  if (!bits) return false;
  if (jpeg) {
    std::memcpy(bits, image.jpeg.data(), image.jpeg.size());
    return true;
  }
  // Bottom row first, as a DIB of positive height holds them.
  for (LONG y = 0; y < dib.Height(); ++y)
    std::memcpy(bits + stride * static_cast<std::size_t>(dib.Height() - 1 - y), dib.Row(y), stride);
  return true;
}

void GdiDevice::Image(const DeviceImage& image, const RenderQuality& quality) {
  const XFormD m = image.toDevice.Then(XFormD(1, 0, 0, 1, quality.pixelOffset, quality.pixelOffset));
  XFormD inverse;
  if (image.width <= 0 || image.height <= 0 || !IsFiniteTransform(m) || !m.Invert(inverse)) return;
  const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (std::none_of(image.pixels, image.pixels + count, [](std::uint32_t p) { return AlphaOf(p) != 0; })) return;

  DPoint corners[4];
  double l, t, r, b;
  if (!PictureBox(m, image.width, image.height, corners, l, t, r, b)) return;

  const double size = std::fabs(m.m11) + std::fabs(m.m12) + std::fabs(m.m21) + std::fabs(m.m22);
  const double eps = 1e-9 * size;
  const bool axis = std::fabs(m.m12) <= eps && std::fabs(m.m21) <= eps;
  const bool quarter = std::fabs(m.m11) <= eps && std::fabs(m.m22) <= eps;

  RECT target = UprightTarget(l, t, r, b);
  const bool turned = !axis && !quarter;
  std::optional<Region> pieceClip;
  int width = 0, height = 0;
  if (!turned) {
    // Straight or turned by quarters: the pixels as they are, re-ordered.
    width = axis ? image.width : image.height;
    height = axis ? image.height : image.width;
  } else {
    // Any other turn: the picture resampled upright over its bounding box,
    // clipped to its outline.
    target = {FloorCoord(l), FloorCoord(t), CeilCoord(r), CeilCoord(b)};
    // Only what can be seen: inside the clip, or at least inside any page.
    const DeviceContext* dc = LiveDC(link_.dc);
    const RECT c = dc && dc->State().clip ? dc->State().clip->Bounds()
                                          : RECT{-kClipRowRange, -kClipRowRange, kClipRowRange, kClipRowRange};
    target = {std::max(target.left, c.left), std::max(target.top, c.top), std::min(target.right, c.right),
              std::min(target.bottom, c.bottom)};
    if (target.right <= target.left || target.bottom <= target.top) return;
    DeviceFigure outline;
    outline.points = {corners[0], corners[1], corners[3], corners[2]};
    Region clip = RegionFromFigures({outline}, FillModeAlternate, target.top, target.bottom);
    if (dc && dc->State().clip) clip = CombineRegions(clip, *dc->State().clip, RGN_AND);
    if (clip.Empty()) return;
    pieceClip = std::move(clip);
    // Twice as fine as the picture's own pixels there (four device pixels
    // at most), and never many more pixels than the picture has.
    const double w = target.right - target.left, h = target.bottom - target.top;
    const double source = static_cast<double>(image.width) * image.height;
    const double resolution =
        std::min({4.0, 2 / std::sqrt(std::fabs(m.Determinant())), std::sqrt(4 * source / (w * h)),
                  std::sqrt(static_cast<double>(kMaxDibPixels) / (w * h)), kMaxDibSide / w, kMaxDibSide / h});
    width = std::max(1, static_cast<int>(w * resolution));
    height = std::max(1, static_cast<int>(h * resolution));
  }
  if (pieceClip) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region) return;
    GdiCast<RegionObject>(region)->region = *pieceClip;
    SaveDC(link_.dc);
    ExtSelectClipRgn(link_.dc, region, RGN_COPY);
    DeleteObject(region);
  }
  DrawPixels(image, inverse, target, width, height);
  if (pieceClip) RestoreDC(link_.dc, -1);
}

void GdiDevice::FillRow(const DeviceImage& image, const XFormD& inverse, const RECT& target, int width, int height,
                        int y, const std::vector<std::int64_t>& columns, std::uint8_t* bgr) {
  const double stepX = static_cast<double>(target.right - target.left) / width;
  const double stepY = static_cast<double>(target.bottom - target.top) / height;
  const double centreY = target.top + (y + 0.5) * stepY;
  // On a straight picture the row of the source is the same along the row.
  std::int64_t sourceRow = -1;
  if (!columns.empty()) {
    const double v = std::floor(inverse.Apply(target.left + 0.5 * stepX, centreY).y);
    if (v >= 0 && v < image.height) sourceRow = static_cast<std::int64_t>(v);
  }
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel = 0x00FFFFFF;  // outside the picture: white, and clipped away
    if (!columns.empty()) {
      if (sourceRow >= 0 && columns[x] >= 0)
        pixel = image.pixels[static_cast<std::size_t>(sourceRow) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(columns[x])];
    } else {
      const DPoint source = inverse.Apply(target.left + (x + 0.5) * stepX, centreY);
      const double u = std::floor(source.x), v = std::floor(source.y);
      if (u >= 0 && v >= 0 && u < image.width && v < image.height)
        pixel = image.pixels[static_cast<std::size_t>(v) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(u)];
    }
    const BYTE a = AlphaOf(pixel);
    bgr[3 * x] = OnWhite(BlueOf(pixel), a);
    bgr[3 * x + 1] = OnWhite(GreenOf(pixel), a);
    bgr[3 * x + 2] = OnWhite(RedOf(pixel), a);
  }
}

void GdiDevice::DrawPixels(const DeviceImage& image, const XFormD& inverse, const RECT& target, int width, int height) {
  // A straight picture (no turn at all in the inverse) reads its source
  // columns from one table.
  std::vector<std::int64_t> columns;
  if (inverse.m12 == 0 && inverse.m21 == 0) {
    const double stepX = static_cast<double>(target.right - target.left) / width;
    columns.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
      const double u = std::floor(inverse.Apply(target.left + (x + 0.5) * stepX, 0).x);
      columns[x] = u >= 0 && u < image.width ? static_cast<std::int64_t>(u) : -1;
    }
  }
  // A metafile takes the pixels straight into its record, bottom row first.
  if (auto* metafile = dynamic_cast<MetafileDC*>(LiveDC(link_.dc))) {
    BITMAPINFO info{};
    BITMAPINFOHEADER& h = info.bmiHeader;
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    const std::size_t stride = Dib::StrideFor(width, 24);
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(height));
    h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;  // 96 dpi
    std::uint8_t* bits = metafile->StretchDIBitsInPlace(target.left, target.top, target.right - target.left,
                                                        target.bottom - target.top, info, SRCCOPY);
    if (!bits) return;
    for (int y = 0; y < height; ++y)
      FillRow(image, inverse, target, width, height, y, columns,
              bits + stride * static_cast<std::size_t>(height - 1 - y));
    return;
  }
  Dib dib;
  if (!dib.Create(width, height, 24)) return;
  for (int y = 0; y < height; ++y) FillRow(image, inverse, target, width, height, y, columns, dib.Row(y));
  DrawDib(dib, target);
}

}  // namespace

std::unique_ptr<GpDevice> MakeGdiDevice(DcLink link) { return std::make_unique<GdiDevice>(std::move(link)); }

}  // namespace qf
