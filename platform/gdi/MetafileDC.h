#pragma once
// The metafile device context: every call made on it is written as the EMF
// record the format defines for it. Objects are written when they are first
// selected (their creation record, with the lowest free object index) and
// their EMR_DELETEOBJECT when they end. Bounds are kept in device pixels;
// the frame is the caller's (0.01 mm) or, without one, the bounds'.
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EnhMetaFile.h"

namespace qf {

// Takes finished records of a recording that is not held: whole records in
// file order, the header excepted.
using MetafileRecordSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

class MetafileDC : public DeviceContext, private GdiObjectListener {
 public:
  MetafileDC(const RECT* frame, std::u16string_view description);
  ~MetafileDC() override;

  DWORD ObjectType() const override { return OBJ_ENHMETADC; }
  // Finishes the recording (EOF, header) and hands out the metafile.
  std::unique_ptr<EnhMetaFile> Close();
  std::size_t RecordedBytes() const { return data_.size(); }
  // From now on every finished record goes to `sink` and is not kept: a
  // large recording is never held whole. Close then gives the header alone,
  // which counts all the records; it goes before what the sink took.
  void StreamRecords(MetafileRecordSink sink);
  // From now on a region selected with RGN_COPY is written as a reset and an
  // intersection with the region: the same clip, in the form every reader
  // takes, for metafiles that leave the program (LibreOffice reads any
  // RGN_COPY record as a reset and leaves its region unused).
  void WriteClipsAsIntersections() { clipsAsIntersections_ = true; }

  int SaveDC() override;
  BOOL RestoreDC(int saved) override;
  int SetMapMode(int mode) override;
  BOOL SetWindowOrgEx(int x, int y, POINT* old) override;
  BOOL SetWindowExtEx(int x, int y, SIZE* old) override;
  BOOL SetViewportOrgEx(int x, int y, POINT* old) override;
  BOOL SetViewportExtEx(int x, int y, SIZE* old) override;
  BOOL ScaleViewportExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old) override;
  BOOL ScaleWindowExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old) override;
  BOOL SetWorldTransform(const XFORM& xform) override;
  BOOL ModifyWorldTransform(const XFORM* xform, DWORD mode) override;
  COLORREF SetTextColor(COLORREF color) override;
  COLORREF SetBkColor(COLORREF color) override;
  int SetBkMode(int mode) override;
  UINT SetTextAlign(UINT align) override;
  int SetPolyFillMode(int mode) override;
  int SetROP2(int rop) override;
  int SetStretchBltMode(int mode) override;
  BOOL SetBrushOrgEx(int x, int y, POINT* old) override;
  BOOL SetMiterLimit(FLOAT limit, FLOAT* old) override;
  int SetArcDirection(int direction) override;
  HGDIOBJ SelectObject(HGDIOBJ object) override;
  BOOL MoveToEx(int x, int y, POINT* old) override;
  int ExtSelectClipRgn(HRGN region, int mode) override;
  int IntersectClipRect(int left, int top, int right, int bottom) override;
  int ExcludeClipRect(int left, int top, int right, int bottom) override;
  int OffsetClipRgn(int dx, int dy) override;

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
  BOOL ExtTextOutW(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx) override;
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
  BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, DWORD rop) override;
  BOOL StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, DWORD rop) override;
  int StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                    const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) override;
  int SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan, UINT scans,
                        const void* bits, const BITMAPINFO* info, UINT usage) override;
  // Records a StretchDIBits of the whole DIB `info` describes (its header,
  // then the colour table of a 1- or 8-bit DIB; or a BI_JPEG header) and
  // gives the room of its bits for the caller to write, valid until the next
  // record: a large picture is made once, in its record. Null when refused.
  std::uint8_t* StretchDIBitsInPlace(int x, int y, int width, int height, const BITMAPINFO& info, DWORD rop);
  BOOL AlphaBlend(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, BLENDFUNCTION blend) override;
  BOOL TransparentBlt(int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc, int widthSrc,
                      int heightSrc, UINT transparent) override;
  BOOL GradientFill(const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                    DWORD mode) override;
  BOOL GdiComment(UINT size, const BYTE* data) override;

  BOOL BeginPath() override;
  BOOL EndPath() override;
  BOOL CloseFigure() override;
  BOOL AbortPath() override;
  BOOL FillPath() override;
  BOOL StrokePath() override;
  BOOL StrokeAndFillPath() override;
  BOOL FlattenPath() override;
  BOOL WidenPath() override;
  BOOL SelectClipPath(int mode) override;

 private:
  void OnGdiObjectDestroyed(GdiObject* object) override;

  // memcpy that also takes an empty source (whose pointer may be null).
  static void CopyIn(void* to, const void* from, std::size_t size) {
    if (size) std::memcpy(to, from, size);
  }
  // Appends a record of `size` bytes (a multiple of 4, zero-filled) and returns it.
  std::uint8_t* Append(DWORD type, std::size_t size);
  template <class T>
  T* AppendFixed(DWORD type, std::size_t extra = 0) {
    return reinterpret_cast<T*>(Append(type, sizeof(T) + extra));
  }
  void RecordDword(DWORD type, DWORD value);
  void RecordPoint(DWORD type, LONG x, LONG y);
  void RecordRect(DWORD type, const RECT& rect);
  void RecordBare(DWORD type);

  // Object indexes.
  DWORD HandleFor(GdiObject* object);  // writes the creation record when needed
  void WriteCreation(GdiObject* object, DWORD index);

  // Bounds in device pixels, inclusive.
  RECT DeviceBounds(const POINT* points, std::size_t count, bool withPen) const;
  RECT DeviceBoundsOfRect(int left, int top, int right, int bottom, bool withPen) const;
  RECT BlitBounds(int x, int y, int width, int height) const;
  // The advances an EMR_EXTTEXTOUTW stores: the caller's, else the font's
  // (every second one with ETO_PDY, whose others are vertical).
  std::vector<INT> TextAdvances(std::u16string_view text, UINT options, const INT* dx);
  // The device bounds of a text of `width` logical units at `reference`,
  // with the opaque rectangle when the options fill it.
  RECT TextBounds(POINT reference, long long width, bool empty, UINT options, const RECT* rect);
  void AddBounds(const RECT& bounds);
  void SetBoundsField(std::uint8_t* record, const RECT& bounds);

  bool PointsFit16(const POINT* points, std::size_t count) const;
  void RecordPoly(DWORD type16, DWORD type32, const POINT* points, int count);
  void RecordPolyPoly(DWORD type16, DWORD type32, const POINT* points, const DWORD* counts, int polys);
  void RecordArcLike(DWORD type, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  void RecordRegion(DWORD type, const Region& region, DWORD ihBrush, const SIZE* stroke);
  BOOL RecordBitmapBlt(DWORD type, int x, int y, int width, int height, DeviceContext* source, int xSrc, int ySrc,
                       int widthSrc, int heightSrc, DWORD rop, int targetBpp);
  // Returns the room of the record's bits (left zero when `bits` is null and `reserveBits` set).
  std::uint8_t* RecordDibRecord(DWORD type, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc,
                                int heightSrc, const void* bits, const BITMAPINFO* info, DWORD rop, UINT startScan,
                                UINT scans, bool reserveBits = false);

  // Hands the finished records after the header to the sink.
  void FlushFinished();

  ByteBuffer data_;
  MetafileRecordSink sink_;
  std::size_t headerBytes_ = 0;
  std::uint64_t streamedBytes_ = 0;
  DWORD records_ = 0;
  RECT bounds_{0, 0, -1, -1};
  bool hasBounds_ = false;
  RECT pathBounds_{0, 0, -1, -1};
  bool hasPathBounds_ = false;
  bool hasFrame_ = false;
  RECT frame_{};
  std::u16string description_;
  std::unordered_map<const GdiObject*, DWORD> handles_;
  std::vector<const GdiObject*> slots_{nullptr};  // slot 0 is the metafile itself
  bool closed_ = false;
  bool clipsAsIntersections_ = false;
};

}  // namespace qf
