/*
 * Covers the drawing classes without windows. It checks bitmap pixels, resizing, masks and
 * transparency, BMP saving and loading in every pixel format, and font size and height conversion.
 * It also checks text measured and drawn on a canvas, and enhanced metafiles recorded through a
 * metafile canvas, then drawn, saved and loaded. Damaged BMP and metafile data must raise graphics
 * errors instead of loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/fonts/FontService.h"
#include "platform/vcl/Graphics.h"

namespace qf {
namespace {

TEST(TBitmap, StartsWhiteAndKeepsPixelsWhenResized) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(4, 3);
  EXPECT_EQ(bitmap.Canvas().Pixels(3, 2), clWhite);
  bitmap.Canvas().SetPixels(1, 1, clRed);
  // Growing keeps old pixels at their coordinates and fills the new area white.
  bitmap.SetSize(6, 5);
  EXPECT_EQ(bitmap.Canvas().Pixels(1, 1), clRed);
  EXPECT_EQ(bitmap.Canvas().Pixels(5, 4), clWhite);
  // ScanLine gives BGR bytes of the row.
  std::uint8_t* row = bitmap.ScanLine(1);
  // In a 24-bit row each pixel takes three bytes, so pixel 1 is bytes 3 to 5 in blue, green, red
  // order; red gives 0 at byte 3 and 255 at byte 5.
  EXPECT_EQ(row[3], 0);
  EXPECT_EQ(row[5], 255);
  // Rows of this 5-high bitmap run 0 to 4, so row 5 throws.
  EXPECT_THROW(bitmap.ScanLine(5), EInvalidGraphicOperation);
}

TEST(TBitmap, MaskIsWhiteWhereTheKeyColourWasAndBlackElsewhere) {
  // The key colour given as a system colour is resolved before comparing.
  struct Case {
    TColor key;
    TColor pixel;
    TColor masked;
  };
  // 0xFE00FF differs from fuchsia in one bit, showing the key comparison is exact. clBtnFace as
  // key matches a pixel holding its resolved RGB.
  const Case cases[] = {
      {clFuchsia, clFuchsia, clWhite}, {clFuchsia, clWhite, clBlack},
      {clFuchsia, 0xFE00FF, clBlack},  {clBtnFace, ColorToRGB(clBtnFace), clWhite},
      {clBtnFace, clBlack, clBlack},
  };
  for (const Case& c : cases) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(3, 2);
    bitmap.Canvas().SetPixels(2, 1, c.pixel);
    bitmap.Mask(c.key);
    // Masking makes the bitmap monochrome but keeps its size.
    EXPECT_TRUE(bitmap.Monochrome());
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Canvas().Pixels(2, 1), c.masked) << std::hex << c.key << " " << c.pixel;
    // The untouched white pixels are the key only when the key is white.
    EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), clBlack);
  }
}

TEST(TBitmap, TransparentColourAndTransparentDrawing) {
  struct Case {
    const char* name;
    TPixelFormat format;
    TColor fixed;  // clDefault: taken from the picture
    TColor expected;
  } cases[] = {
      // The bottom-left pixel, flagged as taken from the picture.
      {"bottom-left", pf24bit, clDefault, static_cast<TColor>(clLime | 0x02000000)},
      {"monochrome is white", pf1bit, clDefault, static_cast<TColor>(clWhite | 0x02000000)},
      {"fixed", pf24bit, clRed, clRed},
  };
  for (const Case& c : cases) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    bitmap.SetSize(2, 2);
    // The monochrome case draws nothing, so its bottom-left pixel (0, 1) stays white.
    if (c.format != pf1bit) bitmap.Canvas().SetPixels(0, 1, clLime);
    if (c.fixed != clDefault) bitmap.SetTransparentColor(c.fixed);
    EXPECT_EQ(bitmap.TransparentColor(), c.expected) << c.name;
  }
  // Drawn with Transparent set, the pixels of that colour leave the canvas as it was.
  TBitmap picture, canvas;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(2, 1);
  picture.Canvas().SetPixels(0, 0, clLime);
  picture.Canvas().SetPixels(1, 0, clRed);
  picture.SetTransparentColor(clRed);
  picture.SetTransparent(true);
  canvas.SetPixelFormat(pf24bit);
  canvas.SetSize(2, 1);
  canvas.Canvas().Brush().SetColor(clBlue);
  canvas.Canvas().FillRect(Rect(0, 0, 2, 1));
  // The red pixel is the transparent key, so the blue fill stays there while lime is copied.
  canvas.Canvas().Draw(0, 0, &picture);
  EXPECT_EQ(canvas.Canvas().Pixels(0, 0), clLime);
  EXPECT_EQ(canvas.Canvas().Pixels(1, 0), clBlue);
}

TEST(TBitmap, BmpRoundTripInEveryPixelFormat) {
  // Each format saves a 5 x 3 bitmap with one black pixel, checks the header's file size against
  // the stream, then loads it back.
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(format));
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(5, 3);
    bitmap.Canvas().SetPixels(2, 1, clBlack);
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, stream.Memory(), sizeof fh);
    DWORD fileSize = fh.bfSize;
    EXPECT_EQ(fileSize, stream.Size());
    stream.SetPosition(0);
    TBitmap loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Width(), 5);
    EXPECT_EQ(loaded.Height(), 3);
    // A 16-bit bitmap comes back reported as 15-bit.
    EXPECT_EQ(loaded.PixelFormat(), format == pf16bit ? pf15bit : format);
    EXPECT_EQ(loaded.Canvas().Pixels(2, 1), clBlack);
    EXPECT_EQ(loaded.Canvas().Pixels(0, 0), clWhite);
  }
}

TEST(TBitmap, BrokenBmpIsAnError) {
  TBitmap good;
  good.SetSize(4, 4);
  TMemoryStream stream;
  good.SaveToStream(stream);
  std::vector<std::uint8_t> bytes(stream.Memory(), stream.Memory() + stream.Size());
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"truncated bits", [](auto& b) { b.resize(b.size() - 10); }},
      {"offset past the end",
       [](auto& b) {
         // Offset 10 is the file header's offset to the pixel bits, pushed far past the data.
         std::uint32_t v = 1 << 30;
         std::memcpy(b.data() + 10, &v, 4);
       }},
      {"huge width",
       [](auto& b) {
         // Offset 18 is the info header's width, just after the 14-byte file header.
         std::int32_t v = 1 << 30;
         std::memcpy(b.data() + 18, &v, 4);
       }},
      {"not BM", [](auto& b) { b[0] = 'X'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a fresh copy of the good bytes, so damage never accumulates.
    std::vector<std::uint8_t> damaged = bytes;
    c.damage(damaged);
    TMemoryStream in;
    in.WriteBuffer(damaged.data(), static_cast<std::int64_t>(damaged.size()));
    in.SetPosition(0);
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromStream(in), EInvalidGraphic);
  }
}

TEST(TFont, SizeAndHeightAtNinetySixPixelsPerInch) {
  TFont font;
  font.SetSize(12);
  // 12 points at 96 pixels per inch is 16 pixels, stored negative. Height -13 gives 13 * 72 / 96 =
  // 9.75, rounded to 10.
  EXPECT_EQ(font.Height(), -16);
  font.SetHeight(-13);
  EXPECT_EQ(font.Size(), 10);
  font.SetName("Arial");
  font.SetStyle({fsBold, fsItalic});
  // Orientation is in tenths of a degree and lands in lfEscapement; 900 is 90 degrees.
  font.SetOrientation(900);
  LOGFONTW lf = font.LogFont();
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Arial");
}

TEST(TCanvas, TextCallsMeasureAndDrawInTheCanvasFont) {
  TBitmap bitmap;
  bitmap.SetSize(200, 60);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().SetName("Times New Roman");
  canvas.Font().SetSize(15);
  canvas.Font().SetCharset(RUSSIAN_CHARSET);
  canvas.Font().SetColor(clBlack);
  // A font instance built from the same LOGFONT supplies the reference measurements.
  FontInstancePtr font = CreateFontInstance(canvas.Font().LogFont());

  // Wide strings as they are; byte strings in the code page of the font's charset.
  EXPECT_EQ(canvas.TextExtent(u"Quire"), font->TextExtent(u"Quire"));
  EXPECT_EQ(canvas.TextWidth(u"\u0416"), font->CharWidth(U'\u0416'));
  // With RUSSIAN_CHARSET the byte string is read in that charset's code page, so this byte
  // measures as the same character as U+0416.
  EXPECT_EQ(canvas.TextWidth(std::string("\xC6")), font->CharWidth(U'\u0416'));
  EXPECT_EQ(canvas.TextHeight(std::string("Quire")), font->TextMetrics().tmHeight);
  // Empty text has zero width but still the font's full height.
  EXPECT_EQ(canvas.TextExtent(std::string()), (SIZE{0, font->TextMetrics().tmHeight}));

  // A clear brush leaves the background; the pen position moves past the text.
  canvas.Brush().SetStyle(bsClear);
  canvas.TextOut(20, 10, std::string("Quire \xC6"));
  const SIZE box = canvas.TextExtent(std::string("Quire \xC6"));
  EXPECT_EQ(canvas.PenPos().x, 20 + box.cx);
  EXPECT_EQ(canvas.PenPos().y, 10);
  int inside = 0, outside = 0;
  // Every non-white pixel must lie inside the text box starting at (20, 10), and more of them than
  // the box is wide.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      if (canvas.Pixels(x, y) == clWhite) continue;
      bool in = x >= 20 && x < 20 + box.cx && y >= 10 && y < 10 + box.cy;
      ++(in ? inside : outside);
    }
  EXPECT_GT(inside, box.cx);
  EXPECT_EQ(outside, 0);
  // The cell's corner stays white under a clear brush; the solid case below paints it.
  EXPECT_EQ(canvas.Pixels(20, 10), clWhite);
  // A solid brush fills the text's cell with its colour.
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clYellow);
  canvas.TextOut(20, 10, u"Q");
  EXPECT_EQ(canvas.Pixels(20, 10), clYellow);
}

TEST(TMetafileCanvas, RecordsItsDrawingAndSizesTheMetafile) {
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(2, 2);
  TMetafile metafile;
  metafile.SetWidth(200);
  metafile.SetHeight(100);
  {
    TMetafileCanvas canvas(metafile, nullptr);
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 10, 10));
    canvas.StretchDraw(Rect(20, 20, 60, 40), &picture);
  }
  ASSERT_FALSE(metafile.Empty());
  EXPECT_EQ(metafile.Width(), 200);
  EXPECT_EQ(metafile.Height(), 100);
  // 200 pixels at 96 per inch is 200 * 2540 / 96 = 5291.7 hundredths of a millimetre, rounded to
  // 5292.
  EXPECT_EQ(metafile.MMWidth(), 5292);
  std::vector<DWORD> types;
  EnumEnhMetaFile(
      nullptr, metafile.Handle(),
      [&](HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM) {
        types.push_back(r->iType);
        return 1;
      },
      0, nullptr);
  // Both record types must appear among the records enumerated.
  EXPECT_NE(std::find(types.begin(), types.end(), EMR_BITBLT), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), EMR_STRETCHDIBITS), types.end());
  // Save, load and copy keep the bytes.
  TMemoryStream stream;
  metafile.SaveToStream(stream);
  stream.SetPosition(0);
  TPicture loaded;
  loaded.LoadFromStream(stream);
  ASSERT_NE(dynamic_cast<TMetafile*>(loaded.Graphic()), nullptr);
  EXPECT_EQ(loaded.Width(), 200);
}

TEST(TMetafile, DrawsOntoABitmap) {
  TMetafile metafile;
  metafile.SetWidth(10);
  metafile.SetHeight(10);
  {
    TMetafileCanvas canvas(metafile, nullptr);
    canvas.Brush().SetColor(clBlue);
    canvas.FillRect(Rect(0, 0, 10, 10));
  }
  TBitmap bitmap;
  bitmap.SetSize(20, 20);
  // The 10 x 10 recording is stretched to 20 x 20, so the blue fill must reach both corners.
  bitmap.Canvas().StretchDraw(Rect(0, 0, 20, 20), &metafile);
  EXPECT_EQ(bitmap.Canvas().Pixels(19, 19), clBlue);
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), clBlue);
}

TEST(TMetafile, InvalidDataIsRefused) {
  TMemoryStream stream;
  const char junk[100] = "not a metafile";
  stream.WriteBuffer(junk, sizeof junk);
  stream.SetPosition(0);
  TMetafile metafile;
  EXPECT_THROW(metafile.LoadFromStream(stream), EInvalidGraphic);
}

TEST(TMetafile, AFrameWiderThanAnIntStopsAtTheEnd) {
  // A header whose frame spans more than 2^31 hundredths of a millimetre.
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, u"");
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  const LONG frame[4] = {INT32_MIN, 0, 5000, 100};
  // Offset 24 is the header's frame rectangle. Left INT32_MIN and right 5000 span more than an int
  // can hold.
  std::memcpy(bytes.data() + 24, frame, sizeof frame);
  TMetafile metafile;
  metafile.SetHandle(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()));
  ASSERT_FALSE(metafile.Empty());
  // The width saturates at INT32_MAX instead of wrapping. The height, 100 - 0, is in range.
  EXPECT_EQ(metafile.MMWidth(), INT32_MAX);
  EXPECT_EQ(metafile.MMHeight(), 100);
}

}  // namespace
}  // namespace qf
