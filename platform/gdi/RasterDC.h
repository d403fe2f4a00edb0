#pragma once
// The raster device context: draws on the pixels of the bitmap selected into
// it (a memory DC) through cairo, with the pixel rules of the original
// platform where callers depend on them: rectangles and fills exclude their
// right and bottom edges, one-pixel lines exclude their end point, polygons
// fill the pixels whose centres are inside, and raster operations work on
// the pixel bits (ROP2 for pens and brushes, ROP3 for blits).
#include <cmath>
#include <functional>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RasterPaint.h"

namespace qf {

struct DRect {
  double l, t, r, b;
};
// Shapes reaching farther than this from the origin, in device pixels, are
// not drawn: it is the range of cairo's fixed-point coordinates, and beyond
// it curves take unbounded time to flatten. No surface is near that large.
constexpr double kMaxDeviceCoord = 1 << 23;
inline bool WithinDrawableRange(const DRect& r) {
  return std::fabs(r.l) <= kMaxDeviceCoord && std::fabs(r.t) <= kMaxDeviceCoord && std::fabs(r.r) <= kMaxDeviceCoord &&
         std::fabs(r.b) <= kMaxDeviceCoord;  // false for NaN
}
class RasterDrawing;

class RasterDC : public DeviceContext {
 public:
  RasterDC();
  ~RasterDC() override;

  DWORD ObjectType() const override { return OBJ_MEMDC; }
  int GetDeviceCaps(int index) const override;
  HGDIOBJ SelectObject(HGDIOBJ object) override;
  BitmapObject* Bitmap() const override { return bitmap_.get(); }

  BOOL LineTo(int x, int y) override;
  BOOL Polyline(const POINT* points, int count) override;
  BOOL PolylineTo(const POINT* points, int count) override;
  BOOL Polygon(const POINT* points, int count) override;
  BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons) override;
  BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines) override;
  BOOL PolyBezier(const POINT* points, int count) override;
  BOOL PolyBezierTo(const POINT* points, int count) override;
  BOOL PolyDraw(const POINT* points, const BYTE* types, int count) override;
  BOOL Rectangle(int left, int top, int right, int bottom) override;
  BOOL RoundRect(int left, int top, int right, int bottom, int width, int height) override;
  BOOL Ellipse(int left, int top, int right, int bottom) override;
  BOOL Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override;
  BOOL ArcTo(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override;
  BOOL Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override;
  BOOL Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override;
  BOOL AngleArc(int x, int y, DWORD radius, FLOAT start, FLOAT sweep) override;
  BOOL FillRect(const RECT& rect, HBRUSH brush) override;
  BOOL FrameRect(const RECT& rect, HBRUSH brush) override;
  BOOL InvertRect(const RECT& rect) override;
  BOOL FillRgn(HRGN region, HBRUSH brush) override;
  BOOL FrameRgn(HRGN region, HBRUSH brush, int width, int height) override;
  BOOL PaintRgn(HRGN region) override;
  BOOL InvertRgn(HRGN region) override;
  COLORREF SetPixel(int x, int y, COLORREF color) override;
  COLORREF GetPixel(int x, int y) const override;
  BOOL ExtTextOutW(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx) override;
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
  BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, DWORD rop) override;
  BOOL StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, DWORD rop) override;
  int StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                    const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) override;
  int SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan, UINT scans,
                        const void* bits, const BITMAPINFO* info, UINT usage) override;
  BOOL AlphaBlend(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, BLENDFUNCTION blend) override;
  BOOL TransparentBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                      int heightSrc, UINT transparent) override;
  BOOL GradientFill(const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                    DWORD mode) override;
  BOOL FillPath() override;
  BOOL StrokePath() override;
  BOOL StrokeAndFillPath() override;

  // A window DC draws on its top-level window's surface, which other window
  // DCs share: the one-DC-per-bitmap rule of SelectObject does not hold for it.
  void DrawOn(BitmapObject* surface);

  // Called after each drawing that may have changed pixels of the bitmap.
  // A window's DC notes it, so that drawing done outside a paint reaches the
  // screen at the next look for messages rather than when the DC goes.
  virtual void Drew() {}

  // Blits from a DIB (the common core of StretchDIBits, StretchBlt and BitBlt):
  // source rectangle of `source` onto the device rectangle, with a ROP3.
  BOOL BlitDib(const Dib& source, double dx, double dy, double dw, double dh, int sx, int sy, int sw, int sh, DWORD rop,
               COLORREF sourceBk);

 private:
  friend class RasterDrawing;

  Paint PenPaint() const;
  Paint BrushPaint(const BrushObject* brush) const;
  double PenDeviceWidth() const;
  bool ThinPen() const;
  std::vector<DPoint> ToDevicePoints(const POINT* points, int count) const;
  static DRect DeviceBoundsOf(const std::vector<DPoint>& points);
  // One-pixel lines with the original's pixel choice and styles; the end pixel of an open figure is left out.
  void StrokeThin(RasterDrawing& drawing, const std::vector<DPoint>& points, bool closed);
  // Fills or strokes a path built by `build` on a coverage context (device units, origin already applied).
  void FillPathWith(RasterDrawing& drawing, const std::function<void(cairo_t*)>& build, const DRect& bounds,
                    const Paint& paint, bool winding);
  void StrokePathWith(RasterDrawing& drawing, const std::function<void(cairo_t*)>& build, const DRect& bounds,
                      bool closedShape);
  // Text inside a path bracket: the glyphs' outlines join the path instead of
  // being drawn. `setUpText` moves a context into text space, `useFace` sets
  // one face's font; `placed` holds the glyphs of each face.
  void AddGlyphOutlinesToPath(const std::function<void(cairo_t*)>& setUpText,
                              const std::function<void(cairo_t*, std::size_t)>& useFace,
                              const std::vector<std::vector<cairo_glyph_t>>& placed);
  BOOL DrawRectShape(int left, int top, int right, int bottom, int kind, int cw, int ch);
  BOOL DrawArcShape(int kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  void PaintRectsWithBrush(const std::vector<RECT>& deviceRects, BrushObject* brush, DWORD rop);

  GdiRef<BitmapObject> bitmap_;
};

// The ROP3 of one pixel word: pattern, source and destination bits.
std::uint32_t ApplyRop3(DWORD rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);
// The ROP2 of a pen or brush colour onto a destination word.
std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dest);

}  // namespace qf
