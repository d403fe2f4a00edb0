// The drawing calls of the graphics: each brings its input to device pixels
// and hands it to the device. Input that leaves nothing to draw (an empty
// path, a transform that is not finite or has no area, a transparent colour,
// a dash pattern of zeros, an empty rectangle) draws nothing and is no error.
#include <algorithm>
#include <cmath>

#include "platform/gdiplus/GpGraphics.h"
#include "platform/gdiplus/GpGuard.h"
#include "platform/gdiplus/GpTextLayout.h"
#include "platform/gdiplus/GpUnits.h"
#include "platform/rtl/Exceptions.h"

namespace qf {

namespace {

// This is the square root of |determinant|, the mean scale of a transform, so a width follows the
// transform's area. A scale of 2 by 8 gives a determinant of 16 and a factor of 4.
double Area(const XFormD& m) { return std::sqrt(std::fabs(m.Determinant())); }

// The pen's width in device pixels.
double PenDeviceWidth(const GpGraphics& g, const GpPen& pen, const XFormD& toDevice) {
  double world = pen.width;
  // A pen in a page or physical unit is turned into page units: its size in pixels at the mean
  // resolution, divided by the page pixels per unit. For example, 6 pixels per pen unit and 2 page
  // pixels per unit turn a width of 1 into 3. Area(toDevice) then holds both the world and page
  // transforms, so world scaling widens such a pen too.
  if (pen.unit != UnitWorld) {
    const double pagePixels = std::sqrt(g.PagePixelsX() * g.PagePixelsY());
    world = pen.width * PixelsPerUnit(pen.unit, std::sqrt(g.DpiX() * g.DpiY())) / pagePixels;
  }
  return world * Area(toDevice);
}

GpLineCap CapOfDash(GpDashCap cap) {
  // Round and triangle dash caps have matching line caps. Every other dash cap draws flat.
  switch (cap) {
    case DashCapRound: return LineCapRound;
    case DashCapTriangle: return LineCapTriangle;
    default: return LineCapFlat;
  }
}

// The stroke of a pen in device pixels; false when the pen draws nothing.
bool MakeStroke(const GpGraphics& g, const GpPen& pen, const XFormD& toDevice, DeviceStroke& stroke) {
  stroke.width = PenDeviceWidth(g, pen, toDevice);
  // A width of zero passes; only a width that is not finite stops the stroke.
  if (!std::isfinite(stroke.width)) return false;
  stroke.join = pen.lineJoin;
  stroke.miterLimit = pen.miterLimit;
  stroke.cap = pen.endCap;
  if (pen.dashStyle == DashStyleSolid || pen.dashArray.empty()) return true;
  // Dashes are multiples of the width the line is drawn with.
  const double unit = std::max(1.0, stroke.width);
  double period = 0;
  for (REAL d : pen.dashArray) {
    stroke.dashes.push_back(d * unit);
    period += stroke.dashes.back();
  }
  // A NaN period fails this test too.
  if (!(period > 0)) return false;  // a pattern of zeros
  // An odd pattern is doubled so that on and off keep alternating, as DashFigures needs an even
  // count. For example, {3, 1, 2} becomes {3, 1, 2, 3, 1, 2}.
  if (stroke.dashes.size() % 2) stroke.dashes.insert(stroke.dashes.end(), stroke.dashes.begin(), stroke.dashes.end());
  stroke.dashOffset = pen.dashOffset * unit;
  stroke.style = pen.dashStyle;
  // Dashed strokes take the dash cap in place of the end cap set above.
  stroke.cap = CapOfDash(pen.dashCap);
  return true;
}

bool Drawable(const XFormD& m) {
  // The determinant is tested apart from the elements because it can overflow to infinity while
  // every element is finite. A determinant of zero means no area, so nothing would show.
  return IsFiniteTransform(m) && m.Determinant() != 0 && std::isfinite(m.Determinant());
}

}  // namespace

Status GdipFillPath(GpGraphics* graphics, const GpBrush* brush, const GpPath* path) {
  return Guarded([&]() -> Status {
    if (!graphics || !brush || !path) return InvalidParameter;
    // Cheap tests come first and PrepareToDraw comes last, so a call that draws nothing never
    // touches the DC's clip or saves the DC.
    if (AlphaOf(brush->color) == 0) return Ok;
    const XFormD toDevice = graphics->DeviceTransform();
    if (!Drawable(toDevice)) return Ok;
    const DeviceFigures figures = FlattenPath(*path, toDevice);
    if (figures.empty() || !graphics->PrepareToDraw()) return Ok;
    graphics->Device().Fill(figures, path->fillMode, brush->color, graphics->Quality());
    return Ok;
  });
}

Status GdipDrawPath(GpGraphics* graphics, const GpPen* pen, const GpPath* path) {
  return Guarded([&]() -> Status {
    if (!graphics || !pen || !path) return InvalidParameter;
    if (AlphaOf(pen->color) == 0) return Ok;
    const XFormD toDevice = graphics->DeviceTransform();
    if (!Drawable(toDevice)) return Ok;
    DeviceStroke stroke;
    // The stroke is made before flattening, so a pen that draws nothing costs no flattening.
    if (!MakeStroke(*graphics, *pen, toDevice, stroke)) return Ok;
    const DeviceFigures figures = FlattenPath(*path, toDevice);
    if (figures.empty() || !graphics->PrepareToDraw()) return Ok;
    graphics->Device().Stroke(figures, stroke, pen->color, graphics->Quality());
    return Ok;
  });
}

Status GdipFillRectangle(GpGraphics* graphics, const GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  // Nulls are refused here, before the path is built; the fill itself goes through GdipFillPath.
  if (!graphics || !brush) return InvalidParameter;
  GpPath path;
  GdipAddPathRectangle(&path, x, y, width, height);
  return GdipFillPath(graphics, brush, &path);
}

Status GdipFillRectangleI(GpGraphics* graphics, const GpBrush* brush, INT x, INT y, INT width, INT height) {
  // Integer arguments become REAL, and magnitudes beyond 2^24 lose their low bits in that
  // conversion.
  return GdipFillRectangle(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                           static_cast<REAL>(height));
}

Status GdipDrawRectangle(GpGraphics* graphics, const GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (!graphics || !pen) return InvalidParameter;
  GpPath path;
  GdipAddPathRectangle(&path, x, y, width, height);
  return GdipDrawPath(graphics, pen, &path);
}

Status GdipDrawLine(GpGraphics* graphics, const GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!graphics || !pen) return InvalidParameter;
  GpPath path;
  GdipAddPathLine(&path, x1, y1, x2, y2);
  return GdipDrawPath(graphics, pen, &path);
}

// ---- text ----

namespace {

// The font's em height in world units.
double EmInWorld(const GpGraphics& g, const GpFont& font) {
  // A size in world units is used as it is. Any other unit becomes page units through the vertical
  // resolution and the page scale, and the world transform in toDevice scales the text from there.
  if (font.unit == UnitWorld) return font.emSize;
  return font.emSize * PixelsPerUnit(font.unit, g.DpiY()) / g.PagePixelsY();
}

Status CheckString(const WCHAR* string, INT length, std::u16string_view& text) {
  // Only -1 asks for a NUL-terminated string; any other negative length is refused. A length of
  // zero gives an empty view.
  if (length < -1) return InvalidParameter;
  if (length == -1) {
    std::size_t n = 0;
    while (string[n]) ++n;
    text = std::u16string_view(string, n);
  } else {
    text = std::u16string_view(string, static_cast<std::size_t>(length));
  }
  return Ok;
}

}  // namespace

Status GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                      const GpRectF* layoutRect, const GpStringFormat* format, const GpBrush* brush) {
  return Guarded([&]() -> Status {
    if (!graphics || !string || !font || !layoutRect || !brush) return InvalidParameter;
    std::u16string_view text;
    if (Status status = CheckString(string, length, text); status != Ok) return status;
    // Empty text or a transparent brush draws nothing. The length is checked first, so a bad
    // length is still reported.
    if (text.empty() || AlphaOf(brush->color) == 0) return Ok;
    const double em = EmInWorld(*graphics, *font);
    const XFormD toDevice = graphics->DeviceTransform();
    // The em test fails for NaN as well.
    if (!std::isfinite(em) || !(em > 0) || !Drawable(toDevice)) return Ok;
    const GpStringFormat defaultFormat;
    TextLayout layout;
    // An Exception from layout is reported as FontFamilyNotFound, before the DC is touched.
    try {
      layout = LayoutText(text, *font, em, *layoutRect, format ? *format : defaultFormat);
    } catch (const Exception&) {
      return FontFamilyNotFound;
    }
    if (!graphics->PrepareToDraw()) return Ok;
    for (const TextLineLayout& line : layout.lines) {
      if (line.text.empty()) continue;
      DeviceText run;
      run.text = line.text;
      run.advances = line.advances;
      // Each line's origin is in world units, so it is translated before the device transform.
      run.toDevice = XFormD(1, 0, 0, 1, line.x, line.y).Then(toDevice);
      run.emSize = layout.emSize;
      run.ascent = layout.ascent;
      run.lineHeight = layout.lineHeight;
      run.face = font->face.get();
      run.style = font->style;
      run.color = brush->color;
      graphics->Device().Text(run, graphics->Quality());
    }
    return Ok;
  });
}

Status GdipDrawDriverString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                            const GpBrush* brush, const GpPointF* positions, INT flags, const GpMatrix* matrix) {
  return Guarded([&]() -> Status {
    if (!graphics || !text || !font || !brush || !positions || length < -1) return InvalidParameter;
    // Without DriverStringOptionsCmapLookup, or with vertical text or a matrix, the call is
    // refused before any text is read.
    if (!(flags & DriverStringOptionsCmapLookup) || (flags & DriverStringOptionsVertical) || matrix)
      return NotImplemented;
    std::u16string_view chars;
    if (Status status = CheckString(text, length, chars); status != Ok) return status;
    if (chars.empty() || AlphaOf(brush->color) == 0) return Ok;
    const double em = EmInWorld(*graphics, *font);
    const XFormD toDevice = graphics->DeviceTransform();
    if (!std::isfinite(em) || !(em > 0) || !Drawable(toDevice)) return Ok;
    // The font's own advances, for the last unit of each line and for
    // realized advances; a surrogate pair advances on its first unit.
    std::vector<double> own(chars.size(), 0);
    double ascent = 0, lineHeight = 0;
    try {
      const FontInstance& instance = font->face->Instance(font->style);
      const FaceDesignMetrics& design = instance.Face().Design();
      // Design units per em default to 1000 when the face gives none. The line height falls back
      // to ascent plus descent when the face has no line spacing.
      const double scale = em / (design.unitsPerEm > 0 ? design.unitsPerEm : 1000);
      ascent = design.cellAscent * scale;
      lineHeight = (design.lineSpacing > 0 ? design.lineSpacing : design.cellAscent + design.cellDescent) * scale;
      for (std::size_t i = 0; i < chars.size(); ++i) {
        char32_t ch = chars[i];
        // A high surrogate followed by a low one is a single code point. Its advance is stored on
        // the high unit, and the low unit keeps 0; for example, D800 DC00 combines to 0x10000.
        const bool pair =
            ch >= 0xD800 && ch < 0xDC00 && i + 1 < chars.size() && chars[i + 1] >= 0xDC00 && chars[i + 1] < 0xE000;
        if (pair) ch = 0x10000 + ((ch - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
        own[i] = instance.Advance(ch, em);
        if (pair) ++i;
      }
    } catch (const Exception&) {
      return FontFamilyNotFound;
    }
    const bool endGiven = (flags & DriverStringOptionsEndPosition) != 0;
    // positions must hold one point per UTF-16 unit, plus one more when an end position is given.
    std::vector<GpPointF> places(positions, positions + chars.size() + (endGiven ? 1 : 0));
    // With realized advances, only the first point is read. Each later place is the previous X
    // plus that unit's own advance, on the first place's Y. Own advances {5, 0, 7} from (10, 20)
    // give X values of 10, 15, 15.
    if (flags & DriverStringOptionsRealizedAdvance) {
      for (std::size_t i = 1; i < places.size(); ++i) {
        places[i] = {static_cast<REAL>(places[i - 1].X + own[i - 1]), places[0].Y};
      }
    }
    // The DC is prepared once, after every check and all the font work, so failures leave it
    // unchanged.
    if (!graphics->PrepareToDraw()) return Ok;
    std::size_t start = 0;
    while (start < chars.size()) {
      std::size_t end = start + 1;
      while (end < chars.size() && places[end].Y == places[start].Y) ++end;
      DeviceText run;
      run.text.assign(chars.substr(start, end - start));
      run.advances.resize(end - start);
      // Each unit advances to the next place. The last unit of a run takes the given end position
      // only when the run ends the text, else the font's own advance. For X at 10, 14, 20 with no
      // end position, the advances are 4, 6 and own[2].
      for (std::size_t i = start; i < end; ++i) {
        const bool last = i + 1 == end;
        if (!last)
          run.advances[i - start] = double{places[i + 1].X} - places[i].X;
        else if (endGiven && end == chars.size())
          run.advances[i - start] = double{places[end].X} - places[i].X;
        else
          run.advances[i - start] = own[i];
      }
      // The line's cell starts one ascent above the first baseline origin.
      run.toDevice = XFormD(1, 0, 0, 1, places[start].X, places[start].Y - ascent).Then(toDevice);
      run.emSize = em;
      run.ascent = ascent;
      run.lineHeight = lineHeight;
      run.face = font->face.get();
      run.style = font->style;
      run.color = brush->color;
      // A run that starts at a point that is not finite is skipped, but the next run still draws.
      if (std::isfinite(places[start].X) && std::isfinite(places[start].Y))
        graphics->Device().Text(run, graphics->Quality());
      start = end;
    }
    return Ok;
  });
}

Status GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                         const GpRectF* layoutRect, const GpStringFormat* format, GpRectF* boundingBox,
                         INT* codepointsFitted, INT* linesFilled) {
  return Guarded([&]() -> Status {
    if (!graphics || !string || !font || !layoutRect || !boundingBox) return InvalidParameter;
    std::u16string_view text;
    if (Status status = CheckString(string, length, text); status != Ok) return status;
    const double em = EmInWorld(*graphics, *font);
    // Unlike the drawing calls, a size that gives no usable em is an error here.
    if (!std::isfinite(em) || !(em > 0)) return InvalidParameter;
    const GpStringFormat defaultFormat;
    TextLayout layout;
    try {
      layout = LayoutText(text, *font, em, *layoutRect, format ? *format : defaultFormat);
    } catch (const Exception&) {
      return FontFamilyNotFound;
    }
    *boundingBox = text.empty() ? GpRectF{layoutRect->X, layoutRect->Y, 0, 0} : layout.bounds;
    // Every UTF-16 unit of the text is reported as fitted.
    if (codepointsFitted) *codepointsFitted = static_cast<INT>(text.size());
    if (linesFilled) *linesFilled = text.empty() ? 0 : static_cast<INT>(layout.lines.size());
    return Ok;
  });
}

// ---- images ----

Status GdipDrawImageRectRect(GpGraphics* graphics, const GpImage* image, REAL dstX, REAL dstY, REAL dstWidth,
                             REAL dstHeight, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, GpUnit sourceUnit,
                             const GpImageAttributes* attributes, void* callback, void*) {
  return Guarded([&]() -> Status {
    // Only source units after UnitDisplay, up to UnitMillimeter, are taken.
    if (!graphics || !image || sourceUnit <= UnitDisplay || sourceUnit > UnitMillimeter) return InvalidParameter;
    if (callback) return NotImplemented;
    // The source rectangle is brought to pixels at the picture's 96 dpi.
    const double toPixels = PixelsPerUnit(sourceUnit, 96);
    double dst[4] = {dstX, dstY, dstWidth, dstHeight};
    double src[4] = {srcX * toPixels, srcY * toPixels, srcWidth * toPixels, srcHeight * toPixels};
    // Coordinates that are not finite, a zero extent or an empty picture draw nothing.
    for (int i = 0; i < 4; ++i)
      if (!std::isfinite(dst[i]) || !std::isfinite(src[i])) return Ok;
    if (dst[2] == 0 || dst[3] == 0 || src[2] == 0 || src[3] == 0 || image->width == 0 || image->height == 0) return Ok;
    // A source rectangle of negative extent mirrors the picture.
    for (int axis = 0; axis < 2; ++axis) {
      // Flipping both rectangles keeps the source extent positive and moves the mirror to the
      // destination. Source x 10, width -4 becomes x 6, width 4, and destination x 0, width 8
      // becomes x 8, width -8. So kx is -2, source x 6 lands on 8, and x 10 lands on 0.
      if (src[2 + axis] < 0) {
        src[axis] += src[2 + axis];
        src[2 + axis] = -src[2 + axis];
        dst[axis] += dst[2 + axis];
        dst[2 + axis] = -dst[2 + axis];
      }
    }
    const double kx = dst[2] / src[2], ky = dst[3] / src[3];
    // The whole pixels the source rectangle touches, inside the picture.
    const double left = std::max(0.0, std::floor(src[0])), top = std::max(0.0, std::floor(src[1]));
    // A source x of 2.5 with width 3 touches columns 2 to 5, giving left 2 and right 6.
    const double right = std::min<double>(image->width, std::ceil(src[0] + src[2]));
    const double bottom = std::min<double>(image->height, std::ceil(src[1] + src[3]));
    if (!(right > left) || !(bottom > top)) return Ok;
    // imageToWorld maps source pixels onto the destination. The leading translation by (left, top)
    // makes pixel (0, 0) of the cut-out land where source pixel (left, top) does.
    const XFormD imageToWorld(kx, 0, 0, ky, dst[0] - src[0] * kx, dst[1] - src[1] * ky);
    const XFormD toDevice = XFormD(1, 0, 0, 1, left, top).Then(imageToWorld).Then(graphics->DeviceTransform());
    if (!Drawable(toDevice)) return Ok;

    const UINT x0 = static_cast<UINT>(left), y0 = static_cast<UINT>(top);
    const int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
    const bool adjust = attributes && attributes->hasColorMatrix;
    // whole means the cut-out is the entire picture.
    const bool whole =
        x0 == 0 && y0 == 0 && static_cast<UINT>(width) == image->width && static_cast<UINT>(height) == image->height;
    if (!graphics->PrepareToDraw()) return Ok;
    // A kept picture drawn whole and unchanged is first offered to the device as it is. Pixels are
    // made only when the device declines.
    if (image->Kept() && whole && !adjust && graphics->Device().KeptImage(*image, toDevice, graphics->Quality()))
      return Ok;
    // A kept picture the device cannot take as it is gets its pixels now.
    std::vector<std::uint32_t> made;
    const std::vector<std::uint32_t>* own = &image->pixels;
    if (image->Kept()) {
      // When the pixels cannot be made, nothing is drawn.
      if (!MakeKeptPixels(*image, made)) return Ok;
      own = &made;
    }
    // A pixel buffer whose size does not match width × height draws nothing, so the reads below
    // stay inside it.
    if (own->size() != static_cast<std::size_t>(image->width) * image->height) return Ok;
    // The whole picture as it is goes to the device from its own pixels: a
    // copy of a large picture would cost as much memory again.
    std::vector<std::uint32_t> pixels;
    // A copy is made only for a cut-out or a colour matrix.
    if (adjust || !whole) {
      pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          std::uint32_t p =
              (*own)[static_cast<std::size_t>(y0 + static_cast<UINT>(y)) * image->width + x0 + static_cast<UINT>(x)];
          const bool gray = RedOf(p) == GreenOf(p) && GreenOf(p) == BlueOf(p);
          // With ColorMatrixFlagsSkipGrays, pixels whose red, green and blue are equal keep their
          // colour.
          if (adjust && !(attributes->matrixFlags == ColorMatrixFlagsSkipGrays && gray))
            p = ApplyColorMatrix(attributes->colorMatrix, p);
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = p;
        }
    }
    // The device reads from the picture's own pixels when no copy was made. Both buffers live
    // until Image returns.
    DeviceImage device{width, height, pixels.empty() ? own->data() : pixels.data(), toDevice};
    graphics->Device().Image(device, graphics->Quality());
    return Ok;
  });
}

Status GdipDrawImageRectRectI(GpGraphics* graphics, const GpImage* image, INT dstX, INT dstY, INT dstWidth,
                              INT dstHeight, INT srcX, INT srcY, INT srcWidth, INT srcHeight, GpUnit sourceUnit,
                              const GpImageAttributes* attributes, void* callback, void* callbackData) {
  return GdipDrawImageRectRect(graphics, image, static_cast<REAL>(dstX), static_cast<REAL>(dstY),
                               static_cast<REAL>(dstWidth), static_cast<REAL>(dstHeight), static_cast<REAL>(srcX),
                               static_cast<REAL>(srcY), static_cast<REAL>(srcWidth), static_cast<REAL>(srcHeight),
                               sourceUnit, attributes, callback, callbackData);
}

Status GdipDrawImageRect(GpGraphics* graphics, const GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  if (!graphics || !image) return InvalidParameter;
  // The source rectangle is the whole picture, in pixels.
  return GdipDrawImageRectRect(graphics, image, x, y, width, height, 0, 0, static_cast<REAL>(image->width),
                               static_cast<REAL>(image->height), UnitPixel, nullptr, nullptr, nullptr);
}

}  // namespace qf
