/*
 * Applies per-pixel effects to 24- and 32-bit bitmaps by walking their scan lines, and changes
 * only the first three bytes of each pixel. The effect routines share one path. PrepareTarget
 * gives the target the source's pixel format, or copies an unsupported source over and stops.
 * CutArea then clips the requested rectangle against both bitmaps, and a row loop reads the source
 * and writes the target at the clipped offsets. The byte effects build a 256-entry table for
 * MapColourBytes, the flips buffer rows so source and target may be one bitmap, and the blend
 * clips two inputs and raises on a bad format.
 */
#include "ui/ZKTScanLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace qf;

EZKTWrongPixelFormat::EZKTWrongPixelFormat(const std::string& bitmapName)
    : qf::Exception("Wrong PixelFormat in " + bitmapName + " bitmap!") {}

namespace {

// 3 or 4 for the formats the routines work on, else 0.
int BytesPerPixel(const TBitmap& bitmap) {
  // An empty bitmap reports 0, so callers treat it like an unsupported format and never touch its
  // scan lines.
  if (bitmap.Empty()) return 0;
  const int bits = bitmap.Pixels().BitsPerPixel();
  return bits == 24 ? 3 : bits == 32 ? 4 : 0;
}

// The area of a routine after cutting: `width` x `height` pixels from
// (sx, sy) in the source to (tx, ty) in the target.
struct Area {
  int sx = 0, sy = 0, tx = 0, ty = 0, width = 0, height = 0;
  // A zero or negative extent means nothing is left to process after clipping.
  bool Empty() const { return width <= 0 || height <= 0; }
};

// Clips in two passes: first to the source, moving the target point by whatever is cut off the
// left or top, then to the target, moving the source start the same way, so each source pixel
// stays paired with its target pixel. Example: rect (-5,0,100,50), source 80x40, target 60x60, at
// (10,0) gives sx 0 and tx 15, and right is cut to 80 and then to 0+45, leaving 45x40 pixels.
Area CutArea(const TBitmap& source, const TRect& rect, const TBitmap& target, const TPoint& at) {
  Area a;
  // 64-bit arithmetic keeps sums of extreme int coordinates and sizes from overflowing before the
  // results are checked.
  long long l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  long long tx = at.x, ty = at.y;
  // Inside the source.
  if (l < 0) tx -= l, l = 0;
  if (t < 0) ty -= t, t = 0;
  r = std::min<long long>(r, source.Width());
  b = std::min<long long>(b, source.Height());
  // Inside the target.
  if (tx < 0) l -= tx, tx = 0;
  if (ty < 0) t -= ty, ty = 0;
  // The width left in the target from tx; if tx is already past the target this falls below l and
  // the area comes out empty.
  r = std::min<long long>(r, l + (target.Width() - tx));
  b = std::min<long long>(b, t + (target.Height() - ty));
  if (r <= l || b <= t) return a;
  // After the check, l and t lie inside the source and tx and ty inside the target, so narrowing
  // to int loses nothing.
  a.sx = static_cast<int>(l), a.sy = static_cast<int>(t), a.tx = static_cast<int>(tx), a.ty = static_cast<int>(ty);
  a.width = static_cast<int>(r - l), a.height = static_cast<int>(b - t);
  return a;
}

// Gives the target the source's format; false (after copying the source
// over) when the format is not one the routines work on.
bool PrepareTarget(TBitmap& source, TBitmap& target) {
  // An unsupported source is still delivered: the target receives a plain copy, and the false
  // result makes the caller skip the effect.
  if (BytesPerPixel(source) == 0) {
    // Assigning a bitmap to itself is skipped when the effect works in place.
    if (&source != &target) target.Assign(&source);
    return false;
  }
  target.SetPixelFormat(source.PixelFormat());
  // Fails if the target did not take the format, which keeps the row loops from stepping through
  // target rows with the wrong pixel size.
  return BytesPerPixel(target) == BytesPerPixel(source);
}

// Applies `byteMap` (256 entries) to every colour byte of the area.
void MapColourBytes(TBitmap& source, const TRect& rect, TBitmap& target, const TPoint& at,
                    const std::array<std::uint8_t, 256>& byteMap) {
  if (!PrepareTarget(source, target)) return;
  const Area a = CutArea(source, rect, target, at);
  if (a.Empty()) return;
  const int bpp = BytesPerPixel(source);
  for (int y = 0; y < a.height; ++y) {
    // Each row is addressed through ScanLine, so nothing is assumed about row order or padding
    // between rows.
    const std::uint8_t* in = source.ScanLine(a.sy + y) + static_cast<std::size_t>(a.sx) * bpp;
    std::uint8_t* out = target.ScanLine(a.ty + y) + static_cast<std::size_t>(a.tx) * bpp;
    // Only bytes 0 to 2 are mapped; the fourth byte of a 32-bit target pixel keeps its earlier
    // value.
    for (int x = 0; x < a.width; ++x, in += bpp, out += bpp)
      for (int c = 0; c < 3; ++c) out[c] = byteMap[in[c]];
  }
}

// Saturates instead of wrapping: -20 gives 0 and 300 gives 255.
std::uint8_t ClampByte(long v) { return static_cast<std::uint8_t>(std::clamp<long>(v, 0, 255)); }

}  // namespace

void ZKTGrayScaleBitmap(TBitmap& source, const TRect& sourceRect, TBitmap& target, const TPoint& targetPoint) {
  if (!PrepareTarget(source, target)) return;
  const Area a = CutArea(source, sourceRect, target, targetPoint);
  if (a.Empty()) return;
  // One weight table per channel, computed once per call, so the pixel loop is three lookups and
  // two additions; each entry is rounded on its own.
  std::array<std::uint8_t, 256> red{}, green{}, blue{};
  for (int v = 0; v < 256; ++v) {
    red[v] = static_cast<std::uint8_t>(std::nearbyint(0.3 * v));
    green[v] = static_cast<std::uint8_t>(std::nearbyint(0.59 * v));
    blue[v] = static_cast<std::uint8_t>(std::nearbyint(0.11 * v));
  }
  const int bpp = BytesPerPixel(source);
  for (int y = 0; y < a.height; ++y) {
    const std::uint8_t* in = source.ScanLine(a.sy + y) + static_cast<std::size_t>(a.sx) * bpp;
    std::uint8_t* out = target.ScanLine(a.ty + y) + static_cast<std::size_t>(a.tx) * bpp;
    for (int x = 0; x < a.width; ++x, in += bpp, out += bpp) {
      // Bytes are in blue, green, red order, hence in[2] for red. Example: B 100, G 200, R 50
      // gives 11 + 118 + 15 = 144.
      const std::uint8_t grey = ClampByte(red[in[2]] + green[in[1]] + blue[in[0]]);
      out[0] = out[1] = out[2] = grey;
    }
  }
}

void ZKTInvertBitmap(TBitmap& source, const TRect& sourceRect, TBitmap& target, const TPoint& targetPoint) {
  std::array<std::uint8_t, 256> map{};
  // Example: 0 becomes 255, 100 becomes 155, 255 becomes 0.
  for (int v = 0; v < 256; ++v) map[v] = static_cast<std::uint8_t>(255 - v);
  MapColourBytes(source, sourceRect, target, targetPoint, map);
}

void ZKTBrightnessBitmap(TBitmap& source, const TRect& sourceRect, TBitmap& target, const TPoint& targetPoint,
                         int delta) {
  std::array<std::uint8_t, 256> map{};
  // The table clamps each value, so delta 40 sends 230 to 255 and 10 to 50, and delta -300 makes
  // every colour byte 0.
  for (int v = 0; v < 256; ++v) map[v] = ClampByte(static_cast<long>(v) + delta);
  MapColourBytes(source, sourceRect, target, targetPoint, map);
}

void ZKTFlipBitmapVertical(TBitmap& source, const TRect& sourceRect, TBitmap& target, const TPoint& targetPoint) {
  if (!PrepareTarget(source, target)) return;
  const Area a = CutArea(source, sourceRect, target, targetPoint);
  if (a.Empty()) return;
  const int bpp = BytesPerPixel(source);
  const std::size_t bytes = static_cast<std::size_t>(a.width) * bpp;
  // Two row buffers: source and target may be the same bitmap.
  std::vector<std::uint8_t> upper(bytes), lower(bytes);
  // Half the rows rounded up: height 5 handles the pairs (0,4), (1,3) and (2,2), the middle row
  // swapping with itself.
  for (int y = 0; y < (a.height + 1) / 2; ++y) {
    const int mirrored = a.height - 1 - y;
    // Both rows are read into buffers before either target row is written, which is what lets the
    // swap work when target is source.
    std::memcpy(upper.data(), source.ScanLine(a.sy + y) + static_cast<std::size_t>(a.sx) * bpp, bytes);
    std::memcpy(lower.data(), source.ScanLine(a.sy + mirrored) + static_cast<std::size_t>(a.sx) * bpp, bytes);
    std::uint8_t* top = target.ScanLine(a.ty + y) + static_cast<std::size_t>(a.tx) * bpp;
    std::uint8_t* bottom = target.ScanLine(a.ty + mirrored) + static_cast<std::size_t>(a.tx) * bpp;
    // Only the colour bytes move; a fourth byte keeps what the target had.
    for (int x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c) {
        top[x * bpp + c] = lower[x * bpp + c];
        bottom[x * bpp + c] = upper[x * bpp + c];
      }
  }
}

void ZKTFlipBitmapHorizontal(TBitmap& source, const TRect& sourceRect, TBitmap& target, const TPoint& targetPoint) {
  if (!PrepareTarget(source, target)) return;
  const Area a = CutArea(source, sourceRect, target, targetPoint);
  if (a.Empty()) return;
  const int bpp = BytesPerPixel(source);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(a.width) * bpp);
  for (int y = 0; y < a.height; ++y) {
    // The whole source row is buffered first, so mirroring in place cannot overwrite pixels not
    // yet read.
    std::memcpy(row.data(), source.ScanLine(a.sy + y) + static_cast<std::size_t>(a.sx) * bpp, row.size());
    std::uint8_t* out = target.ScanLine(a.ty + y) + static_cast<std::size_t>(a.tx) * bpp;
    for (int x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c) out[x * bpp + c] = row[(a.width - 1 - x) * bpp + c];
  }
}

void ZKTAlphaBlendBitmaps(TBitmap& image, TBitmap& fill, const TRect& rect, const TPoint& targetPoint, double alpha,
                          TBitmap& target, const TPoint& fillPoint) {
  if (BytesPerPixel(image) == 0) throw EZKTWrongPixelFormat("Source 1");
  if (BytesPerPixel(fill) == 0) throw EZKTWrongPixelFormat("Source 2");
  // When target is the image its format already matches; otherwise it is given the image's format,
  // and the next check raises if that did not take.
  if (&target != &image) target.SetPixelFormat(image.PixelFormat());
  if (BytesPerPixel(target) != BytesPerPixel(image)) throw EZKTWrongPixelFormat("Target");
  // A NaN fails the comparison and becomes 0, which leaves the fill's bytes unchanged in the
  // output.
  if (!(alpha >= 0)) alpha = 0;  // NaN too
  alpha = std::min(alpha, 1.0);
  // The fill's area is the image area moved to fillPoint; cut both to what is there.
  Area a = CutArea(image, rect, target, targetPoint);
  // The fill rectangle starts at fillPoint plus whatever the first cut removed from the left and
  // top of rect, keeping image and fill pixels paired. Example: rect.left -3 cut to 0 moves the
  // fill's start 3 to the right.
  const TRect fillRect = Rect(fillPoint.x + (a.sx - rect.left), fillPoint.y + (a.sy - rect.top),
                              fillPoint.x + (a.sx - rect.left) + a.width, fillPoint.y + (a.sy - rect.top) + a.height);
  // Clipping the fill against the same target point can only cut further, so f lies within a.
  const Area f = CutArea(fill, fillRect, target, TPoint{a.tx, a.ty});
  if (a.Empty() || f.Empty()) return;
  // The part of the image area that the fill covers.
  a.sx += f.tx - a.tx, a.sy += f.ty - a.ty;
  a.tx = f.tx, a.ty = f.ty, a.width = f.width, a.height = f.height;

  std::array<int, 511> product{};
  // Every possible difference I - F in -255..255 is multiplied once, at index d + 255. Example:
  // alpha 0.25, I 200, F 100 reads product[355], which is 25, so the output is 125.
  for (int d = -255; d <= 255; ++d) product[d + 255] = static_cast<int>(std::nearbyint(d * alpha));
  const int bppImage = BytesPerPixel(image), bppFill = BytesPerPixel(fill);
  for (int y = 0; y < a.height; ++y) {
    const std::uint8_t* in = image.ScanLine(a.sy + y) + static_cast<std::size_t>(a.sx) * bppImage;
    const std::uint8_t* under = fill.ScanLine(f.sy + y) + static_cast<std::size_t>(f.sx) * bppFill;
    std::uint8_t* out = target.ScanLine(a.ty + y) + static_cast<std::size_t>(a.tx) * bppImage;
    // Each pointer steps by its own bitmap's pixel size, so a 24-bit fill can blend into a 32-bit
    // image.
    for (int x = 0; x < a.width; ++x, in += bppImage, under += bppFill, out += bppImage)
      for (int c = 0; c < 3; ++c) out[c] = ClampByte(under[c] + product[in[c] - under[c] + 255]);
  }
}
