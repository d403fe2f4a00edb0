// Bitmaps copied onto canvases: plain, transparent by a key colour, through a
// mask, stretched, centred or tiled; the disabled and embossed forms of a
// glyph.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/gdi/RasterPaint.h"
#include "ui/ZKTProcs.h"
#include "ui/ZKTUtils.h"
#include "ui/ZKTUtils_Internal.h"

using namespace qf;
using zkt_detail::RectHeight;
using zkt_detail::RectWidth;

namespace {

// Raster operation: where the monochrome source is 1 the brush, elsewhere the destination.
constexpr DWORD kRopBrushWhereSource = 0xE20746;

// The colour goes through ColorToRGB and keeps only its low 24 bits, so a flag byte in the high
// bits never reaches GDI.
std::uint32_t RgbOf(TColor color) { return static_cast<std::uint32_t>(ColorToRGB(color)) & 0xFFFFFF; }

// The colour of a pixel of a bitmap, as a TColor without flags.
TColor PixelOf(const Dib& dib, int x, int y) { return static_cast<TColor>(PixelToColor(dib.GetRgb(x, y))); }

// A solid brush selected into a DC for the length of a blit.
class ScopedBrush {
 public:
  // brush_ is declared before selected_, so the brush exists before the selection that uses it is
  // built.
  ScopedBrush(HDC dc, TColor color)
      : brush_(CreateSolidBrush(static_cast<COLORREF>(RgbOf(color)))), selected_(std::in_place, dc, brush_) {}
  ~ScopedBrush() {
    // The brush is deselected before it is deleted, because GDI will not delete an object that is
    // still selected into a DC.
    selected_.reset();
    DeleteObject(brush_);
  }
  ScopedBrush(const ScopedBrush&) = delete;
  ScopedBrush& operator=(const ScopedBrush&) = delete;

 private:
  HBRUSH brush_;
  std::optional<zkt_detail::ScopedSelect> selected_;
};

// Text and background colours of a DC, set for a monochrome blit and put back afterwards.
class ScopedMonoColours {
 public:
  // The previous colours returned by the two setters are kept in text_ and back_ for the
  // destructor to restore.
  ScopedMonoColours(HDC dc, COLORREF text, COLORREF back)
      : dc_(dc), text_(SetTextColor(dc, text)), back_(SetBkColor(dc, back)) {}
  ~ScopedMonoColours() {
    SetTextColor(dc_, text_);
    SetBkColor(dc_, back_);
  }
  ScopedMonoColours(const ScopedMonoColours&) = delete;
  ScopedMonoColours& operator=(const ScopedMonoColours&) = delete;

 private:
  HDC dc_;
  COLORREF text_, back_;
};

// COLORONCOLOR drops whole rows and columns when shrinking instead of blending them, and the DC's
// previous mode is put back after the copy. Equal source and target rectangles give a one-to-one
// copy.
void Blit(TCanvas& dest, const TRect& destRect, TCanvas& source, const TRect& sourceRect, DWORD rop) {
  const int oldMode = SetStretchBltMode(dest.Handle(), COLORONCOLOR);
  StretchBlt(dest.Handle(), destRect.left, destRect.top, RectWidth(destRect), RectHeight(destRect), source.Handle(),
             sourceRect.left, sourceRect.top, RectWidth(sourceRect), RectHeight(sourceRect), rop);
  SetStretchBltMode(dest.Handle(), oldMode);
}

// A copy of part of a canvas as a bitmap of its own.
void CopyOut(TCanvas& source, const TRect& sourceRect, TBitmap& piece) {
  // The piece is 24-bit and as large as sourceRect, so the rectangle's top-left corner becomes (0,
  // 0) of the piece.
  piece.SetPixelFormat(pf24bit);
  piece.SetSize(RectWidth(sourceRect), RectHeight(sourceRect));
  BitBlt(piece.Canvas().Handle(), 0, 0, piece.Width(), piece.Height(), source.Handle(), sourceRect.left, sourceRect.top,
         SRCCOPY);
}

}  // namespace

void ZKTFillBitmap(TBitmap& bitmap, const TRect& rect, TColor color) {
  // Only the size of rect is used, and the whole bitmap is filled. A zero width or height leaves
  // an empty bitmap, and nothing is painted.
  bitmap.SetSize(RectWidth(rect), RectHeight(rect));
  if (bitmap.Empty()) return;
  bitmap.Canvas().Brush().SetStyle(bsSolid);
  bitmap.Canvas().Brush().SetColor(color);
  bitmap.Canvas().FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void ZKTMakeDisabledGlyph(TBitmap& dest, const TBitmap& source) {
  dest.Assign(&source);
  if (dest.Empty()) return;
  const Dib& pixels = dest.Pixels();
  // The top-left pixel counts as background. Every pixel of exactly that colour is skipped in both
  // passes, so it keeps its colour, and it does not count towards the average.
  const std::uint32_t background = pixels.GetRgb(0, 0);
  // The brightness is the plain sum of the three channels, from 0 to 765.
  auto brightness = [](std::uint32_t rgb) {
    return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
  };
  long long sum = 0, count = 0;
  for (LONG y = 0; y < pixels.Height(); ++y)
    for (LONG x = 0; x < pixels.Width(); ++x) {
      const std::uint32_t rgb = pixels.GetRgb(x, y);
      if (rgb == background) continue;
      sum += brightness(rgb);
      ++count;
    }
  // The thresholds follow the glyph's own average brightness, so that dark and light glyphs both keep their shape.
  const int offset = count ? -static_cast<int>(std::nearbyint(200.0 - static_cast<double>(sum) / count)) : 0;
  const TColor light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  TCanvas& canvas = dest.Canvas();
  for (LONG y = 0; y < pixels.Height(); ++y)
    for (LONG x = 0; x < pixels.Width(); ++x) {
      const std::uint32_t rgb = pixels.GetRgb(x, y);
      if (rgb == background) continue;
      const int b = brightness(rgb);
      TColor color = clBlack;
      // With an average brightness of 300, the offset is 100. Pixels above 650 then turn white,
      // those above 350 light, those above 150 shadow, and the rest black. A glyph that is all
      // background keeps an offset of 0.
      if (b > offset + 550)
        color = clWhite;
      else if (b > offset + 250)
        color = light;
      else if (b > offset + 50)
        color = shadow;
      canvas.SetPixels(x, y, color);
    }
}

// The mask is made from the source with transparentColor as its key. The image is a copy of the
// source that the mask then blacks out. On an empty source, both are assigned and nothing else is
// done.
void ZKTSplitByColor(const TBitmap& source, TBitmap& mask, TBitmap& image, TColor transparentColor) {
  mask.Assign(&source);
  mask.Mask(transparentColor);
  image.Assign(&source);
  if (image.Empty()) return;
  // The mask's white (transparent) becomes black in the picture, its black keeps the picture.
  ScopedMonoColours colours(image.Canvas().Handle(), RGB(255, 255, 255), RGB(0, 0, 0));
  // For a monochrome mask, GDI maps 0 bits to the text colour (here white) and 1 bits to the
  // background colour (here black). SRCAND then keeps the picture under 0 bits and clears it under
  // 1 bits.
  BitBlt(image.Canvas().Handle(), 0, 0, image.Width(), image.Height(), mask.Canvas().Handle(), 0, 0, SRCAND);
}

// The order matters. The AND first clears the destination to black under the opaque part, and the
// OR then adds the image there.
void ZKTDrawMasked(TCanvas& dest, const TRect& destRect, TCanvas& image, TCanvas& mask, const TRect& sourceRect) {
  {
    // The mask's black must reach the destination as black and its white as
    // white, whatever colours the canvas was left with.
    ScopedMonoColours colours(dest.Handle(), RGB(0, 0, 0), RGB(255, 255, 255));
    Blit(dest, destRect, mask, sourceRect, SRCAND);
  }
  // The image's transparent areas are black, so OR leaves the destination unchanged there. In the
  // cleared opaque area, OR yields the image's own colours.
  Blit(dest, destRect, image, sourceRect, SRCPAINT);
}

namespace {

// Where a picture of w x h goes in `rect` by the placement flags.
TRect PlacePicture(const TRect& rect, int w, int h, unsigned flags) {
  const int width = RectWidth(rect), height = RectHeight(rect);
  if (flags & kZKTBitmapStretch) {
    const unsigned aspect = flags & kZKTBitmapKeepAspect;
    // The aspect bits must match one value exactly. Any other combination stretches the picture
    // over the whole rectangle.
    if (aspect == kZKTBitmapKeepAspect) return ZKTFitRect(Rect(0, 0, w, h), rect);
    // The 64-bit product avoids overflow. For example, a 100 x 50 picture in a rectangle 200 wide
    // gets a height of 200 * 50 / 100 = 100. w and h are never 0 here, because the caller returns
    // first.
    if (aspect == kZKTBitmapHeightFromWidth)
      return Rect(rect.left, rect.top, rect.right, rect.top + static_cast<int>(static_cast<long long>(width) * h / w));
    if (aspect == kZKTBitmapWidthFromHeight)
      return Rect(rect.left, rect.top, rect.left + static_cast<int>(static_cast<long long>(height) * w / h),
                  rect.bottom);
    return rect;
  }
  if (flags & kZKTBitmapCenter) {
    // A 40-wide picture in a 100-wide rectangle starts 30 pixels in. A picture larger than the
    // rectangle gets a negative offset and overhangs it equally on both sides.
    const int l = rect.left + (width - w) / 2, t = rect.top + (height - h) / 2;
    return Rect(l, t, l + w, t + h);
  }
  // With no placement flag, the picture keeps its own size at the rectangle's top-left corner.
  return Rect(rect.left, rect.top, rect.left + w, rect.top + h);
}

}  // namespace

// sbAutosize draws like sbNone. sbStretch and sbKeepAspRatio draw without the clip flag, and an
// unlisted value falls back to plain clipping.
unsigned ZKTBitmapStyleFlags(TZKTBitmapStyle style) {
  switch (style) {
    case sbNone:
    case sbAutosize: return kZKTBitmapClip;
    case sbCenter: return kZKTBitmapCenter | kZKTBitmapClip;
    case sbStretch: return kZKTBitmapStretch;
    case sbTile: return kZKTBitmapTile | kZKTBitmapClip;
    case sbKeepAspRatio: return kZKTBitmapStretch | kZKTBitmapKeepAspect;
    case sbKeepWidth: return kZKTBitmapStretch | kZKTBitmapWidthFromHeight | kZKTBitmapClip;
    case sbKeepHeight: return kZKTBitmapStretch | kZKTBitmapHeightFromWidth | kZKTBitmapClip;
  }
  return kZKTBitmapClip;
}

bool ZKTDrawBitmapStyled(TCanvas& canvas, const TRect& rect, TCanvas& source, const TRect& sourceRect, TCanvas* mask,
                         TColor transparentColor, unsigned flags, TRect& drawRect) {
  const int w = RectWidth(sourceRect), h = RectHeight(sourceRect);
  // drawRect starts empty at rect's top-left corner, so a call that returns false still reports an
  // empty area.
  drawRect = Rect(rect.left, rect.top, rect.left, rect.top);
  if (w <= 0 || h <= 0 || !canvas.HandleAllocated() || !source.HandleAllocated()) return false;

  // A transparent copy goes through a mask made from the key colour.
  TBitmap keyMask, keyImage;
  TCanvas* image = &source;
  TRect from = sourceRect;
  if (flags & (kZKTBitmapTransparentColor | kZKTBitmapTransparent)) {
    TColor key = transparentColor;
    // With no explicit key colour, the picture's bottom-left pixel is the key.
    if (!(flags & kZKTBitmapTransparentColor)) key = source.Pixels(sourceRect.left, sourceRect.bottom - 1);
    TBitmap piece;
    CopyOut(source, sourceRect, piece);
    // The split works on a copy of just sourceRect. keyMask and keyImage are declared at function
    // scope, so the canvases that image and mask point to outlive every drawAt call.
    ZKTSplitByColor(piece, keyMask, keyImage, key);
    image = &keyImage.Canvas();
    mask = &keyMask.Canvas();
    from = Rect(0, 0, w, h);
  } else if (!(flags & kZKTBitmapMasked)) {
    // A mask passed by the caller is used only with kZKTBitmapMasked. Otherwise the copy uses the
    // canvas's CopyMode.
    mask = nullptr;
  }
  auto drawAt = [&](const TRect& target) {
    if (mask)
      ZKTDrawMasked(canvas, target, *image, *mask, from);
    else
      Blit(canvas, target, *image, from, canvas.CopyMode);
  };

  if (flags & kZKTBitmapTile) {
    zkt_detail::ScopedClipRect clip(canvas.Handle(), rect);
    // Only the tiles that can show: a small picture over a large rectangle
    // would otherwise be copied countless times outside the surface.
    RECT visible{};
    // An empty clip area leaves an empty visible rectangle, and no tile is drawn.
    if (GetClipBox(canvas.Handle(), &visible) == NULLREGION) visible = {};
    // The device's pixel extent, converted to logical coordinates, bounds the visible area as well
    // as the clip box does.
    POINT surface[2] = {{0, 0}, {GetDeviceCaps(canvas.Handle(), HORZRES), GetDeviceCaps(canvas.Handle(), VERTRES)}};
    DPtoLP(canvas.Handle(), surface, 2);
    visible = Rect(std::max<LONG>(visible.left, std::min(surface[0].x, surface[1].x)),
                   std::max<LONG>(visible.top, std::min(surface[0].y, surface[1].y)),
                   std::min<LONG>(visible.right, std::max(surface[0].x, surface[1].x)),
                   std::min<LONG>(visible.bottom, std::max(surface[0].y, surface[1].y)));
    // The first tile stays on the grid that starts at rect.left. For example, with left 10, width
    // 32 and visible.left 80, 70 / 32 * 32 = 64 gives firstX 74. A visible edge left of rect
    // clamps to rect.left.
    const long long firstX = rect.left + std::max(0LL, (static_cast<long long>(visible.left) - rect.left) / w * w);
    const long long firstY = rect.top + std::max(0LL, (static_cast<long long>(visible.top) - rect.top) / h * h);
    const long long lastX = std::min<long long>(rect.right, visible.right),
                    lastY = std::min<long long>(rect.bottom, visible.bottom);
    // The coordinates are kept in 64 bits so that stepping past large rectangles does not overflow
    // before the bounds test.
    for (long long y = firstY; y < lastY; y += h)
      for (long long x = firstX; x < lastX; x += w)
        drawAt(Rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h)));
    // A tiled picture reports the whole rectangle as drawn.
    drawRect = rect;
    return true;
  }
  drawRect = PlacePicture(rect, w, h, flags);
  // The clip is set only for this one draw and is removed when the scope closes.
  if (flags & kZKTBitmapClip) {
    zkt_detail::ScopedClipRect clip(canvas.Handle(), rect);
    drawAt(drawRect);
  } else {
    drawAt(drawRect);
  }
  return true;
}

bool ZKTDrawBitmap(TCanvas& canvas, const TRect& rect, TBitmap& bitmap, TRect& drawRect, TColor transparentColor,
                   unsigned flags) {
  drawRect = Rect(rect.left, rect.top, rect.left, rect.top);
  // A bitmap without a handle, or with a zero size, draws nothing and returns false.
  if (!bitmap.Handle() || bitmap.Empty()) return false;
  // Palettes (kZKTBitmapPalette) have nothing to realise on the true-colour surfaces of this platform.
  if (flags & kZKTBitmapTransparent) {
    // The transparent flag is turned into an explicit key, the bitmap's own transparent colour.
    // ZKTDrawBitmapStyled then does not sample the bottom-left pixel.
    flags = (flags & ~kZKTBitmapTransparent) | kZKTBitmapTransparentColor;
    transparentColor = bitmap.TransparentColor() & 0xFFFFFF;
  }
  return ZKTDrawBitmapStyled(canvas, rect, bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()), nullptr,
                             transparentColor, flags, drawRect);
}

void ZKTDrawEmbossed(TBitmap& dest, const TBitmap& source, int x, int y) {
  if (source.Empty()) return;
  // An empty destination takes the source's size. A non-empty one keeps its size and is cleared to
  // the key colour.
  if (dest.Empty()) dest.SetSize(source.Width(), source.Height());
  const TColor key = static_cast<TColor>(RgbOf(source.TransparentColor() & 0xFFFFFF));
  ZKTFillBitmap(dest, Rect(0, 0, dest.Width(), dest.Height()), key);

  // The shape: every pixel that is neither the key colour nor white.
  const Dib& pixels = source.Pixels();
  TBitmap shape;
  shape.SetPixelFormat(pf24bit);
  shape.SetSize(source.Width(), source.Height());
  for (LONG v = 0; v < pixels.Height(); ++v)
    for (LONG u = 0; u < pixels.Width(); ++u) {
      // Pixels of the key colour or white become white in the shape, and all others become black.
      // shape.Mask then takes black as its key.
      const TColor c = PixelOf(pixels, u, v);
      shape.Canvas().SetPixels(u, v, c != key && c != clWhite ? clBlack : clWhite);
    }
  shape.Mask(clBlack);

  HDC dc = dest.Canvas().Handle();
  // These colours make the monochrome shape read as white where it is set, so kRopBrushWhereSource
  // paints the brush there and leaves the rest of dest alone.
  ScopedMonoColours colours(dc, RGB(0, 0, 0), RGB(255, 255, 255));
  {
    // The inner scope deselects the highlight brush before the shadow brush is selected into the
    // same DC.
    ScopedBrush brush(dc, clBtnHighlight);
    // The highlight goes one pixel down and right, and the shadow is drawn over it at (x, y). Only
    // the highlight's lower-right fringe stays visible.
    BitBlt(dc, x + 1, y + 1, shape.Width(), shape.Height(), shape.Canvas().Handle(), 0, 0, kRopBrushWhereSource);
  }
  ScopedBrush brush(dc, clBtnShadow);
  BitBlt(dc, x, y, shape.Width(), shape.Height(), shape.Canvas().Handle(), 0, 0, kRopBrushWhereSource);
}

void ZKTDrawTransparentOnto(TCanvas& canvas, const TRect& rect, const TBitmap& picture, TColor color1, TColor color2,
                            TBitmap& work) {
  if (picture.Empty()) return;
  TBitmap mask, image;
  // Pixels of color2 in the picture become see-through when the image is laid onto work.
  ZKTSplitByColor(picture, mask, image, color2);
  if (work.Empty()) work.SetSize(picture.Width(), picture.Height());
  TRect drawn;
  // No placement flag is set, so the image lands at work's top-left corner at its own size over
  // whatever work already holds.
  ZKTDrawBitmapStyled(work.Canvas(), Rect(0, 0, work.Width(), work.Height()), image.Canvas(),
                      Rect(0, 0, image.Width(), image.Height()), &mask.Canvas(), clNone, kZKTBitmapMasked, drawn);
  // Pixels of color1 in the result are then left out on canvas. The palette flag changes nothing
  // in ZKTDrawBitmap.
  ZKTDrawBitmap(canvas, rect, work, drawn, color1, kZKTBitmapPalette | kZKTBitmapTransparentColor);
}

void ZKTCopyScreenRect(TBitmap& bitmap, const TRect& rect) {
  bitmap.SetSize(RectWidth(rect), RectHeight(rect));
  if (bitmap.Empty()) return;
  // The DC for the whole screen is released straight after the copy. rect is in screen
  // coordinates, and the bitmap takes its size.
  HDC screen = GetDC(nullptr);
  BitBlt(bitmap.Canvas().Handle(), 0, 0, bitmap.Width(), bitmap.Height(), screen, rect.left, rect.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
}

void ZKTAlignRect(TZKTAlignment alignment, const TRect& source, const TRect& dest, TRect& result) {
  const int w = RectWidth(source), h = RectHeight(source);
  // The free space is negative when source is larger than dest, and the source then overhangs
  // evenly or to one side.
  const int freeW = RectWidth(dest) - w, freeH = RectHeight(dest) - h;
  int dx = 0, dy = 0;
  switch (alignment) {
    case agTopCenter:
    case agCenter:
    case agBottomCenter: dx = freeW / 2; break;
    case agTopRight:
    case agCenterRight:
    case agBottomRight: dx = freeW; break;
    default: break;
  }
  switch (alignment) {
    case agCenterLeft:
    case agCenter:
    case agCenterRight: dy = freeH / 2; break;
    case agBottomLeft:
    case agBottomCenter:
    case agBottomRight: dy = freeH; break;
    default: break;
  }
  // The left column and top row keep an offset of 0. For example, 20 x 10 centred in a 100 x 50
  // rectangle gives dx 40 and dy 20.
  result = Rect(dest.left + dx, dest.top + dy, dest.left + dx + w, dest.top + dy + h);
}
