/*
 * Each free function resolves its handle through LiveDC and forwards to the DeviceContext member
 * of the same role. Behaviour therefore lives in DeviceContext, and this header holds only three
 * things: the handle check, guards on pointer arguments that members take by value, and each
 * call's failure value. The detail templates give three shapes of that call: OnDC calls a member,
 * StateOf reads a DCState field, and CopyState writes a field through an out pointer. Text calls
 * wrap a WCHAR pointer and its count in a u16string_view, and blits resolve their source handle
 * the same way as the destination.
 */
#pragma once
// The drawing interface in the original platform's shape: handles and free
// functions. A handle that is not live (never made, or already deleted) makes
// a call fail the way the original does, instead of being followed.
#include <string_view>
#include <utility>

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

// The calls below on a DC handle all have one shape: what the live DC's own
// member gives, or, for a handle that is not live, the value the original
// platform's call gives for one (0, FALSE, CLR_INVALID, RGN_ERROR, null).
namespace detail {

// Declared but never defined for the general case. Only the two partial specialisations below, for
// non-const and const members of DeviceContext, have a type, so naming a member of any other class
// is a compile error here rather than a wrong return type.
template <class Member>
struct MemberResult;
template <class R, class... P>
struct MemberResult<R (DeviceContext::*)(P...)> {
  using type = R;
};
template <class R, class... P>
struct MemberResult<R (DeviceContext::*)(P...) const> {
  using type = R;
};
// The return type of the member named by the template argument. OnDC uses it for both its result
// and its failure parameter, so the failure value written at each call site is converted to that
// type and both arms of OnDC's conditional agree.
template <auto Member>
using ResultOf = typename MemberResult<decltype(Member)>::type;

// The same idea for data members of DCState: only a pointer to a DCState field has a type. StateOf
// and CopyState use that type for their failure value and their out pointer.
template <class Field>
struct FieldOfState;
template <class T>
struct FieldOfState<T DCState::*> {
  using type = T;
};
template <auto Field>
using FieldType = typename FieldOfState<decltype(Field)>::type;

// The member called on the live DC.
template <auto Member, class... Args>
ResultOf<Member> OnDC(HDC dc, ResultOf<Member> failed, Args&&... args) {
  // LiveDC is the only check made here. The remaining arguments are forwarded unchanged, null
  // pointers included, so whether a null `old` or out pointer is accepted is up to the member.
  DeviceContext* d = LiveDC(dc);
  return d ? (d->*Member)(std::forward<Args>(args)...) : failed;
}

// A field of the live DC's state.
template <auto Field>
FieldType<Field> StateOf(HDC dc, FieldType<Field> failed) {
  DeviceContext* d = LiveDC(dc);
  // Reads the field straight from State() without calling a member, so the getters below have no
  // side effects and return whatever the current state holds.
  return d ? d->State().*Field : failed;
}

// A field of the live DC's state copied to `out`.
template <auto Field>
BOOL CopyState(HDC dc, FieldType<Field>* out) {
  DeviceContext* d = LiveDC(dc);
  // Both the DC and `out` must be non-null. The comma expression stores the field and then yields
  // TRUE; on failure nothing is written to `out`.
  return d && out ? (*out = d->State().*Field, TRUE) : FALSE;
}

}  // namespace detail

// The getters' failure values follow the original platform call by call: 0 for modes, CLR_INVALID
// for colours, and all bits set for GetTextAlign.
inline int GetMapMode(HDC dc) { return detail::StateOf<&DCState::mapMode>(dc, 0); }
inline int GetGraphicsMode(HDC dc) { return detail::StateOf<&DCState::graphicsMode>(dc, 0); }
inline COLORREF GetTextColor(HDC dc) { return detail::StateOf<&DCState::textColor>(dc, CLR_INVALID); }
inline COLORREF GetBkColor(HDC dc) { return detail::StateOf<&DCState::bkColor>(dc, CLR_INVALID); }
inline int GetBkMode(HDC dc) { return detail::StateOf<&DCState::bkMode>(dc, 0); }
inline UINT GetTextAlign(HDC dc) { return detail::StateOf<&DCState::textAlign>(dc, 0xFFFFFFFF); }
inline int GetPolyFillMode(HDC dc) { return detail::StateOf<&DCState::polyFillMode>(dc, 0); }
inline int GetROP2(HDC dc) { return detail::StateOf<&DCState::rop2>(dc, 0); }
inline int GetStretchBltMode(HDC dc) { return detail::StateOf<&DCState::stretchMode>(dc, 0); }
inline int GetTextCharacterExtra(HDC dc) {
  // 0x80000000 cast to int is the most negative int. Both this getter and SetTextCharacterExtra
  // return it for a handle that is not live.
  return detail::StateOf<&DCState::charExtra>(dc, static_cast<int>(0x80000000));
}
// These return FALSE when `p` is null even on a live DC, because CopyState checks the out pointer
// itself.
inline BOOL GetWindowOrgEx(HDC dc, POINT* p) { return detail::CopyState<&DCState::windowOrg>(dc, p); }
inline BOOL GetViewportOrgEx(HDC dc, POINT* p) { return detail::CopyState<&DCState::viewportOrg>(dc, p); }
inline BOOL GetWindowExtEx(HDC dc, SIZE* s) { return detail::CopyState<&DCState::windowExt>(dc, s); }
inline BOOL GetViewportExtEx(HDC dc, SIZE* s) { return detail::CopyState<&DCState::viewportExt>(dc, s); }

// ---- drawing ----

inline int SaveDC(HDC dc) { return detail::OnDC<&DeviceContext::SaveDC>(dc, 0); }
inline BOOL RestoreDC(HDC dc, int saved) { return detail::OnDC<&DeviceContext::RestoreDC>(dc, FALSE, saved); }
inline int SetMapMode(HDC dc, int mode) { return detail::OnDC<&DeviceContext::SetMapMode>(dc, 0, mode); }
inline BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  return detail::OnDC<&DeviceContext::SetWindowOrgEx>(dc, FALSE, x, y, old);
}
inline BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
  return detail::OnDC<&DeviceContext::SetWindowExtEx>(dc, FALSE, x, y, old);
}
inline BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  return detail::OnDC<&DeviceContext::SetViewportOrgEx>(dc, FALSE, x, y, old);
}
inline BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
  return detail::OnDC<&DeviceContext::SetViewportExtEx>(dc, FALSE, x, y, old);
}
inline BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  return detail::OnDC<&DeviceContext::OffsetViewportOrgEx>(dc, FALSE, dx, dy, old);
}
inline BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) {
  return detail::OnDC<&DeviceContext::OffsetWindowOrgEx>(dc, FALSE, dx, dy, old);
}
// Numerators and denominators are passed straight to the member, which does all of the scaling
// arithmetic.
inline BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  return detail::OnDC<&DeviceContext::ScaleViewportExtEx>(dc, FALSE, xNum, xDenom, yNum, yDenom, old);
}
inline BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  return detail::OnDC<&DeviceContext::ScaleWindowExtEx>(dc, FALSE, xNum, xDenom, yNum, yDenom, old);
}
inline int SetGraphicsMode(HDC dc, int mode) { return detail::OnDC<&DeviceContext::SetGraphicsMode>(dc, 0, mode); }
// A null matrix fails before the DC is looked up. The member takes the XFORM by value, so the
// pointer must be dereferenced here.
inline BOOL SetWorldTransform(HDC dc, const XFORM* xform) {
  return xform ? detail::OnDC<&DeviceContext::SetWorldTransform>(dc, FALSE, *xform) : FALSE;
}
// Unlike SetWorldTransform, the pointer is passed on as is, null included, so the member decides
// whether `mode` needs a matrix at all.
inline BOOL ModifyWorldTransform(HDC dc, const XFORM* xform, DWORD mode) {
  return detail::OnDC<&DeviceContext::ModifyWorldTransform>(dc, FALSE, xform, mode);
}
inline COLORREF SetTextColor(HDC dc, COLORREF color) {
  return detail::OnDC<&DeviceContext::SetTextColor>(dc, CLR_INVALID, color);
}
inline COLORREF SetBkColor(HDC dc, COLORREF color) {
  return detail::OnDC<&DeviceContext::SetBkColor>(dc, CLR_INVALID, color);
}
inline int SetBkMode(HDC dc, int mode) { return detail::OnDC<&DeviceContext::SetBkMode>(dc, 0, mode); }
inline UINT SetTextAlign(HDC dc, UINT align) {
  return detail::OnDC<&DeviceContext::SetTextAlign>(dc, 0xFFFFFFFF, align);
}
inline int SetPolyFillMode(HDC dc, int mode) { return detail::OnDC<&DeviceContext::SetPolyFillMode>(dc, 0, mode); }
inline int SetROP2(HDC dc, int rop) { return detail::OnDC<&DeviceContext::SetROP2>(dc, 0, rop); }
inline int SetStretchBltMode(HDC dc, int mode) { return detail::OnDC<&DeviceContext::SetStretchBltMode>(dc, 0, mode); }
inline int SetTextCharacterExtra(HDC dc, int extra) {
  return detail::OnDC<&DeviceContext::SetTextCharacterExtra>(dc, static_cast<int>(0x80000000), extra);
}
inline BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old) {
  return detail::OnDC<&DeviceContext::SetBrushOrgEx>(dc, FALSE, x, y, old);
}
inline BOOL SetMiterLimit(HDC dc, FLOAT limit, FLOAT* old) {
  return detail::OnDC<&DeviceContext::SetMiterLimit>(dc, FALSE, limit, old);
}
inline int SetArcDirection(HDC dc, int direction) {
  return detail::OnDC<&DeviceContext::SetArcDirection>(dc, 0, direction);
}
inline COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  return detail::OnDC<&DeviceContext::SetDCBrushColor>(dc, CLR_INVALID, color);
}
inline COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  return detail::OnDC<&DeviceContext::SetDCPenColor>(dc, CLR_INVALID, color);
}
inline HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  return detail::OnDC<&DeviceContext::SelectObject>(dc, nullptr, object);
}
// The third argument is unnamed and dropped; only the palette handle reaches the member.
inline HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  return detail::OnDC<&DeviceContext::SelectPalette>(dc, nullptr, palette);
}
inline BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  return detail::OnDC<&DeviceContext::MoveToEx>(dc, FALSE, x, y, old);
}
// The clip calls all fail with RGN_ERROR when the handle is not live. Any other region result is
// the member's.
inline int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  return detail::OnDC<&DeviceContext::ExtSelectClipRgn>(dc, RGN_ERROR, region, mode);
}
// Built on ExtSelectClipRgn with RGN_COPY, so both calls share one path and one failure value.
inline int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }
inline int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return detail::OnDC<&DeviceContext::IntersectClipRect>(dc, RGN_ERROR, left, top, right, bottom);
}
inline int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return detail::OnDC<&DeviceContext::ExcludeClipRect>(dc, RGN_ERROR, left, top, right, bottom);
}
inline int OffsetClipRgn(HDC dc, int dx, int dy) {
  return detail::OnDC<&DeviceContext::OffsetClipRgn>(dc, RGN_ERROR, dx, dy);
}
inline int GetClipBox(HDC dc, RECT* rect) { return detail::OnDC<&DeviceContext::GetClipBox>(dc, RGN_ERROR, rect); }
// Fails with -1 rather than RGN_ERROR, because for this call 0 and 1 report whether the DC has a
// clip region.
inline int GetClipRgn(HDC dc, HRGN region) { return detail::OnDC<&DeviceContext::GetClipRgn>(dc, -1, region); }
inline int GetDeviceCaps(HDC dc, int index) { return detail::OnDC<&DeviceContext::GetDeviceCaps>(dc, 0, index); }
inline BOOL LineTo(HDC dc, int x, int y) { return detail::OnDC<&DeviceContext::LineTo>(dc, FALSE, x, y); }
inline BOOL Polyline(HDC dc, const POINT* points, int count) {
  return detail::OnDC<&DeviceContext::Polyline>(dc, FALSE, points, count);
}
// The DWORD counts of the original signatures are cast to int, the count type these members take.
// PolyPolyline, PolyBezier and PolyBezierTo do the same.
inline BOOL PolylineTo(HDC dc, const POINT* points, DWORD count) {
  return detail::OnDC<&DeviceContext::PolylineTo>(dc, FALSE, points, static_cast<int>(count));
}
inline BOOL Polygon(HDC dc, const POINT* points, int count) {
  return detail::OnDC<&DeviceContext::Polygon>(dc, FALSE, points, count);
}
inline BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons) {
  return detail::OnDC<&DeviceContext::PolyPolygon>(dc, FALSE, points, counts, polygons);
}
inline BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines) {
  return detail::OnDC<&DeviceContext::PolyPolyline>(dc, FALSE, points, counts, static_cast<int>(polylines));
}
inline BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
  return detail::OnDC<&DeviceContext::PolyBezier>(dc, FALSE, points, static_cast<int>(count));
}
inline BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count) {
  return detail::OnDC<&DeviceContext::PolyBezierTo>(dc, FALSE, points, static_cast<int>(count));
}
inline BOOL PolyDraw(HDC dc, const POINT* points, const BYTE* types, int count) {
  return detail::OnDC<&DeviceContext::PolyDraw>(dc, FALSE, points, types, count);
}
inline BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return detail::OnDC<&DeviceContext::Rectangle>(dc, FALSE, left, top, right, bottom);
}
inline BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  return detail::OnDC<&DeviceContext::RoundRect>(dc, FALSE, left, top, right, bottom, width, height);
}
inline BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return detail::OnDC<&DeviceContext::Ellipse>(dc, FALSE, left, top, right, bottom);
}
inline BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return detail::OnDC<&DeviceContext::Arc>(dc, FALSE, l, t, r, b, xs, ys, xe, ye);
}
inline BOOL ArcTo(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return detail::OnDC<&DeviceContext::ArcTo>(dc, FALSE, l, t, r, b, xs, ys, xe, ye);
}
inline BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return detail::OnDC<&DeviceContext::Chord>(dc, FALSE, l, t, r, b, xs, ys, xe, ye);
}
inline BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return detail::OnDC<&DeviceContext::Pie>(dc, FALSE, l, t, r, b, xs, ys, xe, ye);
}
inline BOOL AngleArc(HDC dc, int x, int y, DWORD radius, FLOAT start, FLOAT sweep) {
  return detail::OnDC<&DeviceContext::AngleArc>(dc, FALSE, x, y, radius, start, sweep);
}
// A null rectangle returns 0 without touching the DC, because the member takes the RECT by value.
// FrameRect and InvertRect guard the same way.
inline int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return rect ? detail::OnDC<&DeviceContext::FillRect>(dc, 0, *rect, brush) : 0;
}
inline int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return rect ? detail::OnDC<&DeviceContext::FrameRect>(dc, 0, *rect, brush) : 0;
}
inline BOOL InvertRect(HDC dc, const RECT* rect) {
  return rect ? detail::OnDC<&DeviceContext::InvertRect>(dc, FALSE, *rect) : FALSE;
}
inline BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  return detail::OnDC<&DeviceContext::FillRgn>(dc, FALSE, region, brush);
}
inline BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  return detail::OnDC<&DeviceContext::FrameRgn>(dc, FALSE, region, brush, width, height);
}
inline BOOL PaintRgn(HDC dc, HRGN region) { return detail::OnDC<&DeviceContext::PaintRgn>(dc, FALSE, region); }
inline BOOL InvertRgn(HDC dc, HRGN region) { return detail::OnDC<&DeviceContext::InvertRgn>(dc, FALSE, region); }
inline COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  return detail::OnDC<&DeviceContext::SetPixel>(dc, CLR_INVALID, x, y, color);
}
inline COLORREF GetPixel(HDC dc, int x, int y) { return detail::OnDC<&DeviceContext::GetPixel>(dc, CLR_INVALID, x, y); }
inline BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  return detail::OnDC<&DeviceContext::PatBlt>(dc, FALSE, x, y, width, height, rop);
}
inline int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                         const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  return detail::OnDC<&DeviceContext::StretchDIBits>(dc, 0, x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, bits,
                                                     info, usage, rop);
}
inline int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                             UINT scans, const void* bits, const BITMAPINFO* info, UINT usage) {
  return detail::OnDC<&DeviceContext::SetDIBitsToDevice>(dc, 0, x, y, width, height, xSrc, ySrc, startScan, scans, bits,
                                                         info, usage);
}
// `mesh` stays untyped through this layer, so its element type is settled together with `mode` by
// the member.
inline BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                         DWORD mode) {
  return detail::OnDC<&DeviceContext::GradientFill>(dc, FALSE, vertices, vertexCount, mesh, meshCount, mode);
}
inline BOOL GdiComment(HDC dc, UINT size, const BYTE* data) {
  return detail::OnDC<&DeviceContext::GdiComment>(dc, FALSE, size, data);
}
// The path calls take only the DC, so the only failure decided here is a handle that is not live.
// Any path-state result comes from the member.
inline BOOL BeginPath(HDC dc) { return detail::OnDC<&DeviceContext::BeginPath>(dc, FALSE); }
inline BOOL EndPath(HDC dc) { return detail::OnDC<&DeviceContext::EndPath>(dc, FALSE); }
inline BOOL CloseFigure(HDC dc) { return detail::OnDC<&DeviceContext::CloseFigure>(dc, FALSE); }
inline BOOL AbortPath(HDC dc) { return detail::OnDC<&DeviceContext::AbortPath>(dc, FALSE); }
inline BOOL FillPath(HDC dc) { return detail::OnDC<&DeviceContext::FillPath>(dc, FALSE); }
inline BOOL StrokePath(HDC dc) { return detail::OnDC<&DeviceContext::StrokePath>(dc, FALSE); }
inline BOOL StrokeAndFillPath(HDC dc) { return detail::OnDC<&DeviceContext::StrokeAndFillPath>(dc, FALSE); }
inline BOOL FlattenPath(HDC dc) { return detail::OnDC<&DeviceContext::FlattenPath>(dc, FALSE); }
inline BOOL WidenPath(HDC dc) { return detail::OnDC<&DeviceContext::WidenPath>(dc, FALSE); }
inline BOOL SelectClipPath(HDC dc, int mode) { return detail::OnDC<&DeviceContext::SelectClipPath>(dc, FALSE, mode); }
inline BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  return detail::OnDC<&DeviceContext::GetTextMetricsW>(dc, FALSE, metrics);
}
// The member's UINT result is passed through unchanged; 0 is the only failure value added here,
// for a handle that is not live.
inline UINT GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* metrics) {
  return detail::OnDC<&DeviceContext::GetOutlineTextMetricsW>(dc, 0, size, metrics);
}
// Advances of the characters first..last in logical units, into
// widths[0 .. last - first] (outline fonts: the two forms are the same).
inline BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) {
  // Example: first 65 and last 67 fill widths[0], widths[1] and widths[2]. No range or null check
  // is made here; both wide names end in DeviceContext::GetCharWidthW.
  return detail::OnDC<&DeviceContext::GetCharWidthW>(dc, FALSE, first, last, widths);
}
inline BOOL GetCharWidthW(HDC dc, UINT first, UINT last, INT* widths) {
  return GetCharWidth32W(dc, first, last, widths);
}
// The same for codes of the font's code page: a byte, or a lead byte and a
// trail byte as (lead << 8) | trail.
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths);
// Delegates to the 32-bit form, as the wide pair above does, so both byte-code names share
// GetCharWidth32A's handling of lead and trail bytes.
inline BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths) {
  return GetCharWidth32A(dc, first, last, widths);
}
inline int GetTextFaceW(HDC dc, int count, WCHAR* face) {
  return detail::OnDC<&DeviceContext::GetTextFaceW>(dc, 0, count, face);
}

inline BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                        const INT* dx) {
  // Count 0 with a null text pointer is accepted: it becomes an empty view over a literal, so
  // options, the rectangle and dx still reach the member. Any other count with null text fails.
  if (count && !text) return FALSE;
  return detail::OnDC<&DeviceContext::ExtTextOutW>(dc, FALSE, x, y, options, rect,
                                                   std::u16string_view(text ? text : u"", count), dx);
}
inline BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count) {
  // A negative count is clamped to 0 instead of failing, so TextOutW(dc, 0, 0, nullptr, -1)
  // reaches the member as an empty string with no options, rectangle or dx.
  return ExtTextOutW(dc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}
inline BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size) {
  // Unlike TextOutW, a negative count fails here rather than being clamped. Count 0 with null text
  // measures an empty string.
  if (count < 0 || (count && !text)) return FALSE;
  return detail::OnDC<&DeviceContext::GetTextExtentPoint32W>(
      dc, FALSE, std::u16string_view(text ? text : u"", static_cast<std::size_t>(count)), size);
}
// The byte-string forms: the bytes are read in the code page of the
// selected font's charset (DeviceContext::TextFromBytes).
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const INT* dx);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);

// A blit's source handle that is not live is no source (null).
inline BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
  // The source is resolved before the call, so a source that is not live arrives as null rather
  // than as a stale pointer. Only the destination handle decides the FALSE failure. StretchBlt,
  // AlphaBlend and TransparentBlt pass their source the same way.
  return detail::OnDC<&DeviceContext::BitBlt>(dc, FALSE, x, y, width, height, LiveDC(source), xSrc, ySrc, rop);
}
inline BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                       int heightSrc, DWORD rop) {
  return detail::OnDC<&DeviceContext::StretchBlt>(dc, FALSE, x, y, width, height, LiveDC(source), xSrc, ySrc, widthSrc,
                                                  heightSrc, rop);
}
inline BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                       int heightSrc, BLENDFUNCTION blend) {
  return detail::OnDC<&DeviceContext::AlphaBlend>(dc, FALSE, x, y, width, height, LiveDC(source), xSrc, ySrc, widthSrc,
                                                  heightSrc, blend);
}
inline BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                           int heightSrc, UINT transparent) {
  return detail::OnDC<&DeviceContext::TransparentBlt>(dc, FALSE, x, y, width, height, LiveDC(source), xSrc, ySrc,
                                                      widthSrc, heightSrc, transparent);
}

}  // namespace qf
