#pragma once
// The drawing interface in the original platform's shape: handles and free
// functions. A handle that is not live (never made, or already deleted) makes
// a call fail the way the original does, instead of being followed.
#include <string_view>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/GdiTypes.h"

namespace qf {

// ---- device contexts ----

// The DC if it is live, else null.
DeviceContext* LiveDC(HDC dc);
// Takes ownership of a DC made elsewhere (window DCs) and makes it a live handle.
HDC RegisterDC(std::unique_ptr<DeviceContext> dc);
// A memory DC with the 1x1 monochrome default bitmap selected.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// The screen DC for `window` = null (measuring, device capabilities; draws
// nothing); for a window, what the windowing layer made it (SetWindowDCSource).
HDC GetDC(void* window);
using WindowDCSource = HDC (*)(void* window);
void SetWindowDCSource(WindowDCSource source);
int ReleaseDC(void* window, HDC dc);
// A metafile DC; the reference DC is ignored (the reference device is the
// screen). `frame` in 0.01 mm; `description` may hold embedded NULs.
HDC CreateEnhMetaFileW(HDC reference, const char* fileName, const RECT* frame, std::u16string_view description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);
// A bitmap for the device: 32 bits per pixel (1 bit for a memory DC that still has its default bitmap).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Pixels of a bitmap as a DIB (1, 4, 8, 16, 24 or 32 bits; colour table filled for <= 8).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL GetCurrentPositionEx(HDC dc, POINT* point);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL GetWorldTransform(HDC dc, XFORM* xform);
UINT RealizePalette(HDC dc);
BOOL GdiFlush();

inline int GetMapMode(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().mapMode : 0;
}
inline int GetGraphicsMode(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().graphicsMode : 0;
}
inline COLORREF GetTextColor(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().textColor : CLR_INVALID;
}
inline COLORREF GetBkColor(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().bkColor : CLR_INVALID;
}
inline int GetBkMode(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().bkMode : 0;
}
inline UINT GetTextAlign(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().textAlign : 0xFFFFFFFF;
}
inline int GetPolyFillMode(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().polyFillMode : 0;
}
inline int GetROP2(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().rop2 : 0;
}
inline int GetStretchBltMode(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().stretchMode : 0;
}
inline int GetTextCharacterExtra(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->State().charExtra : 0x80000000;
}
inline BOOL GetWindowOrgEx(HDC dc, POINT* p) {
  DeviceContext* d = LiveDC(dc);
  return d && p ? (*p = d->State().windowOrg, TRUE) : FALSE;
}
inline BOOL GetViewportOrgEx(HDC dc, POINT* p) {
  DeviceContext* d = LiveDC(dc);
  return d && p ? (*p = d->State().viewportOrg, TRUE) : FALSE;
}
inline BOOL GetWindowExtEx(HDC dc, SIZE* s) {
  DeviceContext* d = LiveDC(dc);
  return d && s ? (*s = d->State().windowExt, TRUE) : FALSE;
}
inline BOOL GetViewportExtEx(HDC dc, SIZE* s) {
  DeviceContext* d = LiveDC(dc);
  return d && s ? (*s = d->State().viewportExt, TRUE) : FALSE;
}

// ---- drawing ----

inline int SaveDC(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->SaveDC();
}
inline BOOL RestoreDC(HDC dc, int saved) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->RestoreDC(saved);
}
inline int SetMapMode(HDC dc, int mode) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->SetMapMode(mode);
}
inline BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->SetWindowOrgEx(x, y, old);
}
inline BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->SetWindowExtEx(x, y, old);
}
inline BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->SetViewportOrgEx(x, y, old);
}
inline BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->SetViewportExtEx(x, y, old);
}
inline BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->OffsetViewportOrgEx(dx, dy, old);
}
inline BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->OffsetWindowOrgEx(dx, dy, old);
}
inline BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->ScaleViewportExtEx(xNum, xDenom, yNum, yDenom, old);
}
inline BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->ScaleWindowExtEx(xNum, xDenom, yNum, yDenom, old);
}
inline int SetGraphicsMode(HDC dc, int mode) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->SetGraphicsMode(mode);
}
inline BOOL SetWorldTransform(HDC dc, const XFORM* xform) {
  DeviceContext* d = LiveDC(dc);
  return !d || !xform ? FALSE : d->SetWorldTransform(*xform);
}
inline BOOL ModifyWorldTransform(HDC dc, const XFORM* xform, DWORD mode) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->ModifyWorldTransform(xform, mode);
}
inline COLORREF SetTextColor(HDC dc, COLORREF color) {
  DeviceContext* d = LiveDC(dc);
  return !d ? CLR_INVALID : d->SetTextColor(color);
}
inline COLORREF SetBkColor(HDC dc, COLORREF color) {
  DeviceContext* d = LiveDC(dc);
  return !d ? CLR_INVALID : d->SetBkColor(color);
}
inline int SetBkMode(HDC dc, int mode) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->SetBkMode(mode);
}
inline UINT SetTextAlign(HDC dc, UINT align) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0xFFFFFFFF : d->SetTextAlign(align);
}
inline int SetPolyFillMode(HDC dc, int mode) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->SetPolyFillMode(mode);
}
inline int SetROP2(HDC dc, int rop) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->SetROP2(rop);
}
inline int SetStretchBltMode(HDC dc, int mode) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->SetStretchBltMode(mode);
}
inline int SetTextCharacterExtra(HDC dc, int extra) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0x80000000 : d->SetTextCharacterExtra(extra);
}
inline BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->SetBrushOrgEx(x, y, old);
}
inline BOOL SetMiterLimit(HDC dc, FLOAT limit, FLOAT* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->SetMiterLimit(limit, old);
}
inline int SetArcDirection(HDC dc, int direction) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->SetArcDirection(direction);
}
inline COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  DeviceContext* d = LiveDC(dc);
  return !d ? CLR_INVALID : d->SetDCBrushColor(color);
}
inline COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  DeviceContext* d = LiveDC(dc);
  return !d ? CLR_INVALID : d->SetDCPenColor(color);
}
inline HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* d = LiveDC(dc);
  return !d ? nullptr : d->SelectObject(object);
}
inline HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  DeviceContext* d = LiveDC(dc);
  return !d ? nullptr : d->SelectPalette(palette);
}
inline BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->MoveToEx(x, y, old);
}
inline int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  DeviceContext* d = LiveDC(dc);
  return !d ? RGN_ERROR : d->ExtSelectClipRgn(region, mode);
}
inline int SelectClipRgn(HDC dc, HRGN region) {
  DeviceContext* d = LiveDC(dc);
  return !d ? RGN_ERROR : d->ExtSelectClipRgn(region, RGN_COPY);
}
inline int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* d = LiveDC(dc);
  return !d ? RGN_ERROR : d->IntersectClipRect(left, top, right, bottom);
}
inline int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* d = LiveDC(dc);
  return !d ? RGN_ERROR : d->ExcludeClipRect(left, top, right, bottom);
}
inline int OffsetClipRgn(HDC dc, int dx, int dy) {
  DeviceContext* d = LiveDC(dc);
  return !d ? RGN_ERROR : d->OffsetClipRgn(dx, dy);
}
inline int GetClipBox(HDC dc, RECT* rect) {
  DeviceContext* d = LiveDC(dc);
  return !d ? RGN_ERROR : d->GetClipBox(rect);
}
inline int GetClipRgn(HDC dc, HRGN region) {
  DeviceContext* d = LiveDC(dc);
  return !d ? -1 : d->GetClipRgn(region);
}
inline int GetDeviceCaps(HDC dc, int index) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->GetDeviceCaps(index);
}
inline BOOL LineTo(HDC dc, int x, int y) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->LineTo(x, y);
}
inline BOOL Polyline(HDC dc, const POINT* points, int count) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->Polyline(points, count);
}
inline BOOL PolylineTo(HDC dc, const POINT* points, DWORD count) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->PolylineTo(points, static_cast<int>(count));
}
inline BOOL Polygon(HDC dc, const POINT* points, int count) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->Polygon(points, count);
}
inline BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->PolyPolygon(points, counts, polygons);
}
inline BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->PolyPolyline(points, counts, static_cast<int>(polylines));
}
inline BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->PolyBezier(points, static_cast<int>(count));
}
inline BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->PolyBezierTo(points, static_cast<int>(count));
}
inline BOOL PolyDraw(HDC dc, const POINT* points, const BYTE* types, int count) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->PolyDraw(points, types, count);
}
inline BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->Rectangle(left, top, right, bottom);
}
inline BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->RoundRect(left, top, right, bottom, width, height);
}
inline BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->Ellipse(left, top, right, bottom);
}
inline BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->Arc(l, t, r, b, xs, ys, xe, ye);
}
inline BOOL ArcTo(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->ArcTo(l, t, r, b, xs, ys, xe, ye);
}
inline BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->Chord(l, t, r, b, xs, ys, xe, ye);
}
inline BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->Pie(l, t, r, b, xs, ys, xe, ye);
}
inline BOOL AngleArc(HDC dc, int x, int y, DWORD radius, FLOAT start, FLOAT sweep) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->AngleArc(x, y, radius, start, sweep);
}
inline int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* d = LiveDC(dc);
  return !d || !rect ? 0 : d->FillRect(*rect, brush);
}
inline int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* d = LiveDC(dc);
  return !d || !rect ? 0 : d->FrameRect(*rect, brush);
}
inline BOOL InvertRect(HDC dc, const RECT* rect) {
  DeviceContext* d = LiveDC(dc);
  return !d || !rect ? FALSE : d->InvertRect(*rect);
}
inline BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->FillRgn(region, brush);
}
inline BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->FrameRgn(region, brush, width, height);
}
inline BOOL PaintRgn(HDC dc, HRGN region) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->PaintRgn(region);
}
inline BOOL InvertRgn(HDC dc, HRGN region) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->InvertRgn(region);
}
inline COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  DeviceContext* d = LiveDC(dc);
  return !d ? CLR_INVALID : d->SetPixel(x, y, color);
}
inline COLORREF GetPixel(HDC dc, int x, int y) {
  DeviceContext* d = LiveDC(dc);
  return !d ? CLR_INVALID : d->GetPixel(x, y);
}
inline BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->PatBlt(x, y, width, height, rop);
}
inline int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                         const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->StretchDIBits(x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, bits, info, usage, rop);
}
inline int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                             UINT scans, const void* bits, const BITMAPINFO* info, UINT usage) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->SetDIBitsToDevice(x, y, width, height, xSrc, ySrc, startScan, scans, bits, info, usage);
}
inline BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                         DWORD mode) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->GradientFill(vertices, vertexCount, mesh, meshCount, mode);
}
inline BOOL GdiComment(HDC dc, UINT size, const BYTE* data) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->GdiComment(size, data);
}
inline BOOL BeginPath(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->BeginPath();
}
inline BOOL EndPath(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->EndPath();
}
inline BOOL CloseFigure(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->CloseFigure();
}
inline BOOL AbortPath(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->AbortPath();
}
inline BOOL FillPath(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->FillPath();
}
inline BOOL StrokePath(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->StrokePath();
}
inline BOOL StrokeAndFillPath(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->StrokeAndFillPath();
}
inline BOOL FlattenPath(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->FlattenPath();
}
inline BOOL WidenPath(HDC dc) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->WidenPath();
}
inline BOOL SelectClipPath(HDC dc, int mode) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->SelectClipPath(mode);
}
inline BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->GetTextMetricsW(metrics);
}
inline UINT GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* metrics) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->GetOutlineTextMetricsW(size, metrics);
}
// Advances of the characters first..last in logical units, into
// widths[0 .. last - first] (outline fonts: the two forms are the same).
inline BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) {
  DeviceContext* d = LiveDC(dc);
  return !d ? FALSE : d->GetCharWidthW(first, last, widths);
}
inline BOOL GetCharWidthW(HDC dc, UINT first, UINT last, INT* widths) {
  return GetCharWidth32W(dc, first, last, widths);
}
// The same for codes of the font's code page: a byte, or a lead byte and a
// trail byte as (lead << 8) | trail.
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths);
inline BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths) {
  return GetCharWidth32A(dc, first, last, widths);
}
inline int GetTextFaceW(HDC dc, int count, WCHAR* face) {
  DeviceContext* d = LiveDC(dc);
  return !d ? 0 : d->GetTextFaceW(count, face);
}

inline BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                        const INT* dx) {
  DeviceContext* d = LiveDC(dc);
  if (!d || (count && !text)) return FALSE;
  return d->ExtTextOutW(x, y, options, rect, std::u16string_view(text ? text : u"", count), dx);
}
inline BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count) {
  return ExtTextOutW(dc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}
inline BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size) {
  DeviceContext* d = LiveDC(dc);
  if (!d || count < 0 || (count && !text)) return FALSE;
  return d->GetTextExtentPoint32W(std::u16string_view(text ? text : u"", static_cast<std::size_t>(count)), size);
}
// The byte-string forms: the bytes are read in the code page of the
// selected font's charset (DeviceContext::TextFromBytes).
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const INT* dx);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);

inline BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->BitBlt(x, y, width, height, LiveDC(source), xSrc, ySrc, rop) : FALSE;
}
inline BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                       int heightSrc, DWORD rop) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->StretchBlt(x, y, width, height, LiveDC(source), xSrc, ySrc, widthSrc, heightSrc, rop) : FALSE;
}
inline BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                       int heightSrc, BLENDFUNCTION blend) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->AlphaBlend(x, y, width, height, LiveDC(source), xSrc, ySrc, widthSrc, heightSrc, blend) : FALSE;
}
inline BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                           int heightSrc, UINT transparent) {
  DeviceContext* d = LiveDC(dc);
  return d ? d->TransparentBlt(x, y, width, height, LiveDC(source), xSrc, ySrc, widthSrc, heightSrc, transparent)
           : FALSE;
}

}  // namespace qf
