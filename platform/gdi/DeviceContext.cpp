/*
 * The base device context. It keeps the drawing state (selected objects, mapping mode, window and
 * viewport, world transform, clip, colours and modes) in state_, which SaveDC pushes onto saved_
 * and RestoreDC pops back. Logical points reach the device through the world transform, then the
 * page transform, then the device origin. Paths and clip regions are kept in those device
 * coordinates. Drawing calls on this class fail without drawing. Text queries ask the
 * GdiTextService with the selected font scaled to device pixels, then convert the results back to
 * logical units.
 */
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/ScreenDevice.h"
#include "platform/gdi/TextService.h"
#include "platform/rtl/CodePages.h"

namespace qf {

// A new context starts with the stock black pen, white brush, system font and default palette,
// each held through a GdiRef.
DeviceContext::DeviceContext() {
  state_.pen = GdiRef<PenObject>(GdiCast<PenObject>(GetStockObject(BLACK_PEN)));
  state_.brush = GdiRef<BrushObject>(GdiCast<BrushObject>(GetStockObject(WHITE_BRUSH)));
  state_.font = GdiRef<FontObject>(GdiCast<FontObject>(GetStockObject(SYSTEM_FONT)));
  state_.palette = GdiRef<PaletteObject>(GdiCast<PaletteObject>(GetStockObject(DEFAULT_PALETTE)));
}

DeviceContext::~DeviceContext() = default;

int DeviceContext::GetDeviceCaps(int index) const { return ScreenDeviceCaps(index); }

// Example: window extent 1000×1000, viewport extent 500×-500 and window origin (100, 0) give sx
// 0.5, sy -0.5 and dx = 0 - 100 * 0.5 = -50. A zero window extent gives a scale of 1 instead of a
// division by zero.
XFormD DeviceContext::PageTransform() const {
  if (state_.mapMode == MM_TEXT) return {};
  const SIZE& we = state_.windowExt;
  const SIZE& ve = state_.viewportExt;
  double sx = we.cx ? static_cast<double>(ve.cx) / we.cx : 1.0;
  double sy = we.cy ? static_cast<double>(ve.cy) / we.cy : 1.0;
  return {sx, 0, 0, sy, state_.viewportOrg.x - state_.windowOrg.x * sx, state_.viewportOrg.y - state_.windowOrg.y * sy};
}

XFormD DeviceContext::LogicalToDevice() const {
  XFormD world(state_.world);
  XFormD page = PageTransform();
  // In MM_TEXT the page transform is the identity, so only the origins shift, in unscaled pixels:
  // viewport origin 10 and window origin 3 give dx 7.
  if (state_.mapMode == MM_TEXT) {
    page.dx = static_cast<double>(state_.viewportOrg.x) - state_.windowOrg.x;
    page.dy = static_cast<double>(state_.viewportOrg.y) - state_.windowOrg.y;
  }
  // The world transform applies first, then the page transform; the device origin, which places
  // the context on its surface, comes last.
  XFormD m = world.Then(page);
  m.dx += deviceOrigin_.x;
  m.dy += deviceOrigin_.y;
  return m;
}

// The system clip is intersected with the application clip. The result is rebuilt into drawClip_
// on every call, and the returned reference is reused by the next call.
const std::optional<Region>& DeviceContext::DrawClip() const {
  if (!systemClip_) return state_.clip;
  drawClip_ = *systemClip_;
  if (state_.clip) drawClip_->Combine(*state_.clip, RGN_AND);
  return drawClip_;
}

// Returns the new depth, so the first save is level 1.
int DeviceContext::SaveDC() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

BOOL DeviceContext::RestoreDC(int saved) {
  int count = static_cast<int>(saved_.size());
  // A negative argument counts back from the top: with three saved states, -1 means level 3 and -3
  // means level 1. Zero and out-of-range levels fail.
  int level = saved < 0 ? count + saved + 1 : saved;
  if (saved == 0 || level < 1 || level > count) return FALSE;
  state_ = saved_[static_cast<std::size_t>(level - 1)];
  // The chosen state and every state saved after it are dropped, so one call can pop several
  // levels.
  saved_.resize(static_cast<std::size_t>(level - 1));
  return TRUE;
}

int DeviceContext::SetMapMode(int mode) {
  // Modes outside MM_TEXT..MM_ANISOTROPIC return 0 and change nothing.
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = state_.mapMode;
  state_.mapMode = mode;
  // The metric modes map fixed logical units onto the device's size; y goes up.
  int horzRes = GetDeviceCaps(HORZRES), vertRes = GetDeviceCaps(VERTRES);
  int horzMM = GetDeviceCaps(HORZSIZE), vertMM = GetDeviceCaps(VERTSIZE);
  auto metric = [&](double unitsPerMM) {
    // The window extent is the device size in mm times the logical units per mm. On a 320 mm wide
    // device, MM_LOMETRIC gives 3200 units across HORZRES pixels. The negative viewport height
    // flips y.
    state_.windowExt = {RoundCoord(horzMM * unitsPerMM), RoundCoord(vertMM * unitsPerMM)};
    state_.viewportExt = {horzRes, -vertRes};
  };
  switch (mode) {
    case MM_TEXT: state_.windowExt = state_.viewportExt = {1, 1}; break;
    case MM_LOMETRIC: metric(10); break;
    case MM_HIMETRIC: metric(100); break;
    case MM_LOENGLISH: metric(100 / 25.4); break;
    case MM_HIENGLISH: metric(1000 / 25.4); break;
    case MM_TWIPS: metric(1440 / 25.4); break;
    case MM_ISOTROPIC:
      // Switching to MM_ISOTROPIC from a metric mode keeps that mode's extents and then makes them
      // isotropic. MM_ANISOTROPIC, which falls to the default case, keeps whatever extents the
      // previous mode left.
      if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC) {
        // Keeps the previous mode's scale, as the original platform does.
        if (old == MM_TEXT) state_.windowExt = state_.viewportExt = {1, 1};
      }
      ApplyIsotropic();
      break;
    default: break;
  }
  return old;
}

// Example: window 100×100 and viewport 400×-200 give sx 4 and sy 2, so the x viewport extent
// shrinks to 2 * 100 = 200. The viewport becomes 200×-200, and the sign on each axis is kept.
void DeviceContext::ApplyIsotropic() {
  if (state_.mapMode != MM_ISOTROPIC) return;
  SIZE& we = state_.windowExt;
  SIZE& ve = state_.viewportExt;
  // A zero extent would make a scale undefined, so the extents are left as they are.
  if (!we.cx || !we.cy || !ve.cx || !ve.cy) return;
  // One logical unit gets the same device length on both axes: the viewport
  // extent on the axis with the larger scale shrinks.
  double sx = std::fabs(static_cast<double>(ve.cx) / we.cx);
  double sy = std::fabs(static_cast<double>(ve.cy) / we.cy);
  if (sx > sy) {
    double cx = sy * we.cx;
    ve.cx = RoundCoord(ve.cx < 0 ? -std::fabs(cx) : std::fabs(cx));
  } else if (sy > sx) {
    double cy = sx * we.cy;
    ve.cy = RoundCoord(ve.cy < 0 ? -std::fabs(cy) : std::fabs(cy));
  }
}

BOOL DeviceContext::SetWindowOrgEx(int x, int y, POINT* old) {
  if (old) *old = state_.windowOrg;
  state_.windowOrg = {x, y};
  return TRUE;
}

BOOL DeviceContext::SetViewportOrgEx(int x, int y, POINT* old) {
  if (old) *old = state_.viewportOrg;
  state_.viewportOrg = {x, y};
  return TRUE;
}

BOOL DeviceContext::SetWindowExtEx(int x, int y, SIZE* old) {
  if (old) *old = state_.windowExt;
  // Outside the two scalable modes, the old extent is reported and the call succeeds without
  // changing anything.
  if (state_.mapMode != MM_ISOTROPIC && state_.mapMode != MM_ANISOTROPIC) return TRUE;
  // A zero extent is refused, and the stored extent stays as it was.
  if (x == 0 || y == 0) return FALSE;
  state_.windowExt = {x, y};
  ApplyIsotropic();
  return TRUE;
}

BOOL DeviceContext::SetViewportExtEx(int x, int y, SIZE* old) {
  if (old) *old = state_.viewportExt;
  if (state_.mapMode != MM_ISOTROPIC && state_.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  state_.viewportExt = {x, y};
  ApplyIsotropic();
  return TRUE;
}

namespace {
// Works in 64 bits, so the product cannot overflow, and the integer division truncates: extent 100
// scaled by 1/3 becomes 33. A zero denominator, a zero result or a result beyond 32 bits fails and
// leaves the extent unchanged.
BOOL ScaleExtent(SIZE& ext, int xNum, int xDenom, int yNum, int yDenom) {
  if (!xDenom || !yDenom) return FALSE;
  long long cx = static_cast<long long>(ext.cx) * xNum / xDenom;
  long long cy = static_cast<long long>(ext.cy) * yNum / yDenom;
  if (!cx || !cy || std::llabs(cx) > INT32_MAX || std::llabs(cy) > INT32_MAX) return FALSE;
  ext = {static_cast<LONG>(cx), static_cast<LONG>(cy)};
  return TRUE;
}
}  // namespace

BOOL DeviceContext::ScaleViewportExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  if (old) *old = state_.viewportExt;
  if (state_.mapMode != MM_ISOTROPIC && state_.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!ScaleExtent(state_.viewportExt, xNum, xDenom, yNum, yDenom)) return FALSE;
  ApplyIsotropic();
  return TRUE;
}

BOOL DeviceContext::ScaleWindowExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  if (old) *old = state_.windowExt;
  if (state_.mapMode != MM_ISOTROPIC && state_.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!ScaleExtent(state_.windowExt, xNum, xDenom, yNum, yDenom)) return FALSE;
  ApplyIsotropic();
  return TRUE;
}

BOOL DeviceContext::OffsetViewportOrgEx(int dx, int dy, POINT* old) {
  POINT o = state_.viewportOrg;
  // The 64-bit sum is clamped to the coordinate range instead of wrapping.
  return SetViewportOrgEx(ClampCoord(static_cast<long long>(o.x) + dx), ClampCoord(static_cast<long long>(o.y) + dy),
                          old);
}

BOOL DeviceContext::OffsetWindowOrgEx(int dx, int dy, POINT* old) {
  POINT o = state_.windowOrg;
  return SetWindowOrgEx(ClampCoord(static_cast<long long>(o.x) + dx), ClampCoord(static_cast<long long>(o.y) + dy),
                        old);
}

int DeviceContext::SetGraphicsMode(int mode) {
  // Like the other mode setters here, an unknown value returns 0 and leaves the state unchanged.
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
  int old = state_.graphicsMode;
  state_.graphicsMode = mode;
  return old;
}

BOOL DeviceContext::SetWorldTransform(const XFORM& xform) { return ApplyWorld(xform); }

BOOL DeviceContext::ApplyWorld(const XFORM& xform) {
  XFormD check(xform);
  // A singular or non-finite transform is refused, so LogicalToDevice stays invertible, which
  // GetClipBox needs.
  if (!std::isfinite(check.Determinant()) || check.Determinant() == 0) return FALSE;
  state_.world = xform;
  return TRUE;
}

BOOL DeviceContext::ModifyWorldTransform(const XFORM* xform, DWORD mode) {
  XFormD world(state_.world);
  switch (mode) {
    case MWT_IDENTITY: state_.world = XFORM{}; return TRUE;
    case MWT_LEFTMULTIPLY:
      if (!xform) return FALSE;
      // Left multiply means the given transform is applied first and the current world transform
      // after it; right multiply is the reverse.
      return ApplyWorld(XFormD(*xform).Then(world).ToXFORM());
    case MWT_RIGHTMULTIPLY:
      if (!xform) return FALSE;
      return ApplyWorld(world.Then(XFormD(*xform)).ToXFORM());
    case MWT_SET:
      if (!xform) return FALSE;
      return ApplyWorld(*xform);
    default: return FALSE;
  }
}

COLORREF DeviceContext::SetTextColor(COLORREF color) {
  COLORREF old = state_.textColor;
  state_.textColor = color;
  return old;
}

COLORREF DeviceContext::SetBkColor(COLORREF color) {
  COLORREF old = state_.bkColor;
  state_.bkColor = color;
  return old;
}

int DeviceContext::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  int old = state_.bkMode;
  state_.bkMode = mode;
  return old;
}

UINT DeviceContext::SetTextAlign(UINT align) {
  UINT old = state_.textAlign;
  state_.textAlign = align;
  return old;
}

int DeviceContext::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  int old = state_.polyFillMode;
  state_.polyFillMode = mode;
  return old;
}

int DeviceContext::SetROP2(int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  int old = state_.rop2;
  state_.rop2 = rop;
  return old;
}

int DeviceContext::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = state_.stretchMode;
  state_.stretchMode = mode;
  return old;
}

int DeviceContext::SetTextCharacterExtra(int extra) {
  int old = state_.charExtra;
  state_.charExtra = extra;
  // The extra spacing is added later, in GetCharAdvances, to each nonzero advance.
  return old;
}

BOOL DeviceContext::SetBrushOrgEx(int x, int y, POINT* old) {
  if (old) *old = state_.brushOrg;
  state_.brushOrg = {x, y};
  return TRUE;
}

BOOL DeviceContext::SetMiterLimit(FLOAT limit, FLOAT* old) {
  if (old) *old = state_.miterLimit;
  // Written as !(limit >= 1) so that NaN is refused as well as values below 1.
  if (!(limit >= 1.0f)) return FALSE;
  state_.miterLimit = limit;
  return TRUE;
}

int DeviceContext::SetArcDirection(int direction) {
  if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) return 0;
  int old = state_.arcDirection;
  state_.arcDirection = direction;
  return old;
}

COLORREF DeviceContext::SetDCBrushColor(COLORREF color) {
  COLORREF old = state_.dcBrushColor;
  state_.dcBrushColor = color;
  return old;
}

COLORREF DeviceContext::SetDCPenColor(COLORREF color) {
  COLORREF old = state_.dcPenColor;
  state_.dcPenColor = color;
  return old;
}

HGDIOBJ DeviceContext::SelectObject(HGDIOBJ handle) {
  GdiObject* object = GdiObjectTable::Instance().Lookup(handle);
  if (!object) return nullptr;
  // The object's type is found by dynamic_cast. For a pen, brush or font, the previous handle of
  // that kind is returned.
  if (auto* pen = dynamic_cast<PenObject*>(object)) {
    HGDIOBJ old = state_.pen.handle();
    state_.pen = GdiRef<PenObject>(pen);
    return old;
  }
  if (auto* brush = dynamic_cast<BrushObject*>(object)) {
    HGDIOBJ old = state_.brush.handle();
    state_.brush = GdiRef<BrushObject>(brush);
    return old;
  }
  if (auto* font = dynamic_cast<FontObject*>(object)) {
    HGDIOBJ old = state_.font.handle();
    state_.font = GdiRef<FontObject>(font);
    return old;
  }
  if (auto* region = dynamic_cast<RegionObject*>(object)) {
    // A region is not kept as a selection. It replaces the clip, and the resulting complexity is
    // returned in the handle's place.
    int result = ExtSelectClipRgn(region->TypedHandle(), RGN_COPY);
    return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(result));
  }
  return nullptr;  // bitmaps go only into memory DCs, which override this
}

HPALETTE DeviceContext::SelectPalette(HPALETTE handle) {
  PaletteObject* palette = GdiCast<PaletteObject>(handle);
  if (!palette) return nullptr;
  HPALETTE old = state_.palette.handle();
  state_.palette = GdiRef<PaletteObject>(palette);
  return old;
}

BOOL DeviceContext::MoveToEx(int x, int y, POINT* old) {
  if (old) *old = state_.position;
  state_.position = {x, y};
  // While a path is open, a move also starts a new figure at the device point.
  if (pathOpen_) PathMoveTo(ToDevice(x, y));
  return TRUE;
}

// ---- clip ----

void DeviceContext::ClipToRegion(const Region& region, int mode) {
  // RGN_COPY replaces the clip. The other modes start from the current clip, or, when there is
  // none, from a rectangle of half the 32-bit range whose width, right - left, still fits in 32
  // bits.
  if (mode == RGN_COPY) {
    state_.clip = region;
    return;
  }
  Region current =
      state_.clip ? *state_.clip : Region(RECT{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2});
  // With no clip everything is visible, so OR-ing anything into it changes nothing.
  if (mode == RGN_OR && !state_.clip) return;  // already everything
  current.Combine(region, mode);
  state_.clip = std::move(current);
}

int DeviceContext::ExtSelectClipRgn(HRGN handle, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  if (!handle) {
    // A null region only makes sense with RGN_COPY, where it removes the clip.
    if (mode != RGN_COPY) return RGN_ERROR;
    state_.clip.reset();
    return SIMPLEREGION;
  }
  RegionObject* region = GdiCast<RegionObject>(handle);
  if (!region) return RGN_ERROR;
  // The region's coordinates are relative to the context's origin and are moved onto the surface
  // here; GetClipRgn moves them back.
  Region onSurface = region->region;  // relative to the DC's origin
  onSurface.Offset(deviceOrigin_.x, deviceOrigin_.y);
  ClipToRegion(onSurface, mode);
  return state_.clip->Complexity();
}

namespace {
// The device rectangle covering a logical rectangle (axis-aligned transforms only are exact).
RECT DeviceRect(const DeviceContext& dc, int left, int top, int right, int bottom) {
  DPoint a = dc.ToDevice(left, top), b = dc.ToDevice(right, bottom);
  return {RoundCoord(std::min(a.x, b.x)), RoundCoord(std::min(a.y, b.y)), RoundCoord(std::max(a.x, b.x)),
          RoundCoord(std::max(a.y, b.y))};
}
}  // namespace

int DeviceContext::IntersectClipRect(int left, int top, int right, int bottom) {
  // The logical rectangle becomes its device bounding box before the AND. With no clip, the clip
  // becomes that box.
  ClipToRegion(Region(DeviceRect(*this, left, top, right, bottom)), RGN_AND);
  return state_.clip->Complexity();
}

int DeviceContext::ExcludeClipRect(int left, int top, int right, int bottom) {
  ClipToRegion(Region(DeviceRect(*this, left, top, right, bottom)), RGN_DIFF);
  return state_.clip->Complexity();
}

int DeviceContext::OffsetClipRgn(int dx, int dy) {
  if (!state_.clip) return SIMPLEREGION;
  // The offset is in logical units and is converted as a vector, so origins do not enter; it is
  // rounded to whole pixels.
  DPoint v = LogicalToDevice().ApplyVector(dx, dy);
  state_.clip->Offset(RoundCoord(v.x), RoundCoord(v.y));
  return state_.clip->Complexity();
}

int DeviceContext::GetClipBox(RECT* rect) const {
  if (!rect) return RGN_ERROR;
  const std::optional<Region>& clip = DrawClip();
  // With no clip the whole device area is reported. The box goes back to logical units through the
  // inverse transform and fails if the transform cannot be inverted.
  RECT device = clip ? clip->Bounds() : RECT{0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)};
  XFormD inverse;
  if (!LogicalToDevice().Invert(inverse)) return RGN_ERROR;
  DPoint a = inverse.Apply(device.left, device.top), b = inverse.Apply(device.right, device.bottom);
  *rect = {RoundCoord(std::min(a.x, b.x)), RoundCoord(std::min(a.y, b.y)), RoundCoord(std::max(a.x, b.x)),
           RoundCoord(std::max(a.y, b.y))};
  return clip ? clip->Complexity() : SIMPLEREGION;
}

int DeviceContext::GetClipRgn(HRGN handle) const {
  RegionObject* region = GdiCast<RegionObject>(handle);
  // Returns -1 for a bad handle, 0 when there is no clip (the region is left untouched), and 1
  // when the clip was copied.
  if (!region) return -1;
  if (!state_.clip) return 0;
  region->region = *state_.clip;
  region->region.Offset(-deviceOrigin_.x, -deviceOrigin_.y);
  return 1;
}

// ---- drawing: nothing on a plain DC ----

BOOL DeviceContext::LineTo(int, int) { return FALSE; }
BOOL DeviceContext::Polyline(const POINT*, int) { return FALSE; }
BOOL DeviceContext::PolylineTo(const POINT*, int) { return FALSE; }
BOOL DeviceContext::Polygon(const POINT*, int) { return FALSE; }
BOOL DeviceContext::PolyPolygon(const POINT*, const INT*, int) { return FALSE; }
BOOL DeviceContext::PolyPolyline(const POINT*, const DWORD*, int) { return FALSE; }
BOOL DeviceContext::PolyBezier(const POINT*, int) { return FALSE; }
BOOL DeviceContext::PolyBezierTo(const POINT*, int) { return FALSE; }
BOOL DeviceContext::PolyDraw(const POINT*, const BYTE*, int) { return FALSE; }
BOOL DeviceContext::Rectangle(int, int, int, int) { return FALSE; }
BOOL DeviceContext::RoundRect(int, int, int, int, int, int) { return FALSE; }
BOOL DeviceContext::Ellipse(int, int, int, int) { return FALSE; }
BOOL DeviceContext::Arc(int, int, int, int, int, int, int, int) { return FALSE; }
BOOL DeviceContext::ArcTo(int, int, int, int, int, int, int, int) { return FALSE; }
BOOL DeviceContext::Chord(int, int, int, int, int, int, int, int) { return FALSE; }
BOOL DeviceContext::Pie(int, int, int, int, int, int, int, int) { return FALSE; }
BOOL DeviceContext::AngleArc(int, int, DWORD, FLOAT, FLOAT) { return FALSE; }
BOOL DeviceContext::FillRect(const RECT&, HBRUSH) { return FALSE; }
BOOL DeviceContext::FrameRect(const RECT&, HBRUSH) { return FALSE; }
BOOL DeviceContext::InvertRect(const RECT&) { return FALSE; }
BOOL DeviceContext::FillRgn(HRGN, HBRUSH) { return FALSE; }
BOOL DeviceContext::FrameRgn(HRGN, HBRUSH, int, int) { return FALSE; }
BOOL DeviceContext::PaintRgn(HRGN) { return FALSE; }
BOOL DeviceContext::InvertRgn(HRGN) { return FALSE; }
COLORREF DeviceContext::SetPixel(int, int, COLORREF) { return CLR_INVALID; }
COLORREF DeviceContext::GetPixel(int, int) const { return CLR_INVALID; }
BOOL DeviceContext::ExtTextOutW(int, int, UINT, const RECT*, std::u16string_view, const INT*) { return FALSE; }
BOOL DeviceContext::PatBlt(int, int, int, int, DWORD) { return FALSE; }
BOOL DeviceContext::BitBlt(int, int, int, int, DeviceContext*, int, int, DWORD) { return FALSE; }
BOOL DeviceContext::StretchBlt(int, int, int, int, DeviceContext*, int, int, int, int, DWORD) { return FALSE; }
int DeviceContext::StretchDIBits(int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD) {
  return 0;
}
int DeviceContext::SetDIBitsToDevice(int, int, DWORD, DWORD, int, int, UINT, UINT, const void*, const BITMAPINFO*,
                                     UINT) {
  return 0;
}
int DeviceContext::StretchMadeDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc,
                                     int heightSrc, const BITMAPINFO& info, DWORD rop, const DibBitsMaker& make) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  // Non-positive widths, zero heights and images over kMaxDibPixels are refused before the buffer
  // is allocated.
  if (h.biWidth <= 0 || h.biHeight == 0 || std::int64_t{h.biWidth} * DibRows(h.biHeight) > kMaxDibPixels) return 0;
  std::vector<std::uint8_t> bits(DibBitsBytes(h, static_cast<std::size_t>(DibRows(h.biHeight))));
  // The maker fills the freshly sized buffer. If it fails, nothing is drawn and 0 is returned.
  if (!make(bits.data())) return 0;
  return StretchDIBits(x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, bits.data(), &info, DIB_RGB_COLORS, rop);
}
BOOL DeviceContext::AlphaBlend(int, int, int, int, DeviceContext*, int, int, int, int, BLENDFUNCTION) { return FALSE; }
BOOL DeviceContext::TransparentBlt(int, int, int, int, DeviceContext*, int, int, int, int, UINT) { return FALSE; }
BOOL DeviceContext::GradientFill(const TRIVERTEX*, ULONG, const void*, ULONG, DWORD) { return FALSE; }
// Comments are accepted and ignored, so the call always succeeds.
BOOL DeviceContext::GdiComment(UINT, const BYTE*) { return TRUE; }

// ---- paths ----

BOOL DeviceContext::BeginPath() {
  pathOpen_ = true;
  // Any earlier path is discarded, and the new one starts at the current position.
  ResetPath();
  PathMoveTo(ToDevice(state_.position));
  return TRUE;
}

BOOL DeviceContext::EndPath() {
  if (!pathOpen_) return FALSE;
  pathOpen_ = false;
  // Once ended, the path can be used by the fill, stroke and clip calls below.
  pathClosed_ = true;
  return TRUE;
}

BOOL DeviceContext::CloseFigure() {
  if (!pathOpen_ || path_.empty()) return FALSE;
  path_.back().closed = true;
  // The closed figure is followed by a new one that starts at its first point, so later lines
  // continue from there.
  DPoint start = path_.back().points.empty() ? DPoint{} : path_.back().points.front();
  path_.push_back({{start}, false});
  return TRUE;
}

BOOL DeviceContext::AbortPath() {
  pathOpen_ = false;
  ResetPath();
  return TRUE;
}

// These calls discard the path and succeed only after EndPath; nothing is drawn on this class.
BOOL DeviceContext::FillPath() { return pathClosed_ ? (ResetPath(), TRUE) : FALSE; }
BOOL DeviceContext::StrokePath() { return pathClosed_ ? (ResetPath(), TRUE) : FALSE; }
BOOL DeviceContext::StrokeAndFillPath() { return pathClosed_ ? (ResetPath(), TRUE) : FALSE; }
// Flattening and widening leave the path as it is and only report whether it is ended.
BOOL DeviceContext::FlattenPath() { return pathClosed_ ? TRUE : FALSE; }
BOOL DeviceContext::WidenPath() { return pathClosed_ ? TRUE : FALSE; }

BOOL DeviceContext::SelectClipPath(int mode) {
  if (!pathClosed_) return FALSE;
  // Rectangle clips only: the path's bounding box.
  bool any = false;
  double l = 0, t = 0, r = 0, b = 0;
  for (const PathFigure& f : path_)
    for (const DPoint& p : f.points) {
      // A one-point figure is a bare move left by PathMoveTo, so it does not widen the box.
      if (f.points.size() < 2) continue;
      if (!any) l = r = p.x, t = b = p.y, any = true;
      l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
    }
  ClipToRegion(Region(RECT{RoundCoord(l), RoundCoord(t), RoundCoord(r), RoundCoord(b)}), mode);
  ResetPath();
  return TRUE;
}

void DeviceContext::PathMoveTo(DPoint p) {
  // Consecutive moves overwrite the pending one-point figure instead of piling up empty figures.
  if (!path_.empty() && path_.back().points.size() == 1)
    path_.back().points[0] = p;
  else
    path_.push_back({{p}, false});
}

void DeviceContext::PathLineTo(DPoint p) {
  // A line with no figure yet starts from the current position.
  if (path_.empty()) path_.push_back({{ToDevice(state_.position)}, false});
  path_.back().points.push_back(p);
}

void DeviceContext::PathBezierTo(DPoint c1, DPoint c2, DPoint end) {
  if (path_.empty()) path_.push_back({{ToDevice(state_.position)}, false});
  DPoint start = path_.back().points.back();
  // The cubic is flattened into 16 straight segments. At t = 0.5 the weights are 0.125, 0.375,
  // 0.375 and 0.125.
  constexpr int kSteps = 16;
  for (int i = 1; i <= kSteps; ++i) {
    double t = static_cast<double>(i) / kSteps, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    path_.back().points.push_back(
        {a * start.x + b * c1.x + c * c2.x + d * end.x, a * start.y + b * c1.y + c * c2.y + d * end.y});
  }
}

void DeviceContext::PathAddPolygon(const POINT* points, int count, bool close) {
  if (count <= 0) return;
  path_.push_back({{ToDevice(points[0])}, false});
  for (int i = 1; i < count; ++i) path_.back().points.push_back(ToDevice(points[i]));
  if (close) {
    path_.back().closed = true;
    // As in CloseFigure, a closed polygon is followed by a new figure at its first point.
    path_.push_back({{ToDevice(points[0])}, false});
  }
}

// ---- text measuring ----

const LOGFONTW& DeviceContext::SelectedFont() const { return state_.font->lf; }

double DeviceContext::DeviceScaleX() const {
  XFormD m = LogicalToDevice();
  // The length of the transformed unit x vector, so a rotation leaves the scale unchanged: a 90°
  // turn with scale 2 still gives 2.
  return std::hypot(m.m11, m.m12);
}

double DeviceContext::DeviceScaleY() const {
  XFormD m = LogicalToDevice();
  return std::hypot(m.m21, m.m22);
}

LOGFONTW DeviceContext::DeviceFont() const {
  LOGFONTW lf = SelectedFont();
  // Example: lfHeight -3 at a device scale of 0.1 gives -0.3, which rounds to 0.
  lf.lfHeight = RoundCoord(lf.lfHeight * DeviceScaleY());
  lf.lfWidth = RoundCoord(lf.lfWidth * DeviceScaleX());
  // A nonzero height that rounds to 0 would ask for the default size, so it becomes -1 or 1 with
  // its original sign.
  if (SelectedFont().lfHeight != 0 && lf.lfHeight == 0) lf.lfHeight = SelectedFont().lfHeight < 0 ? -1 : 1;
  return lf;
}

namespace {

// Device pixels back to logical units along an axis with `scale` pixels per unit.
LONG ToLogical(long long pixels, double scale) {
  // A scale of 1 returns the pixels as they are; a non-positive or NaN scale does the same and
  // skips the division.
  if (!(scale > 0) || scale == 1) return static_cast<LONG>(pixels);
  return RoundCoord(static_cast<double>(pixels) / scale);
}

void TextMetricsToLogical(TEXTMETRICW& tm, double sx, double sy) {
  // Vertical metrics are divided by the y scale and horizontal ones by the x scale.
  for (LONG* v : {&tm.tmHeight, &tm.tmAscent, &tm.tmDescent, &tm.tmInternalLeading, &tm.tmExternalLeading})
    *v = ToLogical(*v, sy);
  for (LONG* v : {&tm.tmAveCharWidth, &tm.tmMaxCharWidth, &tm.tmOverhang}) *v = ToLogical(*v, sx);
}

}  // namespace

BOOL DeviceContext::GetTextMetricsW(TEXTMETRICW* metrics) const {
  GdiTextService* service = GetGdiTextService();
  if (!metrics || !service) return FALSE;
  if (!service->GetTextMetrics(DeviceFont(), *metrics)) return FALSE;
  TextMetricsToLogical(*metrics, DeviceScaleX(), DeviceScaleY());
  return TRUE;
}

UINT DeviceContext::GetOutlineTextMetricsW(UINT size, OUTLINETEXTMETRICW* metrics) const {
  GdiTextService* service = GetGdiTextService();
  OUTLINETEXTMETRICW otm;
  if (!service || !service->GetOutlineTextMetrics(DeviceFont(), otm)) return 0;
  // Without a buffer, the full record size is returned.
  if (!metrics) return sizeof otm;
  const double sx = DeviceScaleX(), sy = DeviceScaleY();
  TextMetricsToLogical(otm.otmTextMetrics, sx, sy);
  const auto y = [sy](long long v) { return ToLogical(v, sy); };
  // Unsigned fields are clamped at 0 after the conversion, so a negative result cannot wrap.
  const auto uy = [sy](UINT v) { return static_cast<UINT>(std::max<LONG>(0, ToLogical(v, sy))); };
  otm.otmAscent = y(otm.otmAscent);
  otm.otmDescent = y(otm.otmDescent);
  otm.otmLineGap = uy(otm.otmLineGap);
  otm.otmsCapEmHeight = uy(otm.otmsCapEmHeight);
  otm.otmsXHeight = uy(otm.otmsXHeight);
  otm.otmrcFontBox = {ToLogical(otm.otmrcFontBox.left, sx), y(otm.otmrcFontBox.top),
                      ToLogical(otm.otmrcFontBox.right, sx), y(otm.otmrcFontBox.bottom)};
  otm.otmMacAscent = y(otm.otmMacAscent);
  otm.otmMacDescent = y(otm.otmMacDescent);
  otm.otmMacLineGap = uy(otm.otmMacLineGap);
  otm.otmsStrikeoutSize = uy(otm.otmsStrikeoutSize);
  otm.otmsStrikeoutPosition = y(otm.otmsStrikeoutPosition);
  otm.otmsUnderscoreSize = y(otm.otmsUnderscoreSize);
  otm.otmsUnderscorePosition = y(otm.otmsUnderscorePosition);
  // At most size bytes are copied, so a short buffer receives the start of the record; size 0
  // returns 0.
  const UINT copied = std::min<UINT>(size, sizeof otm);
  if (!copied) return 0;
  std::memcpy(static_cast<void*>(metrics), &otm, copied);
  return copied;
}

BOOL DeviceContext::GetCharAdvances(std::u16string_view text, std::vector<int>& advances, bool withCharExtra) const {
  GdiTextService* service = GetGdiTextService();
  if (!service || !service->GetAdvances(DeviceFont(), text, advances)) return FALSE;
  const double sx = DeviceScaleX();
  for (int& a : advances) {
    a = ToLogical(a, sx);
    // Zero-width advances get no character extra.
    if (a && withCharExtra) a += state_.charExtra;
  }
  return TRUE;
}

BOOL DeviceContext::GetCharWidthW(UINT first, UINT last, INT* widths) const {
  GdiTextService* service = GetGdiTextService();
  if (!widths || !service || first > last || last > 0x10FFFF) return FALSE;
  const LOGFONTW font = DeviceFont();
  const double sx = DeviceScaleX();
  std::u16string text;
  std::vector<int> advances;
  // A bounded piece at a time: the range may be the whole of Unicode.
  constexpr UINT kChunk = 256;
  // Ranges are measured 256 code points at a time. 'A'..'Z' is one chunk of 26; the break after
  // the last chunk ends the loop before start can run past last.
  for (UINT start = first; start <= last; start += kChunk) {
    const UINT end = std::min(last, start + (kChunk - 1));
    text.clear();
    for (UINT c = start; c <= end; ++c) {
      if (c > 0xFFFF) {
        // Supplementary characters become surrogate pairs: U+1F600 gives 0xD83D and 0xDE00.
        text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        text.push_back(static_cast<char16_t>(c));
      }
    }
    // The service must return one advance per UTF-16 unit, or the whole call fails.
    if (!service->GetAdvances(font, text, advances) || advances.size() != text.size()) return FALSE;
    std::size_t unit = 0;
    for (UINT c = start; c <= end; ++c) {
      widths[c - first] = ToLogical(advances[unit], sx);
      // A pair's width is taken from the advance at its first unit, and the index skips both
      // units.
      unit += c > 0xFFFF ? 2 : 1;
    }
    if (end == last) break;
  }
  return TRUE;
}

BOOL DeviceContext::GetTextExtentPoint32W(std::u16string_view text, SIZE* size) const {
  if (!size) return FALSE;
  std::vector<int> advances;
  TEXTMETRICW tm;
  if (!GetCharAdvances(text, advances) || !GetTextMetricsW(&tm)) return FALSE;
  long long width = 0;
  for (int a : advances) width += a;
  // Summed in 64 bits and clamped, so long text cannot overflow the width.
  size->cx = static_cast<LONG>(std::clamp<long long>(width, INT32_MIN, INT32_MAX));
  // The height is the font's tmHeight whatever the text, so empty text still measures 0 ×
  // tmHeight.
  size->cy = tm.tmHeight;
  return TRUE;
}

std::u16string DeviceContext::TextFromBytes(std::string_view bytes) const {
  GdiTextService* service = GetGdiTextService();
  TEXTMETRICW tm;
  // Bytes are decoded with the code page of the realised font's charset. Without a service or
  // metrics, the ANSI code page is used.
  if (!service || !service->GetTextMetrics(DeviceFont(), tm)) return AnsiToWide(bytes);
  return MultiByteToWideChar(CharsetToCodePage(tm.tmCharSet), bytes);
}

BOOL DeviceContext::GetTextFaceW(int count, WCHAR* face) const {
  if (count <= 0 || !face) return FALSE;
  const LOGFONTW& lf = SelectedFont();
  int i = 0;
  // Copies at most count - 1 characters and at most LF_FACESIZE, then adds a terminator. With
  // count 4 and "Arial", face becomes "Ari" and 3 is returned.
  for (; i < count - 1 && i < LF_FACESIZE && lf.lfFaceName[i]; ++i) face[i] = lf.lfFaceName[i];
  face[i] = 0;
  return i;
}

}  // namespace qf
