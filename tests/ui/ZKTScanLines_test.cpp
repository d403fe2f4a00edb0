/*
 * Tests the scan-line bitmap routines: grey scale, brightness, inversion, flips and alpha
 * blending, each reading an area of a source and writing at a point of a target. Helpers read a
 * pixel's blue, green and red bytes straight from a scan line, fill bitmaps of a given format, and
 * number pixels in their red byte so flips and cut areas can be traced by value. The cases pin
 * down half-to-even rounding, clamping, which pixel formats are handled or named in an exception,
 * and that areas reaching past either bitmap are cut.
 */
#include "ui/ZKTScanLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/ui/PixelPicture.h"

namespace qf {
namespace {

using testing_ui::Blank;

// Blue, green, red bytes of a pixel.
struct Bgr {
  int b, g, r;
  bool operator==(const Bgr&) const = default;
};

Bgr At(TBitmap& bitmap, int x, int y) {
  // Only 24- and 32-bit bitmaps are read correctly here: 4 bytes per pixel for 32-bit, 3
  // otherwise.
  const int bpp = bitmap.PixelFormat() == pf32bit ? 4 : 3;
  const std::uint8_t* p = bitmap.ScanLine(y) + x * bpp;
  return {p[0], p[1], p[2]};
}

std::ostream& operator<<(std::ostream& out, const Bgr& p) {
  return out << "(" << p.b << "," << p.g << "," << p.r << ")";
}

// The colour is filled first and the bitmap then converted to the requested format.
void Filled(TBitmap& bitmap, TPixelFormat format, int w, int h, TColor color) {
  Blank(bitmap, w, h, color);
  bitmap.SetPixelFormat(format);
}

TEST(ZKTGrayScaleBitmap, WeightedChannelsRoundedHalfToEven) {
  struct Case {
    TColor color;
    int grey;
  } cases[] = {
      {clRed, 76},                            // 0.3 x 255 = 76.5
      {clLime, 150},                          // 0.59 x 255 = 150.45
      {clBlue, 28},                           // 0.11 x 255 = 28.05
      {clWhite, 254},                         // 76 + 150 + 28
      {clBlack, 0},       {RGB(5, 0, 0), 2},  // 1.5 -> 2
      {RGB(15, 0, 0), 4},                     // 4.5 -> 4
  };
  for (TPixelFormat format : {pf24bit, pf32bit})
    for (const Case& c : cases) {
      TBitmap source, target;
      Filled(source, format, 2, 2, c.color);
      Filled(target, pf24bit, 2, 2, clWhite);
      ZKTGrayScaleBitmap(source, Rect(0, 0, 2, 2), target, {0, 0});
      // The target takes the source's pixel format even though it starts as 24-bit.
      EXPECT_EQ(target.PixelFormat(), format);
      EXPECT_EQ(At(target, 1, 1), (Bgr{c.grey, c.grey, c.grey})) << std::hex << c.color;
    }
}

TEST(ZKTScanLines, OtherFormatsAreCopiedUnchanged) {
  TBitmap source, target;
  Filled(source, pf8bit, 3, 2, clWhite);
  Filled(target, pf24bit, 5, 5, clRed);
  ZKTGrayScaleBitmap(source, Rect(0, 0, 3, 2), target, {0, 0});
  // An 8-bit source is copied as it is: the target takes its format and its 3 x 2 size.
  EXPECT_EQ(target.PixelFormat(), pf8bit);
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.Canvas().Pixels(2, 1), clWhite);
}

TEST(ZKTBrightnessBitmap, AddsAndClamps) {
  struct Case {
    int delta;
    TColor color;
    Bgr result;
  } cases[] = {
      {255, RGB(0, 100, 255), {255, 255, 255}},
      {-255, RGB(0, 100, 255), {0, 0, 0}},
      {10, RGB(250, 100, 0), {10, 110, 255}},
      {-10, RGB(250, 100, 5), {0, 90, 240}},
  };
  for (const Case& c : cases) {
    TBitmap bitmap;
    Filled(bitmap, pf24bit, 2, 1, c.color);
    ZKTBrightnessBitmap(bitmap, Rect(0, 0, 2, 1), bitmap, {0, 0}, c.delta);
    EXPECT_EQ(At(bitmap, 1, 0), c.result) << c.delta;
  }
}

TEST(ZKTInvertBitmap, EachColourByteFrom255) {
  TBitmap bitmap;
  Filled(bitmap, pf32bit, 1, 1, RGB(1, 128, 255));
  ZKTInvertBitmap(bitmap, Rect(0, 0, 1, 1), bitmap, {0, 0});
  // Each byte becomes 255 minus itself: red 1, green 128, blue 255 give 254, 127, 0.
  EXPECT_EQ(At(bitmap, 0, 0), (Bgr{0, 127, 254}));
}

// A 3 x 3 picture whose pixels are numbered in their red byte: 10 x row + column.
void Numbered(TBitmap& bitmap) {
  Filled(bitmap, pf24bit, 3, 3, clBlack);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) bitmap.ScanLine(y)[x * 3 + 2] = static_cast<std::uint8_t>(10 * y + x);
}

std::vector<int> Numbers(TBitmap& bitmap) {
  std::vector<int> n;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) n.push_back(At(bitmap, x, y).r);
  return n;
}

TEST(ZKTFlipBitmap, MirrorsInPlaceAndIntoAnotherBitmap) {
  for (bool inPlace : {true, false}) {
    TBitmap source, other;
    Numbered(source);
    Filled(other, pf24bit, 3, 3, clBlack);
    // In place, the routine reads and writes the same bitmap, so it must not overwrite rows it has
    // yet to read.
    TBitmap& target = inPlace ? source : other;
    ZKTFlipBitmapVertical(source, Rect(0, 0, 3, 3), target, {0, 0});
    EXPECT_EQ(Numbers(target), (std::vector<int>{20, 21, 22, 10, 11, 12, 0, 1, 2})) << inPlace;
    // The first flip changed the source in the in-place case, so it is numbered again.
    Numbered(source);
    ZKTFlipBitmapHorizontal(source, Rect(0, 0, 3, 3), target, {0, 0});
    EXPECT_EQ(Numbers(target), (std::vector<int>{2, 1, 0, 12, 11, 10, 22, 21, 20})) << inPlace;
  }
}

// Areas that reach past the target or the source are cut: nothing is written
// outside either bitmap (the sanitizers watch the rows).
TEST(ZKTScanLines, AreasAreCutToBothBitmaps) {
  struct Case {
    const char* name;
    TRect area;
    TPoint at;
    std::vector<int> result;  // the 2 x 2 target, 99 untouched
  } cases[] = {
      {"past_target", {0, 0, 3, 3}, {1, 1}, {99, 99, 99, 0}},
      {"before_target", {0, 0, 3, 3}, {-2, -1}, {12, 99, 22, 99}},
      {"past_source", {2, 2, 9, 9}, {0, 0}, {22, 99, 99, 99}},
      {"before_source", {-1, -1, 2, 2}, {0, 0}, {99, 99, 99, 0}},
  };
  for (const Case& c : cases) {
    TBitmap source, target;
    Numbered(source);
    Filled(target, pf24bit, 2, 2, RGB(99, 0, 0));
    ZKTInvertBitmap(source, c.area, target, c.at);
    // A second inversion brings written pixels back to their numbers and turns the untouched red
    // 99 into 156, which the loop below maps back to 99.
    ZKTInvertBitmap(target, Rect(0, 0, 2, 2), target, {0, 0});  // back to the numbers
    std::vector<int> n = Numbers(target);
    for (int& v : n)
      if (v == 255 - 99) v = 99;
    EXPECT_EQ(n, c.result) << c.name;
    // The blend and the flips take the same cut.
    Filled(target, pf24bit, 2, 2, RGB(99, 0, 0));
    ZKTFlipBitmapHorizontal(source, c.area, target, c.at);
    ZKTFlipBitmapVertical(source, c.area, target, c.at);
    ZKTGrayScaleBitmap(source, c.area, target, c.at);
    // These calls carry no expectations; they only have to stay within both bitmaps under the
    // sanitizers.
    ZKTAlphaBlendBitmaps(source, source, c.area, c.at, 0.5, target, {c.area.left, c.area.top});
  }
}

TEST(ZKTAlphaBlendBitmaps, ImageOverFillByStrength) {
  struct Case {
    double alpha;
    TColor image, fill;
    Bgr result;
  } cases[] = {
      {1.0, clRed, clWhite, {0, 0, 255}},
      {0.0, clRed, clWhite, {255, 255, 255}},
      {0.6, clRed, clWhite, {102, 102, 255}},        // 255 + round(-255 x 0.6) = 255 - 153
      {0.5, clRed, clWhite, {127, 127, 255}},        // -127.5 rounds to -128
      {0.5, RGB(0, 0, 0), RGB(1, 3, 0), {0, 1, 1}},  // red 1 - 0 (-0.5 -> 0), green 3 - 2 (-1.5 -> -2)
      {0.6, clLime, clBlack, {0, 153, 0}},
      // Out of range: clamped to 0 ... 1.
      {2.0, clBlue, clWhite, {255, 0, 0}},
      {-1.0, clBlue, clWhite, {255, 255, 255}},
      {std::numeric_limits<double>::quiet_NaN(), clBlue, clWhite, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    TBitmap image, fill, target;
    Filled(image, pf24bit, 2, 2, c.image);
    // The fill is 32-bit and 3 x 3 while image and target are 24-bit 2 x 2, so mixed 24- and
    // 32-bit formats are accepted.
    Filled(fill, pf32bit, 3, 3, c.fill);
    Filled(target, pf24bit, 2, 2, clBlack);
    // The target point is (1,1), so only the target's bottom-right pixel is read, from the image's
    // top-left.
    ZKTAlphaBlendBitmaps(image, fill, Rect(0, 0, 2, 2), {0, 0}, c.alpha, target, {1, 1});
    EXPECT_EQ(At(target, 1, 1), c.result) << c.alpha << " " << std::hex << c.image;
  }
}

TEST(ZKTAlphaBlendBitmaps, WrongFormatsAreNamed) {
  struct Case {
    TPixelFormat image, fill, target;
    const char* message;
  } cases[] = {
      {pf8bit, pf24bit, pf24bit, "Wrong PixelFormat in Source 1 bitmap!"},
      {pf24bit, pf1bit, pf24bit, "Wrong PixelFormat in Source 2 bitmap!"},
  };
  for (const Case& c : cases) {
    TBitmap image, fill, target;
    Filled(image, c.image, 2, 2, clRed);
    Filled(fill, c.fill, 2, 2, clRed);
    Filled(target, c.target, 2, 2, clRed);
    try {
      ZKTAlphaBlendBitmaps(image, fill, Rect(0, 0, 2, 2), {0, 0}, 0.5, target, {0, 0});
      // Reached only when no exception was thrown; the message names the format that should have
      // been refused.
      ADD_FAILURE() << c.message;
    } catch (const EZKTWrongPixelFormat& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace qf
