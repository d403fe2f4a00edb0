// The gradient painters: one band or shape per colour of the list, the
// larger shapes first so that each smaller one lies over them.
#include <cmath>

#include "platform/gdi/Dib.h"
#include "platform/kernel/MulDiv.h"
#include "ui/ZKTUtils.h"
#include "ui/ZKTUtils_Internal.h"

using namespace qf;
using zkt_detail::RectHeight;
using zkt_detail::RectWidth;

namespace {

// Paints the shapes with (0, 0) at `origin`. The top-right diagonal mirrors
// the top-left one about the rectangle's vertical axis (x becomes w - x), so
// that both cover the same number of pixels per row.
void PaintSteps(TCanvas& canvas, TPoint origin, int w, int h, TZKTGradientStyle style,
                const std::vector<TColor>& colors) {
  const int n = static_cast<int>(colors.size());
  const int x0 = origin.x, y0 = origin.y;
  auto step = [&](int k) {
    canvas.Brush().SetColor(colors[static_cast<std::size_t>(k)]);
    return k;
  };
  if (style == gstHorizontal) {
    for (int k = 0; k < n; ++k) {
      step(k);
      canvas.FillRect(Rect(x0 + MulDiv(k, w, n), y0, x0 + MulDiv(k + 1, w, n), y0 + h));
    }
    return;
  }
  const int cx = x0 + w / 2, cy = y0 + h / 2;
  for (int k = n - 1; k >= 0; --k) {
    step(k);
    const int fw = MulDiv(k + 1, w, n), fh = MulDiv(k + 1, h, n);
    switch (style) {
      case gstVertical: canvas.FillRect(Rect(x0, y0 + MulDiv(k, h, n), x0 + w, y0 + fh)); break;
      case gstSquare: {
        // With the clear pen a rectangle leaves out its right and bottom
        // pixel: the +2 makes the square reach dx on both sides.
        const int dx = fw / 2, dy = fh / 2;
        canvas.Rectangle(cx - dx, cy - dy, cx + dx + 2, cy + dy + 2);
        break;
      }
      case gstElliptic: {
        const int dx = static_cast<int>(std::nearbyint(fw / 1.4)), dy = static_cast<int>(std::nearbyint(fh / 1.4));
        canvas.Ellipse(cx - dx, cy - dy, cx + dx, cy + dy);
        break;
      }
      // The corner styles: the corner cell grown by (fw, fh) towards the far side.
      case gstTopLeft: canvas.Rectangle(x0, y0, x0 + 1 + fw, y0 + 1 + fh); break;
      case gstTopRight: canvas.Rectangle(x0 + w - fw, y0, x0 + w + 1, y0 + 1 + fh); break;
      case gstBottomLeft: canvas.Rectangle(x0, y0 + h - fh, x0 + 1 + fw, y0 + h + 1); break;
      case gstBottomRight: canvas.Rectangle(x0 + w - fw, y0 + h - fh, x0 + w + 1, y0 + h + 1); break;
      case gstTopLeftDiagonal: {
        const int dx = 2 * fw, dy = 2 * fh;
        canvas.Polygon({{x0, y0}, {x0 + dx, y0}, {x0, y0 + 1 + dy}, {x0 - dx, y0 + 1 + dy}});
        break;
      }
      case gstTopRightDiagonal: {
        const int dx = 2 * fw, dy = 2 * fh, right = x0 + w;
        canvas.Polygon({{right, y0}, {right - dx, y0}, {right, y0 + 1 + dy}, {right + dx, y0 + 1 + dy}});
        break;
      }
      default: break;
    }
  }
}

}  // namespace

void ZKTFillGradient(TCanvas& canvas, const TRect& rect, TZKTGradientStyle style, std::uint32_t clipOffset,
                     unsigned flags, HPALETTE palette, const std::vector<TColor>& colors) {
  const int w = RectWidth(rect), h = RectHeight(rect);
  if (colors.empty() || w <= 0 || h <= 0 || !canvas.HandleAllocated()) return;
  // Palettes have nothing to realise on the true-colour surfaces of this platform;
  // the colours are used as they are.
  (void)palette;
  // The squares, ellipses and diagonals reach past the rectangle (the
  // diagonals by design, to cover it at their last step); the painter changes
  // only its rectangle, or the caller's shifted one with the clip flag.
  TRect clipRect = rect;
  if (flags & kZKTGradientClip) {
    const int dx = static_cast<std::int16_t>(clipOffset & 0xFFFF), dy = static_cast<std::int16_t>(clipOffset >> 16);
    clipRect = Rect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
  }
  zkt_detail::ScopedClipRect clip(canvas.Handle(), clipRect);
  auto paintOn = [&](TCanvas& target, TPoint origin) {
    const TBrushStyle oldBrush = target.Brush().Style();
    const TPenStyle oldPen = target.Pen().Style();
    target.Brush().SetStyle(bsSolid);
    target.Pen().SetStyle(psClear);
    PaintSteps(target, origin, w, h, style, colors);
    target.Brush().SetStyle(oldBrush);
    target.Pen().SetStyle(oldPen);
  };
  // A rectangle too large for a bitmap of its own is painted in place.
  if ((flags & kZKTGradientOffScreen) && static_cast<long long>(w) * h <= kMaxDibPixels && w <= kMaxDibSide &&
      h <= kMaxDibSide) {
    // 32-bit pixels are drawn on in place; other formats would be converted at every step.
    TBitmap work;
    work.SetPixelFormat(pf32bit);
    work.SetSize(w, h);
    paintOn(work.Canvas(), {0, 0});
    BitBlt(canvas.Handle(), rect.left, rect.top, w, h, work.Canvas().Handle(), 0, 0, SRCCOPY);
    return;
  }
  paintOn(canvas, {rect.left, rect.top});
}
