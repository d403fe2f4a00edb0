#pragma once
// A device context: the drawing state (selected objects, colours, modes,
// mapping, world transform, clip, current position) with SaveDC/RestoreDC,
// and the drawing calls. The base class keeps the state; the metafile DC
// records every call as EMF records and the raster DC draws on pixels.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Transform.h"

namespace qf {

struct DCState {
  GdiRef<PenObject> pen;
  GdiRef<BrushObject> brush;
  GdiRef<FontObject> font;
  GdiRef<PaletteObject> palette;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int polyFillMode = ALTERNATE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  int graphicsMode = GM_COMPATIBLE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  int charExtra = 0;
  FLOAT miterLimit = 10.0f;
  POINT windowOrg, viewportOrg;
  SIZE windowExt{1, 1}, viewportExt{1, 1};
  XFORM world;
  POINT position;              // logical
  POINT brushOrg;              // device
  std::optional<Region> clip;  // device units; none = the whole surface
};

// A figure of a path, in device units.
struct PathFigure {
  std::vector<DPoint> points;
  bool closed = false;
};

class DeviceContext {
 public:
  DeviceContext();
  virtual ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  virtual DWORD ObjectType() const { return OBJ_DC; }
  virtual int GetDeviceCaps(int index) const;
  const DCState& State() const { return state_; }

  // Mapping from logical to device units.
  XFormD PageTransform() const;
  XFormD LogicalToDevice() const;
  DPoint ToDevice(double x, double y) const { return LogicalToDevice().Apply(x, y); }
  DPoint ToDevice(const POINT& p) const { return ToDevice(p.x, p.y); }

  // State.
  virtual int SaveDC();
  virtual BOOL RestoreDC(int saved);
  virtual int SetMapMode(int mode);
  virtual BOOL SetWindowOrgEx(int x, int y, POINT* old);
  virtual BOOL SetWindowExtEx(int x, int y, SIZE* old);
  virtual BOOL SetViewportOrgEx(int x, int y, POINT* old);
  virtual BOOL SetViewportExtEx(int x, int y, SIZE* old);
  virtual BOOL ScaleViewportExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old);
  virtual BOOL ScaleWindowExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old);
  BOOL OffsetViewportOrgEx(int dx, int dy, POINT* old);
  BOOL OffsetWindowOrgEx(int dx, int dy, POINT* old);
  virtual int SetGraphicsMode(int mode);
  virtual BOOL SetWorldTransform(const XFORM& xform);
  virtual BOOL ModifyWorldTransform(const XFORM* xform, DWORD mode);
  virtual COLORREF SetTextColor(COLORREF color);
  virtual COLORREF SetBkColor(COLORREF color);
  virtual int SetBkMode(int mode);
  virtual UINT SetTextAlign(UINT align);
  virtual int SetPolyFillMode(int mode);
  virtual int SetROP2(int rop);
  virtual int SetStretchBltMode(int mode);
  virtual int SetTextCharacterExtra(int extra);
  virtual BOOL SetBrushOrgEx(int x, int y, POINT* old);
  virtual BOOL SetMiterLimit(FLOAT limit, FLOAT* old);
  virtual int SetArcDirection(int direction);
  virtual COLORREF SetDCBrushColor(COLORREF color);
  virtual COLORREF SetDCPenColor(COLORREF color);
  virtual HGDIOBJ SelectObject(HGDIOBJ object);
  virtual HPALETTE SelectPalette(HPALETTE palette);
  virtual BOOL MoveToEx(int x, int y, POINT* old);

  // Clip (regions are in device units, rectangles in logical units).
  virtual int ExtSelectClipRgn(HRGN region, int mode);
  virtual int IntersectClipRect(int left, int top, int right, int bottom);
  virtual int ExcludeClipRect(int left, int top, int right, int bottom);
  virtual int OffsetClipRgn(int dx, int dy);
  int GetClipBox(RECT* rect) const;  // logical units
  int GetClipRgn(HRGN region) const;

  // Drawing. The base class draws nothing and answers FALSE.
  virtual BOOL LineTo(int x, int y);
  virtual BOOL Polyline(const POINT* points, int count);
  virtual BOOL PolylineTo(const POINT* points, int count);
  virtual BOOL Polygon(const POINT* points, int count);
  virtual BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons);
  virtual BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
  virtual BOOL PolyBezier(const POINT* points, int count);
  virtual BOOL PolyBezierTo(const POINT* points, int count);
  virtual BOOL PolyDraw(const POINT* points, const BYTE* types, int count);
  virtual BOOL Rectangle(int left, int top, int right, int bottom);
  virtual BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
  virtual BOOL Ellipse(int left, int top, int right, int bottom);
  virtual BOOL Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  virtual BOOL ArcTo(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  virtual BOOL Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  virtual BOOL Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  virtual BOOL AngleArc(int x, int y, DWORD radius, FLOAT start, FLOAT sweep);
  virtual BOOL FillRect(const RECT& rect, HBRUSH brush);
  virtual BOOL FrameRect(const RECT& rect, HBRUSH brush);
  virtual BOOL InvertRect(const RECT& rect);
  virtual BOOL FillRgn(HRGN region, HBRUSH brush);
  virtual BOOL FrameRgn(HRGN region, HBRUSH brush, int width, int height);
  virtual BOOL PaintRgn(HRGN region);
  virtual BOOL InvertRgn(HRGN region);
  virtual COLORREF SetPixel(int x, int y, COLORREF color);
  virtual COLORREF GetPixel(int x, int y) const;
  virtual BOOL ExtTextOutW(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx);
  virtual BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  virtual BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, DWORD rop);
  virtual BOOL StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                          int heightSrc, DWORD rop);
  virtual int StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                            const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
  virtual int SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan, UINT scans,
                                const void* bits, const BITMAPINFO* info, UINT usage);
  // StretchDIBits of bits made on the spot: `make` writes all of them (the
  // rows of the packed DIB `info` describes, with no colour table: 24 or 32
  // bits) and tells whether it could. A device that keeps bits has them made
  // where it keeps them (a metafile, in its record), so a large picture is
  // made once and never copied. 0 when they could not be made.
  using DibBitsMaker = std::function<bool(std::uint8_t* bits)>;
  virtual int StretchMadeDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                                const BITMAPINFO& info, DWORD rop, const DibBitsMaker& make);
  virtual BOOL AlphaBlend(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                          int heightSrc, BLENDFUNCTION blend);
  virtual BOOL TransparentBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc,
                              int widthSrc, int heightSrc, UINT transparent);
  virtual BOOL GradientFill(const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                            DWORD mode);
  virtual BOOL GdiComment(UINT size, const BYTE* data);

  // Paths.
  virtual BOOL BeginPath();
  virtual BOOL EndPath();
  virtual BOOL CloseFigure();
  virtual BOOL AbortPath();
  virtual BOOL FillPath();
  virtual BOOL StrokePath();
  virtual BOOL StrokeAndFillPath();
  virtual BOOL FlattenPath();
  virtual BOOL WidenPath();
  virtual BOOL SelectClipPath(int mode);

  // Window DCs: where the DC's origin lies on the surface, and the part of
  // the surface the window may draw on (surface pixels), which every clip the
  // caller selects is further cut to. Memory DCs keep origin 0 and no limit.
  void SetDeviceOrigin(POINT origin) { deviceOrigin_ = origin; }
  POINT DeviceOrigin() const { return deviceOrigin_; }
  void SetSystemClip(std::optional<Region> clip) { systemClip_ = std::move(clip); }
  // The clip drawing obeys, in surface pixels (none: the whole surface).
  const std::optional<Region>& DrawClip() const;

  // The bitmap of a memory DC (null elsewhere).
  virtual BitmapObject* Bitmap() const { return nullptr; }

  // Text measuring through the font service (logical units).
  BOOL GetTextMetricsW(TEXTMETRICW* metrics) const;
  // Copies up to `size` bytes of the metrics; without a buffer, returns the
  // size they need. 0 on failure.
  UINT GetOutlineTextMetricsW(UINT size, OUTLINETEXTMETRICW* metrics) const;
  BOOL GetTextExtentPoint32W(std::u16string_view text, SIZE* size) const;
  // Advances, one per UTF-16 unit, with the character extra unless told not to.
  BOOL GetCharAdvances(std::u16string_view text, std::vector<int>& advances, bool withCharExtra = true) const;
  // Advances of the characters first..last (code points), without the
  // character extra, into widths[0 .. last - first].
  BOOL GetCharWidthW(UINT first, UINT last, INT* widths) const;
  BOOL GetTextFaceW(int count, WCHAR* face) const;
  // Bytes as the selected font reads them: through the code page of the
  // charset it was realised with (a symbol font's bytes are U+F000 + byte).
  std::u16string TextFromBytes(std::string_view bytes) const;

 protected:
  DCState state_;
  std::vector<DCState> saved_;
  // The path being built (device units) while a bracket is open.
  bool pathOpen_ = false;
  bool pathClosed_ = false;
  std::vector<PathFigure> path_;
  void PathMoveTo(DPoint p);
  void PathLineTo(DPoint p);
  void PathBezierTo(DPoint c1, DPoint c2, DPoint end);
  void PathAddPolygon(const POINT* points, int count, bool close);
  void ResetPath() {
    path_.clear();
    pathClosed_ = false;
  }

  // Font, brush and pen as currently selected (never null).
  const LOGFONTW& SelectedFont() const;
  // The selected font with its height in device pixels.
  LOGFONTW DeviceFont() const;
  // Device pixels per logical unit along the x and y axes.
  double DeviceScaleX() const;
  double DeviceScaleY() const;
  void ApplyIsotropic();
  BOOL ApplyWorld(const XFORM& xform);  // sets the world transform without recording
  void ClipToRegion(const Region& region, int mode);

 private:
  POINT deviceOrigin_;
  std::optional<Region> systemClip_;
  mutable std::optional<Region> drawClip_;
};

}  // namespace qf
