// The graphics object: its state, transforms, clip and saved states.
#include "platform/gdiplus/GpGraphics.h"

#include <cmath>
#include <new>

#include "platform/gdiplus/GpClipRegion.h"
#include "platform/gdiplus/GpGuard.h"
#include "platform/gdiplus/GpStartup.h"
#include "platform/gdiplus/GpUnits.h"

namespace qf {

namespace {

// The universe stands in for an infinite clip wherever a combination needs a finite region. It is
// a square of ±kDeviceLimit (4194304) device pixels, the same range device coordinates are cut to.
constexpr LONG kUniverse = static_cast<LONG>(kDeviceLimit);

Region Universe() { return Region(RECT{-kUniverse, -kUniverse, kUniverse, kUniverse}); }

}  // namespace

// The resolution falls back to 96 dpi on any axis the DC reports as zero or less. The DC's clip at
// this moment is kept in dcClip_ and is combined into every clip selected later. A DC with a
// bitmap gets the raster device. Any other DC gets the GDI device, which is handed a callback to
// SaveDcAtStart that it can call before it changes the DC.
GpGraphics::GpGraphics(HDC dc) : dc_(dc) {
  DeviceContext* context = LiveDC(dc);
  if (int dpi = GetDeviceCaps(dc, LOGPIXELSX); dpi > 0) dpiX_ = dpi;
  if (int dpi = GetDeviceCaps(dc, LOGPIXELSY); dpi > 0) dpiY_ = dpi;
  if (context) dcClip_ = context->State().clip;
  if (context && context->Bitmap())
    device_ = MakeRasterDevice(dc);
  else
    device_ = MakeGdiDevice(DcLink{dc, &dcSelection_, [this] { SaveDcAtStart(); }});
}

GpGraphics::~GpGraphics() {
  // SaveDC levels form a stack, so the states' saves are undone newest first. The save made at
  // start lies beneath them all and is undone last. On a DC that is no longer live, no restore is
  // attempted.
  if (LiveDC(dc_)) {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      if (it->dcSaved) RestoreDC(dc_, -1);
    if (startSaved_) RestoreDC(dc_, -1);
  }
  // The objects the DC no longer holds end here.
  saved_.clear();
  dcSelection_ = DcSelection();
  startSelection_ = DcSelection();
  device_.reset();
}

// Device pixels per page unit on this axis: the unit's size at the DC's resolution times the page
// scale, so a scale of 2 doubles it.
double GpGraphics::PagePixelsX() const { return PixelsPerUnit(settings.pageUnit, dpiX_) * settings.pageScale; }
double GpGraphics::PagePixelsY() const { return PixelsPerUnit(settings.pageUnit, dpiY_) * settings.pageScale; }

// Then applies its left side first: the world transform, then the page scale. With a world
// translation of (10, 0) and 2 pixels per page unit, the world origin lands at device (20, 0).
XFormD GpGraphics::DeviceTransform() const {
  return settings.world.Then(XFormD(PagePixelsX(), 0, 0, PagePixelsY(), 0, 0));
}

RenderQuality GpGraphics::Quality() const {
  RenderQuality q;
  // Only the AntiAlias, AntiAlias8x8 and HighQuality smoothing modes antialias shapes. Text is
  // antialiased under every hint except the two single-bit ones.
  q.antialias = settings.smoothing == SmoothingModeAntiAlias || settings.smoothing == SmoothingModeAntiAlias8x8 ||
                settings.smoothing == SmoothingModeHighQuality;
  q.textAntialias = settings.textHint != TextRenderingHintSingleBitPerPixel &&
                    settings.textHint != TextRenderingHintSingleBitPerPixelGridFit;
  // Pixel centres lie on whole coordinates unless the offset mode moves them by half a pixel.
  q.pixelOffset =
      settings.pixelOffset == PixelOffsetModeHalf || settings.pixelOffset == PixelOffsetModeHighQuality ? 0.0 : 0.5;
  return q;
}

// ---- saved states ----

void GpGraphics::SaveDcAtStart() {
  // This runs at most once per graphics. The selection recorded here is what the DC held when it
  // was first saved.
  if (startSaved_ || !LiveDC(dc_)) return;
  SaveDC(dc_);
  startSaved_ = true;
  startSelection_ = dcSelection_;
}

void GpGraphics::SavePendingDcStates() {
  // The start save comes first so that it lies beneath every state's save, as the destructor
  // expects. States saved while the DC was unchanged got no SaveDC, and each gets one now, oldest
  // first. That way the DC's stack matches the order of saved_, and restoring a state pops exactly
  // its own level. Because all pending states are caught up at once, the states with dcSaved
  // always form a prefix of saved_.
  SaveDcAtStart();
  if (!LiveDC(dc_)) return;
  for (SavedState& state : saved_) {
    if (state.dcSaved) continue;
    SaveDC(dc_);
    state.dcSaved = true;
    state.dcSelection = dcSelection_;
  }
}

GraphicsState GpGraphics::Save() {
  // Only the settings are copied, and the DC is left alone; a SaveDC for this state happens only
  // when the DC is later changed. Tokens count up from 1.
  SavedState state;
  state.token = nextToken_++;
  state.settings = settings;
  saved_.push_back(std::move(state));
  return saved_.back().token;
}

void GpGraphics::Restore(GraphicsState token) {
  // at ends at the last index holding the token. For an unknown token it stays at size, and
  // nothing changes.
  std::size_t at = saved_.size();
  for (std::size_t i = 0; i < saved_.size(); ++i)
    if (saved_[i].token == token) at = i;
  if (at == saved_.size()) return;
  const bool live = LiveDC(dc_) != nullptr;
  // Each state, from the newest down to the one restored, pops its own DC level if it has one.
  // dcSelection_ ends as the selection recorded by the oldest popped save, which is what the DC
  // then holds. For saved_ = [A saved, B not, C saved], restoring A makes two RestoreDC calls (C,
  // then A), and dcSelection_ takes A's. Without a live DC, only the bookkeeping is undone.
  for (std::size_t i = saved_.size(); i-- > at;) {
    if (!saved_[i].dcSaved) continue;
    if (live) RestoreDC(dc_, -1);
    dcSelection_ = saved_[i].dcSelection;
  }
  // The restored state and every later one are dropped, so the same token cannot be restored
  // twice.
  settings = saved_[at].settings;
  saved_.resize(at);
}

// ---- clip ----

void GpGraphics::CombineClip(const GpClip& shape, CombineMode mode) {
  // An infinite clip is the whole plane. Intersecting with it keeps the other side, and a union
  // with it becomes infinite. Xor, Exclude and Complement need finite regions, so the universe
  // stands in. Excluding an infinite shape, or complementing onto an infinite clip, leaves an
  // empty region.
  GpClip& clip = settings.clip;
  switch (mode) {
    case CombineModeReplace: clip = shape; break;
    case CombineModeIntersect:
      if (clip.infinite)
        clip = shape;
      else if (!shape.infinite)
        clip.region = CombineRegions(clip.region, shape.region, RGN_AND);
      break;
    case CombineModeUnion:
      if (shape.infinite)
        clip = shape;
      else if (!clip.infinite)
        clip.region = CombineRegions(clip.region, shape.region, RGN_OR);
      break;
    case CombineModeXor:
      clip.region =
          CombineRegions(clip.infinite ? Universe() : clip.region, shape.infinite ? Universe() : shape.region, RGN_XOR);
      clip.infinite = false;
      break;
    case CombineModeExclude:
      clip.region =
          shape.infinite ? Region() : CombineRegions(clip.infinite ? Universe() : clip.region, shape.region, RGN_DIFF);
      clip.infinite = false;
      break;
    case CombineModeComplement:
      clip.region =
          clip.infinite ? Region() : CombineRegions(shape.infinite ? Universe() : shape.region, clip.region, RGN_DIFF);
      clip.infinite = false;
      break;
  }
}

void GpGraphics::ClipRows(LONG& top, LONG& bottom) const {
  // The range starts at ±kClipRowRange. It narrows to the rows of the graphics clip when that clip
  // is finite, else to the DC's own clip, else to the height of the DC's bitmap. It is only used
  // when intersecting, where pixels outside these rows could not be drawn anyway.
  top = -kClipRowRange;
  bottom = kClipRowRange;
  const Region* limit = !settings.clip.infinite ? &settings.clip.region : dcClip_ ? &*dcClip_ : nullptr;
  if (limit) {
    RECT b = limit->Bounds();
    top = b.top, bottom = b.bottom;
  } else if (const DeviceContext* dc = LiveDC(dc_); dc && dc->Bitmap()) {
    top = 0, bottom = dc->Bitmap()->dib.Height();
  }
}

bool GpGraphics::PrepareToDraw() {
  if (!LiveDC(dc_)) return false;
  const GpClip& want = settings.clip;
  if (want.Empty()) return false;
  // The DC was last given dcSelection_. When the wanted clip matches it rect for rect, no GDI call
  // is made, so repeated draws under one clip do no work here.
  const bool same = want.infinite == dcSelection_.clipInfinite &&
                    (want.infinite || want.region.Rects() == dcSelection_.clipRegion.Rects());
  if (same) return true;
  // With no clip wanted and no clip of the DC's own, selecting a null region removes the DC's
  // clip.
  if (want.infinite && !dcClip_) {
    SavePendingDcStates();
    ExtSelectClipRgn(dc_, nullptr, RGN_COPY);
  } else {
    // Otherwise the DC gets the wanted region, cut by the DC's original clip, or that original
    // clip alone when the wanted one is infinite. Drawing therefore stays within the area the DC
    // was handed. An empty result draws nothing and leaves the DC untouched.
    Region effective = want.infinite ? *dcClip_ : want.region;
    if (!want.infinite && dcClip_) effective = CombineRegions(effective, *dcClip_, RGN_AND);
    if (effective.Empty()) return false;
    // A fresh region handle is made and its contents replaced with the computed region.
    // ExtSelectClipRgn with RGN_COPY takes a copy, so the handle is deleted right after.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region) return false;
    GdiCast<RegionObject>(region)->region = std::move(effective);
    // The DC is saved before its clip changes, so a later restore or the destructor can undo the
    // change.
    SavePendingDcStates();
    ExtSelectClipRgn(dc_, region, RGN_COPY);
    DeleteObject(region);
  }
  // The wanted clip is recorded, not the combined one. dcClip_ never changes, so comparing wanted
  // clips is enough.
  dcSelection_.clipInfinite = want.infinite;
  dcSelection_.clipRegion = want.region;
  return true;
}

// ---- flat calls: graphics and state ----

Status GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  return Guarded([&]() -> Status {
    // Checks run in this order: the output pointer, then startup, then the DC. A failed allocation
    // gives OutOfMemory, not an exception.
    if (!graphics) return InvalidParameter;
    if (!GdiplusStarted()) return GdiplusNotInitialized;
    if (!LiveDC(dc)) return GenericError;
    *graphics = new (std::nothrow) GpGraphics(dc);
    return *graphics ? Ok : OutOfMemory;
  });
}

Status GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  delete graphics;
  return Ok;
}

Status GdipGetDpiX(GpGraphics* graphics, REAL* dpi) {
  if (!graphics || !dpi) return InvalidParameter;
  *dpi = static_cast<REAL>(graphics->DpiX());
  return Ok;
}

Status GdipGetDpiY(GpGraphics* graphics, REAL* dpi) {
  if (!graphics || !dpi) return InvalidParameter;
  *dpi = static_cast<REAL>(graphics->DpiY());
  return Ok;
}

Status GdipSetPageUnit(GpGraphics* graphics, GpUnit unit) {
  // Only units above UnitWorld, up to UnitMillimeter, are accepted as page units.
  if (!graphics || unit <= UnitWorld || unit > UnitMillimeter) return InvalidParameter;
  graphics->settings.pageUnit = unit;
  return Ok;
}

Status GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit) {
  if (!graphics || !unit) return InvalidParameter;
  *unit = graphics->settings.pageUnit;
  return Ok;
}

Status GdipSetPageScale(GpGraphics* graphics, REAL scale) {
  // NaN, infinities, zero and negative scales are all refused.
  if (!graphics || !std::isfinite(scale) || scale <= 0) return InvalidParameter;
  graphics->settings.pageScale = scale;
  return Ok;
}

Status GdipGetPageScale(GpGraphics* graphics, REAL* scale) {
  if (!graphics || !scale) return InvalidParameter;
  *scale = static_cast<REAL>(graphics->settings.pageScale);
  return Ok;
}

Status GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  if (!graphics || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
  graphics->settings.smoothing = mode;
  return Ok;
}

Status GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode) {
  if (!graphics || !mode) return InvalidParameter;
  *mode = graphics->settings.smoothing;
  return Ok;
}

Status GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode) {
  if (!graphics || mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return InvalidParameter;
  graphics->settings.pixelOffset = mode;
  return Ok;
}

Status GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode) {
  if (!graphics || !mode) return InvalidParameter;
  *mode = graphics->settings.pixelOffset;
  return Ok;
}

Status GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint) {
  if (!graphics || hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
    return InvalidParameter;
  graphics->settings.textHint = hint;
  return Ok;
}

Status GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint) {
  if (!graphics || !hint) return InvalidParameter;
  *hint = graphics->settings.textHint;
  return Ok;
}

Status GdipSetTextContrast(GpGraphics* graphics, UINT contrast) {
  // A UINT cannot be negative, so only the upper bound needs checking.
  if (!graphics || contrast > 12) return InvalidParameter;
  graphics->settings.textContrast = contrast;
  return Ok;
}

Status GdipGetTextContrast(GpGraphics* graphics, UINT* contrast) {
  if (!graphics || !contrast) return InvalidParameter;
  *contrast = graphics->settings.textContrast;
  return Ok;
}

// ---- world transform ----

Status GdipSetWorldTransform(GpGraphics* graphics, const GpMatrix* matrix) {
  if (!graphics || !matrix) return InvalidParameter;
  // The matrix is not checked here. The drawing calls test the full device transform and draw
  // nothing when it is not usable.
  graphics->settings.world = matrix->m;
  return Ok;
}

Status GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  if (!graphics || !matrix) return InvalidParameter;
  matrix->m = graphics->settings.world;
  return Ok;
}

Status GdipResetWorldTransform(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  graphics->settings.world = XFormD();
  return Ok;
}

Status GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, GpMatrixOrder order) {
  if (!graphics || !matrix || !ValidOrder(order)) return InvalidParameter;
  // Combine puts the matrix before or after the current one, as order says. An invalid order is
  // refused before anything changes.
  graphics->settings.world = Combine(graphics->settings.world, matrix->m, order);
  return Ok;
}

Status GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order) {
  if (!graphics || !ValidOrder(order)) return InvalidParameter;
  graphics->settings.world = Combine(graphics->settings.world, XFormD(1, 0, 0, 1, dx, dy), order);
  return Ok;
}

Status GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order) {
  if (!graphics || !ValidOrder(order)) return InvalidParameter;
  graphics->settings.world = Combine(graphics->settings.world, XFormD(sx, 0, 0, sy, 0, 0), order);
  return Ok;
}

Status GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order) {
  if (!graphics || !ValidOrder(order)) return InvalidParameter;
  graphics->settings.world = Combine(graphics->settings.world, RotationTransform(angle), order);
  return Ok;
}

// ---- saved states ----

Status GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state) {
  return Guarded([&]() -> Status {
    if (!graphics || !state) return InvalidParameter;
    *state = graphics->Save();
    return Ok;
  });
}

Status GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state) {
  return Guarded([&]() -> Status {
    if (!graphics) return InvalidParameter;
    graphics->Restore(state);
    return Ok;
  });
}

// ---- clip ----

Status GdipSetClipPath(GpGraphics* graphics, const GpPath* path, CombineMode mode) {
  return Guarded([&]() -> Status {
    if (!graphics || !path || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
    // Rows are narrowed only for Intersect. Other modes can bring in pixels outside the current
    // clip's rows.
    LONG top = -kClipRowRange, bottom = kClipRowRange;
    if (mode == CombineModeIntersect) graphics->ClipRows(top, bottom);
    // Regions hold the pixels whose centres lie inside; the offset mode says where those centres are.
    const double offset = graphics->Quality().pixelOffset;
    // The offset is added after the device transform, so it is half a device pixel whatever the
    // world scale is. The clip is fixed in device pixels now and does not follow later transform
    // changes.
    const DeviceFigures figures =
        FlattenPath(*path, graphics->DeviceTransform().Then(XFormD(1, 0, 0, 1, offset, offset)));
    GpClip shape;
    shape.infinite = false;
    shape.region = RegionFromFigures(figures, path->fillMode, top, bottom);
    graphics->CombineClip(shape, mode);
    return Ok;
  });
}

Status GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode) {
  return Guarded([&]() -> Status {
    if (!graphics) return InvalidParameter;
    GpPath path;
    // The rectangle becomes a path and goes through the same steps as any clip shape, including
    // the pixel offset.
    GdipAddPathRectangle(&path, x, y, width, height);
    return GdipSetClipPath(graphics, &path, mode);
  });
}

Status GdipResetClip(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  // A default GpClip is infinite, which means no clip.
  graphics->settings.clip = GpClip();
  return Ok;
}

Status GdipIsClipEmpty(GpGraphics* graphics, BOOL* empty) {
  if (!graphics || !empty) return InvalidParameter;
  *empty = graphics->settings.clip.Empty() ? TRUE : FALSE;
  return Ok;
}

}  // namespace qf
