#pragma once
// Graphics on a device context: the world transform, the page unit and
// scale, the clip, the quality settings, saved states, and the drawing calls.
//
// Coordinates go from world to page units through the world transform, and
// from page units to device pixels at the DC's resolution through the page
// transform. The graphics applies both itself and hands the device pixels:
// on a metafile DC nothing of either transform is recorded (the metafile
// contract), and the DC's own mapping is not used.
//
// The clip is kept in device pixels, as a region of whole pixels (a pixel
// is inside when its centre is), so that it stays where it was set when the
// transform changes afterwards. It reaches the DC as a clip region, combined
// with the clip the DC had when the graphics was made.
//
// Saved states. GdipSaveGraphics keeps the state under a token;
// GdipRestoreGraphics with that token brings it back and drops every state
// saved after it; an unknown token changes nothing. The DC follows with
// SaveDC and RestoreDC(-1), but only for states in which the DC was changed
// in a way only RestoreDC undoes (its clip), and the first change the
// graphics makes to the DC saves the DC as it was given, which
// GdipDeleteGraphics restores: the DC leaves the graphics as it came.
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/gdiplus/GpBrush.h"
#include "platform/gdiplus/GpDevice.h"
#include "platform/gdiplus/GpFont.h"
#include "platform/gdiplus/GpImage.h"
#include "platform/gdiplus/GpMatrix.h"
#include "platform/gdiplus/GpPath.h"
#include "platform/gdiplus/GpPen.h"
#include "platform/gdiplus/GpStringFormat.h"

namespace qf {

struct GpClip {
  bool infinite = true;
  Region region;  // device pixels, when not infinite
  bool Empty() const { return !infinite && region.Empty(); }
  friend bool operator==(const GpClip& a, const GpClip& b) {
    return a.infinite == b.infinite && (a.infinite || a.region.Rects() == b.region.Rects());
  }
};

struct GpGraphicsSettings {
  XFormD world;
  GpUnit pageUnit = UnitDisplay;
  double pageScale = 1;
  SmoothingMode smoothing = SmoothingModeDefault;
  PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
  TextRenderingHint textHint = TextRenderingHintSystemDefault;
  UINT textContrast = 4;
  GpClip clip;
};

class GpGraphics {
 public:
  explicit GpGraphics(HDC dc);
  ~GpGraphics();
  GpGraphics(const GpGraphics&) = delete;
  GpGraphics& operator=(const GpGraphics&) = delete;

  GpGraphicsSettings settings;

  // World units to device pixels.
  XFormD DeviceTransform() const;
  // Page units to device pixels (the page transform).
  double PagePixelsX() const;
  double PagePixelsY() const;
  double DpiX() const { return dpiX_; }
  double DpiY() const { return dpiY_; }
  RenderQuality Quality() const;

  GraphicsState Save();
  void Restore(GraphicsState token);
  // Combines a region of device pixels into the clip.
  void CombineClip(const GpClip& shape, CombineMode mode);
  // The rows of device pixels a clip can matter in.
  void ClipRows(LONG& top, LONG& bottom) const;

  // Brings the DC's clip up to date before drawing; false when nothing can
  // be drawn (the DC is gone or the clip is empty).
  bool PrepareToDraw();
  GpDevice& Device() { return *device_; }

 private:
  struct SavedState {
    GraphicsState token;
    GpGraphicsSettings settings;
    bool dcSaved = false;     // SaveDC ran for this state
    DcSelection dcSelection;  // what the DC held then
  };
  void SaveDcFor(SavedState* state);
  void SaveDcAtStart();
  void SavePendingDcStates();
  void RestoreDc(const DcSelection& selection);

  HDC dc_;
  double dpiX_ = 96, dpiY_ = 96;
  std::optional<Region> dcClip_;  // the DC's own clip when the graphics was made
  std::unique_ptr<GpDevice> device_;
  DcSelection dcSelection_;
  bool startSaved_ = false;
  DcSelection startSelection_;
  std::vector<SavedState> saved_;
  GraphicsState nextToken_ = 1;
};

// GenericError for a DC that is not live.
Status GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
Status GdipDeleteGraphics(GpGraphics* graphics);
Status GdipGetDpiX(GpGraphics* graphics, REAL* dpi);
Status GdipGetDpiY(GpGraphics* graphics, REAL* dpi);

// UnitWorld is no page unit: InvalidParameter.
Status GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
Status GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
Status GdipSetPageScale(GpGraphics* graphics, REAL scale);
Status GdipGetPageScale(GpGraphics* graphics, REAL* scale);
Status GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
Status GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
Status GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
Status GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode);
Status GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint);
Status GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint);
// 0 to 12.
Status GdipSetTextContrast(GpGraphics* graphics, UINT contrast);
Status GdipGetTextContrast(GpGraphics* graphics, UINT* contrast);

// Any matrix is taken, also one without an inverse or with elements that are
// not finite: nothing is drawn under such a transform.
Status GdipSetWorldTransform(GpGraphics* graphics, const GpMatrix* matrix);
Status GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
Status GdipResetWorldTransform(GpGraphics* graphics);
Status GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, GpMatrixOrder order);
Status GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order);
Status GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order);
Status GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order);

Status GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state);
Status GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state);

Status GdipSetClipPath(GpGraphics* graphics, const GpPath* path, CombineMode mode);
Status GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode);
Status GdipResetClip(GpGraphics* graphics);
Status GdipIsClipEmpty(GpGraphics* graphics, BOOL* empty);

// Drawing (GpGraphics_Draw.cpp).
Status GdipFillPath(GpGraphics* graphics, const GpBrush* brush, const GpPath* path);
Status GdipDrawPath(GpGraphics* graphics, const GpPen* pen, const GpPath* path);
Status GdipFillRectangle(GpGraphics* graphics, const GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
Status GdipFillRectangleI(GpGraphics* graphics, const GpBrush* brush, INT x, INT y, INT width, INT height);
Status GdipDrawRectangle(GpGraphics* graphics, const GpPen* pen, REAL x, REAL y, REAL width, REAL height);
Status GdipDrawLine(GpGraphics* graphics, const GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
// `length` -1: up to the first NUL. A format of null is the default format.
Status GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                      const GpRectF* layoutRect, const GpStringFormat* format, const GpBrush* brush);
// Each UTF-16 unit of `text` at its own baseline origin (world units), as
// the font's character map finds it: `flags` must hold
// DriverStringOptionsCmapLookup; with DriverStringOptionsRealizedAdvance only
// the first position counts and the font's advances place the rest. Units
// on one baseline are drawn as one line of text whose advances are the steps
// between the positions (the last unit advances by the font's own width, or
// to the extra end position DriverStringOptionsEndPosition gives). Vertical text and a glyph `matrix` are not supported
// (NotImplemented); `matrix` must be null.
Status GdipDrawDriverString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                            const GpBrush* brush, const GpPointF* positions, INT flags, const GpMatrix* matrix);
Status GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                         const GpRectF* layoutRect, const GpStringFormat* format, GpRectF* boundingBox,
                         INT* codepointsFitted, INT* linesFilled);
// The source rectangle in `sourceUnit` (UnitPixel; physical units through
// the image's 96 dpi) mapped onto the destination rectangle (world units).
// `callback` must be null.
Status GdipDrawImageRectRect(GpGraphics* graphics, const GpImage* image, REAL dstX, REAL dstY, REAL dstWidth,
                             REAL dstHeight, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, GpUnit sourceUnit,
                             const GpImageAttributes* attributes, void* callback, void* callbackData);
Status GdipDrawImageRectRectI(GpGraphics* graphics, const GpImage* image, INT dstX, INT dstY, INT dstWidth,
                              INT dstHeight, INT srcX, INT srcY, INT srcWidth, INT srcHeight, GpUnit sourceUnit,
                              const GpImageAttributes* attributes, void* callback, void* callbackData);
// The whole image onto the rectangle.
Status GdipDrawImageRect(GpGraphics* graphics, const GpImage* image, REAL x, REAL y, REAL width, REAL height);

}  // namespace qf
