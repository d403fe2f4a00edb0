// The raster DC's pixel operations: raster operations, blits, fills of
// rectangles and regions, alpha blending and gradients.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/RasterDC.h"
#include "platform/gdi/RasterDrawing.h"

namespace qf {

// Combines a pen or brush word with a destination word by the ROP2 code, bit by bit over all 32
// bits, so the negating cases also flip the top byte. Any code not listed, R2_COPYPEN included,
// returns the pen word unchanged.
std::uint32_t ApplyRop2(int rop2, std::uint32_t p, std::uint32_t d) {
  switch (rop2) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d);
    case R2_MASKNOTPEN: return ~p & d;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPENNOT: return p & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return p ^ d;
    case R2_NOTMASKPEN: return ~(p & d);
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return ~p | d;
    case R2_MERGEPENNOT: return p | ~d;
    case R2_MERGEPEN: return p | d;
    case R2_WHITE: return 0xFFFFFFFF;
    default: return p;  // R2_COPYPEN
  }
}

// Works out any ROP3 from its truth table, after a fast path for the four commonest codes.
// Example, SRCINVERT (0x00660046): the table byte 0x66 sets bits 1, 2, 5 and 6, whose terms OR
// together to s ^ d.
std::uint32_t ApplyRop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // The high byte of the code is the truth table: bit (P << 2 | S << 1 | D) is the result.
  switch (rop) {
    case SRCCOPY: return s;
    case PATCOPY: return p;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFFFF;
    default: break;
  }
  // Only the table byte counts; the low word of the code is ignored.
  unsigned table = (rop >> 16) & 0xFF;
  std::uint32_t result = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((table >> i) & 1)) continue;
    // Each set bit i adds the minterm of the bits where P, S and D equal the three bits of i, so
    // the OR over all set bits is the whole function.
    std::uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    result |= term;
  }
  return result;
}

namespace {

// Tests whether the table byte changes when only S changes: it compares each entry with S = 0
// (mask 0x33) to the one two places higher, which has S = 1. SRCCOPY's 0xCC gives 0x33 (uses
// source); PATCOPY's 0xF0 gives 0. RopUsesPattern does the same for P, four places apart.
bool RopUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
bool RopUsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

struct DeviceRect {
  int l, t, r, b;
};

// Orders the corners so that l <= r and t <= b before RoundCoord, so a rectangle given with
// negative sizes covers the same pixels as its positive twin.
DeviceRect Normalised(DPoint a, DPoint b) {
  return {RoundCoord(std::min(a.x, b.x)), RoundCoord(std::min(a.y, b.y)), RoundCoord(std::max(a.x, b.x)),
          RoundCoord(std::max(a.y, b.y))};
}

}  // namespace

// Each destination pixel inside the rectangle and the clip is mapped back to one source pixel by
// integer scaling, combined with the brush pattern and the destination by the ROP3, and written
// back opaque. PatBlt, StretchBlt, BitBlt and StretchDIBits all end here.
BOOL RasterDC::BlitDib(const Dib& source, double dx, double dy, double dw, double dh, int sx, int sy, int sw, int sh,
                       DWORD rop, COLORREF sourceBk) {
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  DeviceRect dest = Normalised({dx, dy}, {dx + dw, dy + dh});
  // Sizes and source positions come from files: 64-bit arithmetic throughout.
  const long long destW = static_cast<long long>(dest.r) - dest.l, destH = static_cast<long long>(dest.b) - dest.t;
  // An empty destination draws nothing but still succeeds.
  if (destW <= 0 || destH <= 0) return TRUE;
  // Without a source (PatBlt passes an empty Dib with zero sizes), S is 0 for every pixel, even
  // when the ROP reads it.
  bool useSource = RopUsesSource(rop) && !source.Empty() && sw && sh;
  // The image is flipped on an axis when exactly one of the destination and source extents is
  // negative; dw = -10 with sw = 10 mirrors it, dw = -10 with sw = -10 does not.
  bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
  const long long srcW = std::llabs(sw), srcH = std::llabs(sh);
  long long sourceX = sx, sourceY = sy;
  // A negative source width makes sx the right edge: sx = 20 with sw = -5 reads columns 15 to 19.
  if (sw < 0) sourceX -= srcW;
  if (sh < 0) sourceY -= srcH;
  Paint pattern = BrushPaint(state_.brush.get());
  bool usePattern = RopUsesPattern(rop);
  bool destMono = bitmap_ && bitmap_->dib.BitsPerPixel() == 1;
  bool sourceMono = source.BitsPerPixel() == 1;
  // A monochrome source bit of 0 takes the text colour and a 1 takes the background colour.
  std::uint32_t monoZero = ColorToPixel(state_.textColor), monoOne = ColorToPixel(state_.bkColor);
  // Going to a monochrome destination, colour source pixels equal to the source DC's background
  // become white and all others black.
  std::uint32_t sourceBkPixel = ColorToPixel(sourceBk) & 0xFFFFFF;
  // Only what the clip lets through is visited.
  const RECT drawable = drawing.DrawableBounds();
  // Rows and columns are first cut to the drawable bounds, so large rectangles cost only their
  // visible part.
  for (int y = std::max<int>(dest.t, drawable.top); y < std::min<int>(dest.b, drawable.bottom); ++y) {
    std::uint32_t* row = drawing.Row(y);
    int v = 0;
    if (useSource) {
      long long iy = mirrorY ? static_cast<long long>(dest.b) - 1 - y : static_cast<long long>(y) - dest.t;
      // Nearest-lower sampling: with destH = 4 and srcH = 2, destination rows 0 and 1 read source
      // row 0, and rows 2 and 3 read row 1.
      long long sourceRow = sourceY + (iy * srcH) / destH;
      // Source rows outside the bitmap leave the destination row untouched, pattern included;
      // columns do the same below.
      if (sourceRow < 0 || sourceRow >= source.Height()) continue;
      v = static_cast<int>(sourceRow);
    }
    for (int x = std::max<int>(dest.l, drawable.left); x < std::min<int>(dest.r, drawable.right); ++x) {
      if (!drawing.InClip(x, y)) continue;
      std::uint32_t s = 0;
      if (useSource) {
        long long ix = mirrorX ? static_cast<long long>(dest.r) - 1 - x : static_cast<long long>(x) - dest.l;
        long long column = sourceX + (ix * srcW) / destW;
        if (column < 0 || column >= source.Width()) continue;
        int u = static_cast<int>(column);
        if (sourceMono) {
          // Bits are packed most significant first, so pixel u is bit 7 - u % 8 of byte u / 8.
          bool one = (source.Row(v)[u >> 3] >> (7 - (u & 7))) & 1;
          // A monochrome source takes the colours of the destination DC, unless the destination is monochrome too.
          s = destMono ? (source.GetRgb(u, v)) : (one ? monoOne : monoZero);
        } else {
          s = source.GetRgb(u, v);
          if (destMono) s = s == sourceBkPixel ? 0xFFFFFF : 0;
        }
      }
      std::uint32_t p = 0;
      if (usePattern) {
        std::optional<std::uint32_t> at = pattern.At(x, y);
        // Where the pattern gives no value at this pixel, the destination word stands in for P.
        p = at ? *at : row[x];
      }
      // The ROP runs on the colour bits only; the top byte is always set opaque.
      row[x] = 0xFF000000u | (ApplyRop3(rop, p, s, row[x]) & 0xFFFFFF);
    }
  }
  drawing.MarkDirty();
  return TRUE;
}

// Maps the logical rectangle to device pixels and blits with no source, so only P and D feed the
// ROP.
BOOL RasterDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  XFormD m = LogicalToDevice();
  DPoint a = m.Apply(x, y), b = m.Apply(static_cast<double>(x) + width, static_cast<double>(y) + height);
  return BlitDib(Dib(), a.x, a.y, b.x - a.x, b.y - a.y, 0, 0, 0, 0, rop, state_.bkColor);
}

BOOL RasterDC::StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                          int heightSrc, DWORD rop) {
  // ROPs that never read the source go to PatBlt, so a null or bitmap-less source DC is accepted
  // for them.
  if (!RopUsesSource(rop)) return PatBlt(x, y, width, height, rop);
  BitmapObject* sourceBitmap = source ? source->Bitmap() : nullptr;
  if (!sourceBitmap) return FALSE;
  // A blit within one bitmap reads a copy of it.
  Dib copy;
  const Dib* pixels = &sourceBitmap->dib;
  // Reading the bitmap being written would let an overlapping blit, such as a scroll, read pixels
  // it has already changed.
  if (sourceBitmap == bitmap_.get()) {
    copy = sourceBitmap->dib;
    pixels = &copy;
  }
  XFormD m = LogicalToDevice(), sm = source->LogicalToDevice();
  DPoint a = m.Apply(x, y), b = m.Apply(static_cast<double>(x) + width, static_cast<double>(y) + height);
  DPoint sa = sm.Apply(xSrc, ySrc);
  DPoint sb = sm.Apply(static_cast<double>(xSrc) + widthSrc, static_cast<double>(ySrc) + heightSrc);
  // The source rectangle goes through the source DC's own mapping and is rounded to whole pixels;
  // the source DC's background colour drives colour-to-monochrome conversion.
  return BlitDib(*pixels, a.x, a.y, b.x - a.x, b.y - a.y, RoundCoord(sa.x), RoundCoord(sa.y), RoundCoord(sb.x - sa.x),
                 RoundCoord(sb.y - sa.y), rop, source->State().bkColor);
}

BOOL RasterDC::BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, DWORD rop) {
  // A plain blit is a stretch with equal source and destination sizes.
  return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

namespace {
// The caller's packed DIB, read with the sizes its header gives (the caller vouches for them).
bool LoadCallerDib(const BITMAPINFO* info, const void* bits, Dib& dib, LONG rowsOverride = 0) {
  // 40 bytes is the size of a BITMAPINFOHEADER; shorter headers are refused.
  if (!info || !bits || info->bmiHeader.biSize < 40) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Copies the header and its colour table into one buffer, so the height can be changed without
  // touching the caller's memory.
  std::vector<std::uint8_t> header(reinterpret_cast<const std::uint8_t*>(info),
                                   reinterpret_cast<const std::uint8_t*>(info) + h.biSize + DibTableBytes(h));
  LONG height = DibRows(h.biHeight);
  // With an override, the height field at offset 8 of the copy is replaced, keeping its sign so
  // that the row order stays the same.
  if (rowsOverride) {
    LONG signedRows = h.biHeight < 0 ? -rowsOverride : rowsOverride;
    std::memcpy(header.data() + 8, &signedRows, 4);
    height = rowsOverride;
  }
  // Only the bytes of `height` rows are read from the caller's bits.
  const std::size_t size = DibBitsBytes(h, static_cast<std::size_t>(height));
  return dib.LoadPacked(header.data(), header.size(), static_cast<const std::uint8_t*>(bits), size);
}
}  // namespace

int RasterDC::StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                            const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  // Palette-index colour tables are not handled; they return 0 lines.
  if (usage != DIB_RGB_COLORS) return 0;
  Dib dib;
  // The caller's bits are loaded only when the ROP reads the source; otherwise the blit works from
  // the pattern alone.
  if (RopUsesSource(rop) && !LoadCallerDib(info, bits, dib)) return 0;
  bool topDown = info && info->bmiHeader.biHeight < 0;
  // The source y of a bottom-up DIB counts from its bottom row.
  int top = topDown || dib.Empty() ? ySrc : ClampCoord(static_cast<long long>(dib.Height()) - ySrc - heightSrc);
  XFormD m = LogicalToDevice();
  DPoint a = m.Apply(x, y), b = m.Apply(static_cast<double>(x) + width, static_cast<double>(y) + height);
  if (!BlitDib(dib, a.x, a.y, b.x - a.x, b.y - a.y, xSrc, top, widthSrc, heightSrc, rop, state_.bkColor)) return 0;
  // Success reports the number of source rows asked for.
  return heightSrc;
}

int RasterDC::SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan, UINT scans,
                                const void* bits, const BITMAPINFO* info, UINT usage) {
  // Anything but RGB colours, a null header, no scans or more than 65535 scans returns 0.
  if (usage != DIB_RGB_COLORS || !info || scans == 0 || scans > 65535) return 0;
  Dib band;
  // Only the band of `scans` rows handed over is loaded, not the full image.
  if (!LoadCallerDib(info, bits, band, static_cast<LONG>(scans))) return 0;
  LONG fullHeight = std::abs(info->bmiHeader.biHeight);
  // Band row r is image row (fullHeight - startScan - scans + r) from the top; the
  // source rectangle's top is image row (fullHeight - ySrc - height).
  long long bandTop = static_cast<long long>(fullHeight) - startScan - scans;
  long long sourceTop = static_cast<long long>(fullHeight) - ySrc - static_cast<long long>(height);
  XFormD m = LogicalToDevice();
  // Example: fullHeight 100, startScan 0, scans 50, ySrc 0, height 100 give bandTop = 50 and
  // sourceTop = 0, so the band, the image's lower half, lands 50 rows below y.
  DPoint a = m.Apply(x, static_cast<double>(y + (bandTop - sourceTop)));
  // The band is always copied with SRCCOPY, and the call reports `scans` whatever the blit
  // returns.
  BlitDib(band, a.x, a.y, static_cast<double>(width), band.Height(), xSrc, 0, static_cast<int>(width), band.Height(),
          SRCCOPY, state_.bkColor);
  return static_cast<int>(scans);
}

// Blends the source rectangle over the destination, stretched by integer scaling.
BOOL RasterDC::AlphaBlend(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                          int heightSrc, BLENDFUNCTION blend) {
  BitmapObject* sourceBitmap = source ? source->Bitmap() : nullptr;
  // Negative sizes, a source rectangle reaching outside the source bitmap, and blending a bitmap
  // onto itself all fail; zero sizes succeed without drawing.
  if (!sourceBitmap || width < 0 || height < 0 || widthSrc < 0 || heightSrc < 0) return FALSE;
  const Dib& src = sourceBitmap->dib;
  if (xSrc < 0 || ySrc < 0 || static_cast<long long>(xSrc) + widthSrc > src.Width() ||
      static_cast<long long>(ySrc) + heightSrc > src.Height())
    return FALSE;
  if (sourceBitmap == bitmap_.get()) return FALSE;
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  XFormD m = LogicalToDevice();
  DeviceRect dest = Normalised(m.Apply(x, y), m.Apply(static_cast<double>(x) + width, static_cast<double>(y) + height));
  const long long destW = static_cast<long long>(dest.r) - dest.l, destH = static_cast<long long>(dest.b) - dest.t;
  if (destW <= 0 || destH <= 0 || !widthSrc || !heightSrc) return TRUE;
  unsigned constant = blend.SourceConstantAlpha;
  // Per-pixel alpha applies only to a 32-bit source with AC_SRC_ALPHA; any other case blends with
  // the constant alpha alone.
  bool perPixel = blend.AlphaFormat == AC_SRC_ALPHA && src.BitsPerPixel() == 32;
  for (int yy = std::max(dest.t, 0); yy < std::min(dest.b, drawing.Height()); ++yy) {
    // The bounds check above keeps u and v inside the source, since (yy - dest.t) < destH makes
    // the offset less than heightSrc.
    int v = ySrc + static_cast<int>((static_cast<long long>(yy) - dest.t) * heightSrc / destH);
    std::uint32_t* row = drawing.Row(yy);
    for (int xx = std::max(dest.l, 0); xx < std::min(dest.r, drawing.Width()); ++xx) {
      if (!drawing.InClip(xx, yy)) continue;
      int u = xSrc + static_cast<int>((static_cast<long long>(xx) - dest.l) * widthSrc / destW);
      // A 32-bit source keeps its own alpha byte; other depths read as fully opaque.
      std::uint32_t s = src.BitsPerPixel() == 32 ? reinterpret_cast<const std::uint32_t*>(src.Row(v))[u]
                                                 : (0xFF000000u | src.GetRgb(u, v));
      std::uint32_t d = row[xx];
      std::uint32_t out = 0;
      if (perPixel) {
        // Premultiplied source: d = s * c + d * (1 - a * c).
        unsigned a = ((s >> 24) * constant + 127) / 255;
        for (int shift = 0; shift < 24; shift += 8) {
          unsigned sc = (((s >> shift) & 0xFF) * constant + 127) / 255;
          unsigned dc = (d >> shift) & 0xFF;
          // The clamp catches sources whose channels exceed their alpha.
          unsigned value = std::min(255u, sc + (dc * (255 - a) + 127) / 255);
          out |= value << shift;
        }
      } else {
        for (int shift = 0; shift < 24; shift += 8) {
          unsigned sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
          // Example: constant 128 with source 255 and destination 0 gives (32640 + 127) / 255 =
          // 128.
          out |= ((sc * constant + dc * (255 - constant) + 127) / 255) << shift;
        }
      }
      row[xx] = 0xFF000000u | out;
    }
  }
  drawing.MarkDirty();
  return TRUE;
}

// Copies the stretched source but skips every source pixel whose colour equals the transparent
// key.
BOOL RasterDC::TransparentBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc,
                              int widthSrc, int heightSrc, UINT transparent) {
  BitmapObject* sourceBitmap = source ? source->Bitmap() : nullptr;
  // Every size must be positive, and a bitmap cannot be copied onto itself.
  if (!sourceBitmap || width <= 0 || height <= 0 || widthSrc <= 0 || heightSrc <= 0) return FALSE;
  const Dib& src = sourceBitmap->dib;
  if (sourceBitmap == bitmap_.get()) return FALSE;
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  XFormD m = LogicalToDevice();
  DeviceRect dest = Normalised(m.Apply(x, y), m.Apply(static_cast<double>(x) + width, static_cast<double>(y) + height));
  const long long destW = static_cast<long long>(dest.r) - dest.l, destH = static_cast<long long>(dest.b) - dest.t;
  if (destW <= 0 || destH <= 0) return TRUE;
  std::uint32_t key = ColorToPixel(transparent) & 0xFFFFFF;
  for (int yy = std::max(dest.t, 0); yy < std::min(dest.b, drawing.Height()); ++yy) {
    long long v = ySrc + (static_cast<long long>(yy) - dest.t) * heightSrc / destH;
    // Unlike AlphaBlend, source positions outside the bitmap are skipped pixel by pixel rather
    // than refused up front.
    if (v < 0 || v >= src.Height()) continue;
    std::uint32_t* row = drawing.Row(yy);
    for (int xx = std::max(dest.l, 0); xx < std::min(dest.r, drawing.Width()); ++xx) {
      long long u = xSrc + (static_cast<long long>(xx) - dest.l) * widthSrc / destW;
      if (u < 0 || u >= src.Width() || !drawing.InClip(xx, yy)) continue;
      std::uint32_t s = src.GetRgb(u, v);
      if (s != key) row[xx] = 0xFF000000u | s;
    }
  }
  drawing.MarkDirty();
  return TRUE;
}

// Fills each mesh element, triangles or rectangles, with colours interpolated between its
// vertices; the mode limit accepts only RECT_H, RECT_V and TRIANGLE.
BOOL RasterDC::GradientFill(const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                            DWORD mode) {
  if (!vertices || !mesh || mode > GRADIENT_FILL_TRIANGLE) return FALSE;
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return FALSE;
  XFormD m = LogicalToDevice();
  // TRIVERTEX channels are 16-bit; only their high byte is used, so 0xFF00 gives 255.
  auto channel = [](std::uint16_t v) { return static_cast<double>(v >> 8); };
  auto pack = [](double r, double g, double b) {
    // Each channel is rounded and clamped to 0..255 before packing with an opaque top byte.
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
  };
  const auto* indexes = static_cast<const DWORD*>(mesh);
  for (ULONG i = 0; i < meshCount; ++i) {
    if (mode == GRADIENT_FILL_TRIANGLE) {
      // A triangle element is three DWORD indexes, a rectangle element two; an index past
      // vertexCount stops the fill with FALSE, keeping the elements already drawn.
      DWORD ia = indexes[i * 3], ib = indexes[i * 3 + 1], ic = indexes[i * 3 + 2];
      if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) return FALSE;
      const TRIVERTEX* v[3] = {&vertices[ia], &vertices[ib], &vertices[ic]};
      DPoint p[3];
      for (int k = 0; k < 3; ++k) p[k] = m.Apply(v[k]->x, v[k]->y);
      // den is twice the triangle's signed area; a zero area means collinear vertices and nothing
      // to fill.
      double den = (p[1].y - p[2].y) * (p[0].x - p[2].x) + (p[2].x - p[1].x) * (p[0].y - p[2].y);
      if (den == 0) continue;
      int minX = std::max<int>(0, FloorCoord(std::min({p[0].x, p[1].x, p[2].x})));
      int maxX = std::min<int>(drawing.Width(), CeilCoord(std::max({p[0].x, p[1].x, p[2].x})));
      int minY = std::max<int>(0, FloorCoord(std::min({p[0].y, p[1].y, p[2].y})));
      int maxY = std::min<int>(drawing.Height(), CeilCoord(std::max({p[0].y, p[1].y, p[2].y})));
      for (int y = minY; y < maxY; ++y)
        for (int x = minX; x < maxX; ++x) {
          // Pixels are tested and coloured at their centres.
          double cx = x + 0.5, cy = y + 0.5;
          // Barycentric weights: a centre on vertex 0 gives w0 = 1 and that vertex's colour.
          // Dividing by den makes them independent of winding, and a pixel is inside when none is
          // negative, so centres on an edge are filled.
          double w0 = ((p[1].y - p[2].y) * (cx - p[2].x) + (p[2].x - p[1].x) * (cy - p[2].y)) / den;
          double w1 = ((p[2].y - p[0].y) * (cx - p[2].x) + (p[0].x - p[2].x) * (cy - p[2].y)) / den;
          double w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0 || !drawing.InClip(x, y)) continue;
          drawing.Row(y)[x] = pack(w0 * channel(v[0]->Red) + w1 * channel(v[1]->Red) + w2 * channel(v[2]->Red),
                                   w0 * channel(v[0]->Green) + w1 * channel(v[1]->Green) + w2 * channel(v[2]->Green),
                                   w0 * channel(v[0]->Blue) + w1 * channel(v[1]->Blue) + w2 * channel(v[2]->Blue));
        }
    } else {
      DWORD ia = indexes[i * 2], ib = indexes[i * 2 + 1];
      if (ia >= vertexCount || ib >= vertexCount) return FALSE;
      const TRIVERTEX& a = vertices[ia];
      const TRIVERTEX& b = vertices[ib];
      DeviceRect r = Normalised(m.Apply(a.x, a.y), m.Apply(b.x, b.y));
      bool horizontal = mode == GRADIENT_FILL_RECT_H;
      // The colours run from the first vertex's side to the second's.
      const TRIVERTEX& first = (horizontal ? a.x <= b.x : a.y <= b.y) ? a : b;
      const TRIVERTEX& last = &first == &a ? b : a;
      const double span = horizontal ? static_cast<double>(r.r) - r.l : static_cast<double>(r.b) - r.t;
      for (int y = std::max(r.t, 0); y < std::min(r.b, drawing.Height()); ++y)
        for (int x = std::max(r.l, 0); x < std::min(r.r, drawing.Width()); ++x) {
          if (!drawing.InClip(x, y)) continue;
          const double along = horizontal ? static_cast<double>(x) - r.l : static_cast<double>(y) - r.t;
          // t runs from 0 on the first column or row to 1 on the last: a span of 5 gives 0, 0.25,
          // 0.5, 0.75 and 1. A span of one pixel takes the first colour.
          double t = span > 1 ? along / (span - 1) : 0;
          drawing.Row(y)[x] = pack(channel(first.Red) + t * (channel(last.Red) - channel(first.Red)),
                                   channel(first.Green) + t * (channel(last.Green) - channel(first.Green)),
                                   channel(first.Blue) + t * (channel(last.Blue) - channel(first.Blue)));
        }
    }
  }
  drawing.MarkDirty();
  return TRUE;
}

// ---- rectangles, regions and pixels ----

void RasterDC::PaintRectsWithBrush(const std::vector<RECT>& deviceRects, BrushObject* brush, DWORD rop) {
  // The rectangles are merged into one region, plotted onto one coverage over its bounds and
  // composited once.
  RasterDrawing drawing(*this);
  if (!drawing.Ok() || deviceRects.empty()) return;
  Region all;
  // The union paints overlapping rectangles once, which matters for inversion, where a second pass
  // would undo the first.
  for (const RECT& r : deviceRects) all.Combine(Region(r), RGN_OR);
  RECT b = all.Bounds();
  auto coverage = drawing.NewCoverage(b.left, b.top, b.right, b.bottom);
  // Only the part of each rectangle on the coverage (cut to the surface) is visited.
  const int x0 = coverage->X0(), y0 = coverage->Y0();
  const int x1 = x0 + coverage->Width(), y1 = y0 + coverage->Height();
  for (const RECT& r : all.Rects())
    for (int y = std::max<int>(r.top, y0); y < std::min<int>(r.bottom, y1); ++y)
      for (int x = std::max<int>(r.left, x0); x < std::min<int>(r.right, x1); ++x) coverage->Plot(x, y);
  // DSTINVERT ignores the brush (callers pass null) and XORs white, flipping every colour bit.
  if (rop == DSTINVERT) {
    Paint white;
    white.kind = Paint::Kind::Solid;
    white.color = 0xFFFFFF;
    drawing.Composite(*coverage, white, R2_XORPEN);
    return;
  }
  // Every other rop value paints the brush with a plain copy.
  drawing.Composite(*coverage, BrushPaint(brush), R2_COPYPEN);
}

namespace {
RECT ToDeviceRect(const DeviceContext& dc, const RECT& r) {
  DeviceRect d = Normalised(dc.ToDevice(r.left, r.top), dc.ToDevice(r.right, r.bottom));
  return {d.l, d.t, d.r, d.b};
}
}  // namespace

// The rectangle's right and bottom edges are left out, because the plotting loops stop before
// r.right and r.bottom.
BOOL RasterDC::FillRect(const RECT& rect, HBRUSH handle) {
  BrushObject* brush = GdiCast<BrushObject>(handle);
  if (!brush) return FALSE;
  PaintRectsWithBrush({ToDeviceRect(*this, rect)}, brush, PATCOPY);
  return TRUE;
}

BOOL RasterDC::FrameRect(const RECT& rect, HBRUSH handle) {
  BrushObject* brush = GdiCast<BrushObject>(handle);
  if (!brush) return FALSE;
  RECT d = ToDeviceRect(*this, rect);
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  // Top, bottom, left and right strips one pixel wide; for the rectangle 0,0,4,3 these are rows 0
  // and 2 and columns 0 and 3. The corners overlap and the union merges them.
  PaintRectsWithBrush({{d.left, d.top, d.right, d.top + 1},
                       {d.left, d.bottom - 1, d.right, d.bottom},
                       {d.left, d.top, d.left + 1, d.bottom},
                       {d.right - 1, d.top, d.right, d.bottom}},
                      brush, PATCOPY);
  return TRUE;
}

BOOL RasterDC::InvertRect(const RECT& rect) {
  PaintRectsWithBrush({ToDeviceRect(*this, rect)}, nullptr, DSTINVERT);
  return TRUE;
}

BOOL RasterDC::FillRgn(HRGN handle, HBRUSH brushHandle) {
  RegionObject* region = GdiCast<RegionObject>(handle);
  BrushObject* brush = GdiCast<BrushObject>(brushHandle);
  if (!region || !brush) return FALSE;
  // The region's rectangles are used as they stand, without the logical-to-device mapping.
  PaintRectsWithBrush(region->region.Rects(), brush, PATCOPY);
  return TRUE;
}

// Fills with the brush selected into the DC.
BOOL RasterDC::PaintRgn(HRGN handle) { return FillRgn(handle, state_.brush.handle()); }

BOOL RasterDC::InvertRgn(HRGN handle) {
  RegionObject* region = GdiCast<RegionObject>(handle);
  if (!region) return FALSE;
  PaintRectsWithBrush(region->region.Rects(), nullptr, DSTINVERT);
  return TRUE;
}

// The frame is the region minus an inner part: each of its rectangles has strips width wide cut
// off its sides and height high cut off its top and bottom. A region 0,0,10,10 with width 2 and
// height 1 leaves inner 2,1,8,9, and the ring around it is painted.
BOOL RasterDC::FrameRgn(HRGN handle, HBRUSH brushHandle, int width, int height) {
  RegionObject* region = GdiCast<RegionObject>(handle);
  BrushObject* brush = GdiCast<BrushObject>(brushHandle);
  if (!region || !brush || width < 0 || height < 0) return FALSE;
  // The region minus the region shrunk by the frame size.
  Region inner = region->region;
  for (const RECT& r : region->region.Rects()) {
    // The sums are taken in 64 bits so r.left + w cannot overflow before ClampCoord.
    const long long w = width, h = height;
    inner.Subtract({r.left, r.top, ClampCoord(r.left + w), r.bottom});
    inner.Subtract({ClampCoord(r.right - w), r.top, r.right, r.bottom});
    inner.Subtract({r.left, r.top, r.right, ClampCoord(r.top + h)});
    inner.Subtract({r.left, ClampCoord(r.bottom - h), r.right, r.bottom});
  }
  Region frame = region->region;
  frame.Combine(inner, RGN_DIFF);
  PaintRectsWithBrush(frame.Rects(), brush, PATCOPY);
  return TRUE;
}

// The logical point is floored to the device pixel containing it; outside the clip nothing changes
// and CLR_INVALID is returned. Success returns the requested colour, not a nearest match.
COLORREF RasterDC::SetPixel(int x, int y, COLORREF color) {
  RasterDrawing drawing(*this);
  if (!drawing.Ok()) return CLR_INVALID;
  DPoint p = ToDevice(x, y);
  int px = FloorCoord(p.x), py = FloorCoord(p.y);
  if (!drawing.InClip(px, py)) return CLR_INVALID;
  drawing.Row(py)[px] = 0xFF000000u | ColorToPixel(color);
  drawing.MarkDirty();
  return color;
}

COLORREF RasterDC::GetPixel(int x, int y) const {
  if (!bitmap_) return CLR_INVALID;
  DPoint p = ToDevice(x, y);
  int px = FloorCoord(p.x), py = FloorCoord(p.y);
  const Dib& dib = bitmap_->dib;
  if (px < 0 || py < 0 || px >= dib.Width() || py >= dib.Height()) return CLR_INVALID;
  // Pixels outside the bitmap or outside the drawing clip read as CLR_INVALID.
  if (const auto& clip = DrawClip(); clip && !clip->Contains(px, py)) return CLR_INVALID;
  return PixelToColor(dib.GetRgb(px, py));
}

}  // namespace qf
