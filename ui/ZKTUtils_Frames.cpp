// Bevels, shadow frames and the drop-down arrow.
#include "ui/ZKTUtils.h"

using namespace qf;

namespace {

void FrameIn(TCanvas& canvas, const TRect& r, TColor color) {
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(color);
  canvas.FrameRect(r);
}

void FillIn(TCanvas& canvas, const TRect& r, TColor color) {
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(color);
  canvas.FillRect(r);
}

}  // namespace

bool ZKTDrawBevel(TCanvas& canvas, TRect& rect, TZKTBevelStyle style, int width, TColor shadowColor,
                  TColor lightColor) {
  // These cases draw nothing and leave rect unchanged. A style that is neither lowered nor raised
  // paints both sides black.
  if (style == bvNone || style == bvShadow || width <= 0) return false;
  TColor topLeft = clBlack, bottomRight = clBlack;
  if (style == bvLowered || style == bvFrameLowered) {
    topLeft = shadowColor;
    bottomRight = lightColor;
  } else if (style == bvRaised || style == bvFrameRaised) {
    topLeft = lightColor;
    bottomRight = shadowColor;
  }
  const TRect r = rect;
  if (style == bvFrameLowered || style == bvFrameRaised) {
    for (int i = 0; i < width; ++i) {
      // Each pass draws a light frame and a shadow frame one pixel apart, with the top-left colour
      // on top. Width 2 on (0, 0, 10, 10) returns (3, 3, 7, 7).
      FrameIn(canvas, Rect(r.left + i + 1, r.top + i + 1, r.right, r.bottom), bottomRight);
      FrameIn(canvas, Rect(r.left, r.top, r.right - i - 1, r.bottom - i - 1), topLeft);
    }
    rect = Rect(r.left + width + 1, r.top + width + 1, r.right - width - 1, r.bottom - width - 1);
    return true;
  }
  const TPenStyle oldPen = canvas.Pen().Style();
  if (width == 1) {
    // The bottom-right line is drawn last and owns the two far corners.
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(topLeft);
    canvas.Polyline({{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}});
    canvas.Pen().SetColor(bottomRight);
    // LineTo leaves out its end point, so the last point lies one pixel past the left edge to
    // reach r.left.
    canvas.Polyline({{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}});
  } else {
    canvas.Pen().SetStyle(psClear);
    canvas.Brush().SetStyle(bsSolid);
    const int w = width;
    canvas.Brush().SetColor(topLeft);
    // With the clear pen, each band is a filled six-sided polygon. The top-left band runs along
    // the top and left sides, and the second band covers the rest of the border.
    canvas.Polygon({{r.left, r.top},
                    {r.right, r.top},
                    {r.right - w, r.top + w},
                    {r.left + w, r.top + w},
                    {r.left + w, r.bottom - w},
                    {r.left, r.bottom}});
    canvas.Brush().SetColor(bottomRight);
    canvas.Polygon({{r.right, r.top},
                    {r.right, r.bottom},
                    {r.left, r.bottom},
                    {r.left + w, r.bottom - w},
                    {r.right - w, r.bottom - w},
                    {r.right - w, r.top + w}});
  }
  // Only the pen style is restored. The brush style and the colours stay as set here.
  canvas.Pen().SetStyle(oldPen);
  rect = Rect(r.left + width, r.top + width, r.right - width, r.bottom - width);
  return true;
}

bool ZKTDrawShadowFrame(TCanvas& canvas, TRect& rect, TColor frameColor, bool noCorners, int frameWidth,
                        int shadowDepth, TColor backColor, TColor shadowColor) {
  const TRect r = rect;
  const int d = shadowDepth;
  // The two shadow strips start d pixels from the top and left, so the shadow looks offset.
  FillIn(canvas, Rect(r.right - d, r.top + d, r.right, r.bottom), shadowColor);
  FillIn(canvas, Rect(r.left + d, r.bottom - d, r.right, r.bottom), shadowColor);
  // Unless noCorners is set, the two notches beside the shadow are painted in the background
  // colour.
  if (!noCorners) {
    FillIn(canvas, Rect(r.right - d, r.top, r.right, r.top + d), backColor);
    FillIn(canvas, Rect(r.left, r.bottom - d, r.left + d, r.bottom), backColor);
  }
  rect = Rect(r.left, r.top, r.right - d, r.bottom - d);
  // The frame is drawn inside the area left of and above the shadow, one ring per pixel of width.
  // For example, d 3 and width 1 on (0, 0, 50, 30) frame (0, 0, 47, 27) and return (1, 1, 46, 26).
  for (int i = 0; i < frameWidth; ++i) {
    FrameIn(canvas, rect, frameColor);
    rect = Rect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
  }
  return true;
}

// The widths count single-line styles as 1 and every other drawn style as 2.
int ZKTBorderWidth(TZKTBorderStyle style) {
  switch (style) {
    case lsNone: return 0;
    case lsSingle:
    case lsSingleRaised:
    case lsSingleLowered: return 1;
    default: return 2;
  }
}

namespace {

void ArrowShape(TCanvas& canvas, int x, int y, bool down, TColor color, int n) {
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetColor(color);
  if (down) {
    // Row i runs from x + i up to x + 2n - 1 - i, end excluded. For n = 4, the rows are 7, 5 and 3
    // pixels wide, and the pixel below them closes the tip.
    for (int i = 0; i <= n - 2; ++i) {
      canvas.MoveTo(x + i, y + i);
      canvas.LineTo(x + 2 * n - 1 - i, y + i);
    }
    canvas.SetPixels(x + n - 1, y + n - 1, color);
  } else {
    // Row i is 2i + 1 pixels wide and centred on x + n / 2, so the point is at the top.
    for (int i = 0; i <= n - 1; ++i) {
      canvas.MoveTo(x + n / 2 - i, y + i);
      canvas.LineTo(x + n / 2 + i + 1, y + i);
    }
  }
}

}  // namespace

void ZKTDrawArrow(TCanvas& canvas, int x, int y, bool enabled, bool down, TColor color, int size) {
  // Sizes outside 2 to 15 draw nothing.
  if (size < 2 || size > 15) return;
  if (enabled) {
    ArrowShape(canvas, x, y, down, color, size);
    return;
  }
  // A disabled arrow is drawn twice: a highlight copy one pixel down and right, then the grey one
  // over it.
  ArrowShape(canvas, x + 1, y + 1, down, clHighlightText, size);
  ArrowShape(canvas, x, y, down, clGrayText, size);
}
