// Images and form XObjects: samples to pixels, where and how a picture is
// drawn into the page metafile, forms in their own resources, nesting and
// recursion, hostile and unsupported images.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/Deflate.h"
#include "tests/support/ImageSupport.h"

namespace {

using imagetest::DecodeImage;
using imagetest::ImagePage;
using imagetest::RenderPictures;
using imagetest::StreamBody;
using rendertest::DrawOp;
using rendertest::Page;
using rendertest::PageSpec;

// Colours are written as 0xRRGGBB, the form that Pixels and a picture's At return. Fill colours
// further down are COLORREFs instead, with red in the low byte.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;

// Flattens the bitmap row by row, top row first and left to right within each row, so a whole
// image compares against one vector. A null bitmap gives an empty vector, which is how a case
// below says no bitmap was made.
std::vector<std::uint32_t> Pixels(const std::unique_ptr<qf::TBitmap>& bitmap) {
  std::vector<std::uint32_t> out;
  if (!bitmap) return out;
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) out.push_back(bitmap->Pixels().GetRgb(x, y));
  return out;
}

// Expands (pixel, count) pairs into a flat pixel list: {{kWhite, 2}, {kBlack, 3}} gives two whites
// then three blacks. A count must not be negative, because it is cast to size_t.
std::vector<std::uint32_t> Runs(std::initializer_list<std::pair<std::uint32_t, int>> runs) {
  std::vector<std::uint32_t> out;
  for (auto [pixel, count] : runs) out.insert(out.end(), static_cast<std::size_t>(count), pixel);
  return out;
}

// --- Samples to a bitmap

TEST(SamplesToBitmap, EachLayoutGivesItsPixels) {
  // Two palette entries, red at index 0 and blue at index 1. The indexed layouts hold this palette
  // by address, so it must outlive every case that uses them.
  const std::vector<std::array<std::uint8_t, 3>> palette = {{255, 0, 0}, {0, 0, 255}};
  struct Case {
    const char* name;
    std::string samples;
    TkqSampleLayout layout;
    std::vector<std::uint32_t> pixels;  // empty: no bitmap
  };
  // Only size, component count and bits per sample are set here. Every other field keeps
  // TkqSampleLayout's default, and the lines below change just the field each variant needs.
  auto layout = [](int w, int h, int components, int bits) {
    TkqSampleLayout l;
    l.Width = w, l.Height = h, l.Components = components, l.Bits = bits;
    return l;
  };
  // With rows unpadded, a 4 x 2 one-bit image takes its eight bits from one byte. 0xF0 gives four
  // whites on the first row and four blacks on the second.
  TkqSampleLayout continuous = layout(4, 2, 1, 1);
  continuous.PaddedRows = false;
  // Inverted reads sample 0 as white and 255 as black, so the bytes FF 00 become black then white.
  TkqSampleLayout inverted = layout(2, 1, 1, 8);
  inverted.Inverted = true;
  TkqSampleLayout indexed = layout(3, 1, 1, 8);
  indexed.Palette = &palette;
  // One-bit indices: 0x40 is 0100 0000, so the three pixels read indices 0, 1, 0, which is red,
  // blue, red.
  TkqSampleLayout indexedBits = layout(3, 1, 1, 1);
  indexedBits.Palette = &palette;
  // The layout is taken by value, so each call returns a copy with only its size limits changed.
  auto reduced = [](TkqSampleLayout l, int maxWidth, int maxHeight) {
    l.MaxWidth = maxWidth, l.MaxHeight = maxHeight;
    return l;
  };
  // Worked cases: the third CMYK pixel has c = 0x40 and k = 0x40, so red is 255 - 128 = 0x7F, and
  // green and blue are 255 - 64 = 0xBF. Sixteen-bit samples keep their high byte, so 0xFF01 gives
  // 0xFF and 0x80FF gives 0x80. In short data, three bytes fill the first 2-pixel row but only
  // part of the second, so that part-row counts as missing and turns white.
  const Case cases[] = {
      {"gray", std::string("\x00\x80\xFF", 3), layout(3, 1, 1, 8), {kBlack, 0x808080, kWhite}},
      {"rgb", std::string("\xFF\x00\x00\x00\x00\xFF", 6), layout(2, 1, 3, 8), {kRed, kBlue}},
      // CMYK as the k operator turns it: 255 - min(255, c + k) per channel.
      {"cmyk",
       std::string("\x00\xFF\xFF\x00\x00\x00\x00\xFF\x40\x00\x00\x40", 12),
       layout(3, 1, 4, 8),
       {kRed, kBlack, 0x7FBFBF}},
      {"16-bit",
       std::string("\xFF\x01\x00\x00\x00\x00\x00\x00\x80\xFF\x00\x00", 12),
       layout(2, 1, 3, 16),
       {kRed, 0x008000}},
      // 1-bit rows start on a byte: width 10 takes two bytes a row.
      {"1-bit padded", std::string("\xFF\xC0\x00\x3F", 4), layout(10, 2, 1, 1), Runs({{kWhite, 10}, {kBlack, 10}})},
      {"1-bit continuous",
       std::string("\xF0", 1),
       continuous,
       {kWhite, kWhite, kWhite, kWhite, kBlack, kBlack, kBlack, kBlack}},
      {"separation tint", std::string("\xFF\x00", 2), inverted, {kBlack, kWhite}},
      // Indices past the palette take its last entry.
      {"indexed", std::string("\x00\x01\x07", 3), indexed, {kRed, kBlue, kBlue}},
      {"indexed 1-bit", std::string("\x40", 1), indexedBits, {kRed, kBlue, kRed}},
      // Rows the data does not reach are white; no whole row, no bitmap.
      {"short data", std::string("\x00\x00\x00", 3), layout(2, 2, 1, 8), {kBlack, kBlack, kWhite, kWhite}},
      {"not one row", std::string("\x00", 1), layout(2, 2, 1, 8), {}},
      {"4 bits", std::string("\x00\x00", 2), layout(2, 1, 1, 4), {}},
      {"2 components", std::string("\x00\x00\x00\x00", 4), layout(2, 1, 2, 8), {}},
      {"too large", std::string(4, '\0'), layout(70000, 1, 1, 8), {}},
      // Past the most pixels asked for, each pixel is the mean of its area.
      {"averaged down",
       std::string("\x00\x00\xFF\xFF\x00\x00\xFF\xFF", 8),
       reduced(layout(4, 2, 1, 8), 2, 1),
       {kBlack, kWhite}},
      {"averaged area", std::string("\x00\xFF\xFF\xFF", 4), reduced(layout(2, 2, 1, 8), 1, 1), {0xBFBFBF}},
      {"averaged 1-bit", std::string("\xF0", 1), reduced(layout(8, 1, 1, 1), 2, 1), {kWhite, kBlack}},
      {"averaged uneven",
       std::string("\xFF\x00\x00\x00\x00\xFF", 6),
       reduced(layout(3, 2, 1, 8), 2, 2),
       {0x808080, kBlack, kBlack, kWhite}},
      {"averaged past the data", std::string("\x00\x00", 2), reduced(layout(1, 4, 1, 8), 1, 2), {kBlack, kWhite}},
      {"no more than it has", std::string("\x00\xFF", 2), reduced(layout(2, 1, 1, 8), 5, 5), {kBlack, kWhite}},
  };
  // Each case goes through kqSamplesToBitmap alone, with no PDF parsing. In "averaged area", 0 +
  // 255 + 255 + 255 = 765, and 765 / 4 is about 191 = 0xBF. In "averaged uneven", the first output
  // column takes source columns 0 and 1 and the second takes column 2 only. Row 0 then gives (255
  // + 0) / 2, about 0x80, and 0.
  for (const Case& c : cases) {
    EXPECT_EQ(Pixels(kqSamplesToBitmap(c.samples, c.layout)), c.pixels) << c.name;
  }
}

// --- Drawing into the page

const std::string kRedBlue = std::string("\xFF\x00\x00\x00\x00\xFF", 6);
// Paired with kRedBlue, this describes a 2 x 1 RGB image with a red left pixel and a blue right
// pixel.
const std::string kRgb2x1 = "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB";

// Allows one device pixel either way for rounding once points are scaled by 96/72.
bool Near(double a, double b) { return std::fabs(a - b) <= 1.0; }

TEST(ImageDrawing, FillsTheRectangleOfItsTransform) {
  // The cm maps the image's unit square to 200 by 100 points with its lower left at (50, 600). On
  // the 800-point-high page, the top edge y = 700 lies 100 points below the page top.
  PageSpec spec = ImagePage("q 200 0 0 100 50 600 cm /Im0 Do Q", kRgb2x1, kRedBlue);
  spec.mediaBox = "[0 0 300 800]";
  const auto rendered = RenderPictures(spec);
  ASSERT_EQ(rendered.pictures.size(), 1u);
  const auto& p = rendered.pictures[0];
  // (50, 600) to (250, 700) in PDF space, at 96 dpi with y down.
  EXPECT_TRUE(Near(p.dest.left, 50 * 4.0 / 3) && Near(p.dest.right, 250 * 4.0 / 3))
      << p.dest.left << " " << p.dest.right;
  EXPECT_TRUE(Near(p.dest.top, 100 * 4.0 / 3) && Near(p.dest.bottom, 200 * 4.0 / 3))
      << p.dest.top << " " << p.dest.bottom;
  // The picture keeps the image's own 2 x 1 samples. Fitting them to the destination is left to
  // dest, not done by resampling.
  ASSERT_EQ(p.width, 2);
  ASSERT_EQ(p.height, 1);
  EXPECT_EQ(p.At(0, 0), kRed);
  EXPECT_EQ(p.At(1, 0), kBlue);
}

TEST(ImageDrawing, MirroredAndTurnedImagesKeepTheirOrientation) {
  // Mirrored left to right: blue comes first.
  auto mirrored = RenderPictures(ImagePage("q -100 0 0 50 150 50 cm /Im0 Do Q", kRgb2x1, kRedBlue));
  // The matrix -100 0 0 50 150 50 sends image x leftwards. Red column 0 lands at x = 150 and blue
  // column 1 at x = 50, so blue is leftmost on the device.
  ASSERT_EQ(mirrored.pictures.size(), 1u);
  EXPECT_EQ(mirrored.pictures[0].At(0, 0), kBlue);
  EXPECT_EQ(mirrored.pictures[0].At(1, 0), kRed);
  // Turned a quarter anticlockwise: the image's first column at the bottom.
  auto turned = RenderPictures(ImagePage("q 0 100 -50 0 150 50 cm /Im0 Do Q", kRgb2x1, kRedBlue));
  ASSERT_EQ(turned.pictures.size(), 1u);
  const auto& p = turned.pictures[0];
  // Corners under 0 100 -50 0 150 50: (0,0) goes to (150,50), (1,0) to (150,150) and (0,1) to
  // (100,50). The image's x axis runs up the page, so the picture is baked one wide and two high,
  // with the first column (red) at the bottom.
  ASSERT_EQ(p.width, 1);
  ASSERT_EQ(p.height, 2);
  EXPECT_EQ(p.At(0, 0), kBlue);
  EXPECT_EQ(p.At(0, 1), kRed);
  // x from 100 to 150, y from 50 to 150 in PDF space.
  EXPECT_TRUE(Near(p.dest.left, 100 * 4.0 / 3) && Near(p.dest.right, 150 * 4.0 / 3));
  EXPECT_TRUE(Near(p.dest.top, 50 * 4.0 / 3) && Near(p.dest.bottom, 150 * 4.0 / 3));
}

// With /ca 0.5, green and blue become 0.5 * 0 + 0.5 * 255 = 127.5. The tolerance of 2 absorbs
// rounding either way, and red stays 0xFF because red and white share it.
TEST(ImageDrawing, FillAlphaMakesTheImageTranslucent) {
  auto rendered = RenderPictures(
      ImagePage("q /GS0 gs 20 0 0 20 0 0 cm /Im0 Do Q", kRgb2x1, kRedBlue, "/ExtGState << /GS0 << /ca 0.5 >> >>"));
  ASSERT_EQ(rendered.pictures.size(), 1u);
  const std::uint32_t red = rendered.pictures[0].At(0, 0);
  // Half of red over the white page.
  EXPECT_EQ(red >> 16, 0xFFu);
  EXPECT_NEAR(static_cast<int>(red >> 8 & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>(red & 0xFF), 128, 2);
}

TEST(ImageDrawing, PredictedFlateDataIsUndone) {
  // Two rows of 2 RGB pixels under the PNG predictor: row 0 "None", row 1 "Up".
  const std::string rows =
      std::string("\x00\xFF\x00\x00\x00\x00\xFF", 7) + std::string("\x02\x01\x00\x00\x00\xFF\x01", 7);
  // Predictor 12 selects PNG prediction. Each row is 2 columns * 3 colours = 6 bytes after a
  // filter-type byte, 7 in all. Row 1 uses Up: 0x01 + 0xFF wraps to 0x00 and 0x00 + 0xFF gives
  // 0xFF, giving black then green.
  const std::string dict =
      "/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /FlateDecode "
      "/DecodeParms << /Predictor 12 /Colors 3 /Columns 2 >>";
  const auto picture = DecodeImage(ImagePage("", dict, qf::testutil::Deflate(rows)));
  EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{kRed, kBlue, kBlack, kGreen}));
  // A predictor the filters do not know would leave predicted bytes: nothing is drawn.
  const std::string unknown =
      "/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /FlateDecode "
      "/DecodeParms << /Predictor 3 /Colors 3 /Columns 2 >>";
  // Predictor 3 is neither TIFF (2) nor PNG (10 to 15). The case expects no pixels at all rather
  // than the raw bytes drawn as colour.
  EXPECT_TRUE(DecodeImage(ImagePage("", unknown, qf::testutil::Deflate(rows))).pixels.empty());
}

TEST(ImageDrawing, ColourSpacesOfImages) {
  struct Case {
    const char* name;
    std::string dict;
    std::string data;
    std::string resources;
    std::vector<std::pair<int, std::string>> objects;
    std::vector<std::uint32_t> pixels;
  };
  const std::string gray2 = "/Width 2 /Height 1 /BitsPerComponent 8 ";
  // The ICC case gives /N 1 with a stream body that is no profile, yet expects gray. The
  // separation's function maps tint 0 to no ink and tint 1 to full black, so FF draws black. In
  // the short table, /Indexed declares 3 as its highest index but holds only 2 entries, so index 3
  // takes green, the last entry.
  const Case cases[] = {
      {"gray", gray2 + "/ColorSpace /DeviceGray", std::string("\x00\xFF", 2), "", {}, {kBlack, kWhite}},
      {"ICC gray",
       gray2 + "/ColorSpace [/ICCBased 20 0 R]",
       std::string("\x00\xFF", 2),
       "",
       {{20, StreamBody("/N 1", "icc")}},
       {kBlack, kWhite}},
      {"named space",
       gray2 + "/ColorSpace /CS0",
       std::string("\x00\xFF", 2),
       "/ColorSpace << /CS0 [/CalGray << >>] >>",
       {},
       {kBlack, kWhite}},
      {"separation",
       gray2 + "/ColorSpace [/Separation /Spot /DeviceCMYK 21 0 R]",
       std::string("\xFF\x00", 2),
       "",
       {{21, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 0 1] /N 1 >>"}},
       {kBlack, kWhite}},
      {"cmyk",
       gray2 + "/ColorSpace /DeviceCMYK",
       std::string("\x00\xFF\xFF\x00\xFF\x00\xFF\x00", 8),
       "",
       {},
       {kRed, kGreen}},
      {"16-bit",
       "/Width 1 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceGray",
       std::string("\x80\xFF", 2),
       "",
       {},
       {0x808080}},
      {"image mask",
       "/Width 10 /Height 1 /ImageMask true",
       std::string("\xFF\xC0", 2),
       "",
       {},
       std::vector<std::uint32_t>(10, kWhite)},
      {"indexed hex",
       "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 <FF000000FF00>]",
       std::string("\x01\x00", 2),
       "",
       {},
       {kGreen, kRed}},
      {"indexed literal",
       "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceGray 1 (\\000\\377)]",
       std::string("\x01\x00", 2),
       "",
       {},
       {kWhite, kBlack}},
      {"indexed CMYK stream",
       "/Width 2 /Height 1 /BitsPerComponent 1 /ColorSpace [/Indexed /DeviceCMYK 1 22 0 R]",
       std::string("\x40", 1),
       "",
       {{22, StreamBody("", std::string("\x00\xFF\xFF\x00\x00\x00\x00\xFF", 8))}},
       {kRed, kBlack}},
      // A short table: indices past it take its last entry.
      {"short table",
       "/Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 3 <FF000000FF00>]",
       std::string("\x00\x01\x03", 3),
       "",
       {},
       {kRed, kGreen, kGreen}},
  };
  // Each case's extra objects are appended after those that ImagePage itself supplies.
  for (const Case& c : cases) {
    PageSpec spec = ImagePage("", c.dict, c.data, c.resources);
    for (const auto& object : c.objects) spec.objects.push_back(object);
    EXPECT_EQ(DecodeImage(spec).pixels, c.pixels) << c.name;
  }
}

// A one-colour JPEG is built in memory, with bytes written blue, green, red per pixel. Quality 100
// keeps the lossy round trip within the tolerance of 3 per channel checked below.
TEST(ImageDrawing, JpegAndFaxPicturesAreDrawn) {
  qf::TJPEGImage jpeg;
  jpeg.Bitmap().SetPixelFormat(qf::pf24bit);
  jpeg.Bitmap().SetSize(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* p = jpeg.Bitmap().ScanLine(y) + 3 * x;
      p[0] = 0x20, p[1] = 0x40, p[2] = 0xC0;  // blue, green, red
    }
  jpeg.CompressionQuality = 100;
  jpeg.Compress();
  const std::string data(jpeg.Data().begin(), jpeg.Data().end());
  const std::string dict = "/Width 16 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode";
  const auto picture = DecodeImage(ImagePage("", dict, data));
  // 16 x 8 = 128 pixels, every one expected near 0xC04020.
  ASSERT_EQ(picture.pixels.size(), 128u);
  for (std::uint32_t p : picture.pixels) {
    EXPECT_NEAR(static_cast<int>(p >> 16), 0xC0, 3);
    EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), 0x40, 3);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x20, 3);
  }
  // The same JPEG also goes through the full page path and must yield exactly one picture.
  EXPECT_EQ(RenderPictures(ImagePage("q 16 0 0 8 0 0 cm /Im0 Do Q", dict, data)).pictures.size(), 1u);

  // Group 4: horizontal white 2, black 3, then V0; Group 3: white 8, black 8.
  const std::string g4 =
      "/Width 8 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode "
      "/DecodeParms << /K -1 /Columns 8 >>";
  EXPECT_EQ(DecodeImage(ImagePage("", g4, "\x2F\x40")).pixels,
            (std::vector<std::uint32_t>{kWhite, kWhite, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite}));
  const std::string g3 =
      "/Width 16 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter [/CCITTFaxDecode] "
      "/DecodeParms [<< /K 0 >>]";
  // Group 3 is given here with /Filter and /DecodeParms as one-element arrays. Pixel 7 is the last
  // white and pixel 8 the first black.
  const auto fax3 = DecodeImage(ImagePage("", g3, "\x98\xA0"));
  ASSERT_EQ(fax3.pixels.size(), 16u);
  EXPECT_EQ(fax3.pixels[7], kWhite);
  EXPECT_EQ(fax3.pixels[8], kBlack);
}

// One-bit pictures whose bits run the other way: fax data with /BlackIs1
// true, and /Decode [1 0] on bits and on stencils, are drawn as the negative
// of the same data without them; both flags together cancel out. Eight-bit
// samples keep their /Decode unread.
TEST(ImageDrawing, ReversedBitsAreNotDrawnAsTheirNegative) {
  // The plain byte 0xC7 is 1100 0111. With 1 as white it reads white 2, black 3, white 3, which is
  // the positive run. The negative run swaps every pixel.
  const auto positive = Runs({{kWhite, 2}, {kBlack, 3}, {kWhite, 3}});
  const auto negative = Runs({{kBlack, 2}, {kWhite, 3}, {kBlack, 3}});
  const std::string g4 = "/Width 8 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode ";
  const std::string g4Data = "\x2F\x40";  // white 2, black 3, white 3
  const std::string g3 = "/Width 16 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode ";
  const std::string g3Data = "\x98\xA0";  // white 8, black 8
  const std::string bits = "/Width 8 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray ";
  struct Case {
    const char* name;
    std::string dict, data;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"group 4, black is 0", g4 + "/DecodeParms << /K -1 >>", g4Data, positive},
      {"group 4, black is 1", g4 + "/DecodeParms << /K -1 /BlackIs1 true >>", g4Data, negative},
      {"group 4, black is 1 in a list of parameters", g4 + "/DecodeParms [<< /K -1 /BlackIs1 true >>]", g4Data,
       negative},
      {"group 4, decode reversed", g4 + "/Decode [1 0] /DecodeParms << /K -1 >>", g4Data, negative},
      {"group 4, both", g4 + "/Decode [1 0] /DecodeParms << /K -1 /BlackIs1 true >>", g4Data, positive},
      {"group 3, black is 1", g3 + "/DecodeParms << /K 0 /BlackIs1 true >>", g3Data, Runs({{kBlack, 8}, {kWhite, 8}})},
      {"bits", bits, "\xC7", positive},
      {"bits, decode [0 1]", bits + "/Decode [0 1]", "\xC7", positive},
      {"bits, decode reversed", bits + "/Decode [1.0 0]", "\xC7", negative},
      {"stencil", "/Width 8 /Height 1 /ImageMask true", "\xC7", positive},
      {"stencil, decode reversed", "/Width 8 /Height 1 /ImageMask true /Decode [1 0]", "\xC7", negative},
      {"eight bits, decode left unread",
       "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [1 0]",
       std::string("\x00\xFF", 2),
       {kBlack, kWhite}},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE tags every failure inside this iteration with the case name.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeImage(ImagePage("", c.dict, c.data)).pixels, c.expected);
  }
}

// Images that cannot be drawn: nothing is drawn for them and the page goes on.
TEST(ImageDrawing, HostileAndUnsupportedImagesDrawNothing) {
  const std::string gray = "/BitsPerComponent 8 /ColorSpace /DeviceGray ";
  struct Case {
    const char* name;
    std::string dict;
    std::string data;
  };
  // A 100 x 100 gray image needs 100 bytes for even its first row but gets 10. Unlike a
  // part-filled image, it therefore draws nothing.
  const Case cases[] = {
      {"size beyond the data", "/Width 100 /Height 100 " + gray, std::string(10, '\0')},
      {"side beyond the limit", "/Width 70000 /Height 1 " + gray, std::string(70000, '\0')},
      {"pixels beyond the limit", "/Width 20000 /Height 20000 " + gray, std::string(16, '\0')},
      {"negative size", "/Width -4 /Height 4 " + gray, std::string(16, '\0')},
      {"no size", gray, std::string(16, '\0')},
      {"indexed without a whole entry",
       "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 <FF00>]", std::string(2, '\0')},
      {"fax that never ends a row",
       "/Width 50 /Height 50 /BitsPerComponent 1 /Filter /CCITTFaxDecode "
       "/DecodeParms << /K -1 >>",
       std::string("\x20\x03\xE0\x3E\x03\xE0", 6)},
      {"fax of zeros", "/Width 50 /Height 50 /BitsPerComponent 1 /Filter /CCITTFaxDecode", std::string(64, '\0')},
      {"mixed fax coding", "/Width 8 /Height 1 /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K 1 >>",
       "\xFF"},
      {"JPEG libjpeg rejects", "/Width 8 /Height 8 " + gray + "/Filter /DCTDecode", "\xFF\xD8\xFF\xE0 not a JPEG"},
      {"JPEG 2000", "/Width 8 /Height 8 " + gray + "/Filter /JPXDecode", std::string(64, '\0')},
      {"JBIG2", "/Width 8 /Height 8 " + gray + "/Filter /JBIG2Decode", std::string(64, '\0')},
      {"broken Flate", "/Width 8 /Height 8 " + gray + "/Filter /FlateDecode", "\x78\x9C garbage"},
      {"JPEG before Flate", "/Width 8 /Height 8 " + gray + "/Filter [/DCTDecode /FlateDecode]", std::string(64, '\0')},
      {"4 bits", "/Width 2 /Height 1 /BitsPerComponent 4 /ColorSpace /DeviceGray", std::string(1, '\0')},
      {"pattern space", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /Pattern", std::string(2, '\0')},
      {"unknown named space", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /Nowhere", std::string(2, '\0')},
  };
  for (const Case& c : cases) {
    // Each page draws the image and then fills a 5 x 5 square. Exactly one fill shows the content
    // after a failed Do still runs.
    const auto rendered = RenderPictures(ImagePage("/Im0 Do 0 0 5 5 re f", c.dict, c.data));
    EXPECT_TRUE(rendered.pictures.empty()) << c.name;
    EXPECT_EQ(rendered.scene.Of(DrawOp::Fill).size(), 1u) << c.name;
  }
  // A name that is not there, and an XObject of another kind.
  PageSpec other = Page("/Nothing Do /PS0 Do 0 0 5 5 re f", "/XObject << /PS0 10 0 R >>");
  other.objects.push_back({10, StreamBody("/Type /XObject /Subtype /PS", "x")});
  const auto rendered = RenderPictures(other);
  EXPECT_TRUE(rendered.pictures.empty());
  EXPECT_EQ(rendered.scene.Of(DrawOp::Fill).size(), 1u);
}

// --- Forms

const std::string kImageRed = StreamBody(
    "/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
    "/ColorSpace /DeviceRGB",
    std::string("\xFF\x00\x00", 3));
const std::string kImageGreen = StreamBody(
    "/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
    "/ColorSpace /DeviceRGB",
    std::string("\x00\xFF\x00", 3));

// Every form gets the box 0 0 100 100. The extra text lands inside the stream's dictionary, which
// is how callers add /Resources, /Matrix or /Filter.
std::string Form(const std::string& content, const std::string& extra = "") {
  return StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100] " + extra, content);
}

TEST(FormXObjects, NamesInsideAFormAreTheFormsOwn) {
  // The page's /Im0 is green, the form's red: both of the form's Do find red,
  // the page's Do after the form green.
  PageSpec spec = Page("/Fm0 Do q 10 0 0 10 50 0 cm /Im0 Do Q", "/XObject << /Im0 10 0 R /Fm0 11 0 R >>");
  // Object 10 (green) is the page's /Im0, and object 12 (red) is the form's. Pictures are listed
  // in drawing order: the form's two Do calls, then the page's.
  spec.objects = {{10, kImageGreen},
                  {11, Form("q 10 0 0 10 0 0 cm /Im0 Do Q q 10 0 0 10 20 0 cm /Im0 Do Q",
                            "/Resources << /XObject << /Im0 12 0 R >> >>")},
                  {12, kImageRed}};
  const auto rendered = RenderPictures(spec);
  ASSERT_EQ(rendered.pictures.size(), 3u);
  EXPECT_EQ(rendered.pictures[0].At(0, 0), kRed);
  EXPECT_EQ(rendered.pictures[1].At(0, 0), kRed);
  EXPECT_EQ(rendered.pictures[2].At(0, 0), kGreen);
}

TEST(FormXObjects, ANameOnlyTheEnclosingContentHasIsFound) {
  // The form has no /Im0 of its own: the page's is drawn; a name found only
  // in another form's resources is found by the nested search.
  PageSpec spec = Page("/Fm0 Do /Deep Do", "/XObject << /Im0 10 0 R /Fm0 11 0 R /Fm1 12 0 R >>");
  // Fm0's resources hold only an empty /Font dictionary, so its /Im0 falls back to the page's
  // green image. /Deep is named only in Fm1's resources, and Fm1 is never drawn, yet red is
  // expected second.
  spec.objects = {{10, kImageGreen},
                  {11, Form("q 10 0 0 10 0 0 cm /Im0 Do Q", "/Resources << /Font << >> >>")},
                  {12, Form("", "/Resources << /XObject << /Deep 13 0 R >> >>")},
                  {13, kImageRed}};
  const auto rendered = RenderPictures(spec);
  ASSERT_EQ(rendered.pictures.size(), 2u);
  EXPECT_EQ(rendered.pictures[0].At(0, 0), kGreen);
  EXPECT_EQ(rendered.pictures[1].At(0, 0), kRed);
}

TEST(FormXObjects, FormsThatDrawThemselvesAreDrawnOnce) {
  // Fm0 draws itself and Fm1, which draws Fm0 again; all share the page's
  // resources.
  PageSpec spec = Page("/Fm0 Do", "/XObject << /Fm0 10 0 R /Fm1 11 0 R >>");
  // Fm0 fills at x 0 and calls itself and Fm1. Fm1 fills at x 20 and calls both again. Two fills
  // in all means each form's body runs once along this chain, and calls to a form already open
  // draw nothing.
  spec.objects = {{10, Form("0 0 10 10 re f /Fm0 Do /Fm1 Do")}, {11, Form("20 0 10 10 re f /Fm0 Do /Fm1 Do")}};
  EXPECT_EQ(RenderPictures(spec).scene.Of(DrawOp::Fill).size(), 2u);
}

TEST(FormXObjects, TheSearchForAMissingNameEndsInResourcesThatNameEachOther) {
  PageSpec spec = Page("/Missing Do 0 0 5 5 re f", "/XObject << /Fm0 10 0 R >>");
  // The search for /Missing can walk Fm0, then resources 20, then Fm1, then resources 21, then Fm0
  // again. The test expects that loop to end with no picture and the fill after it drawn.
  spec.objects = {{10, Form("", "/Resources 20 0 R")},
                  {11, Form("", "/Resources 21 0 R")},
                  {20, "<< /XObject << /Fm1 11 0 R >> >>"},
                  {21, "<< /XObject << /Fm0 10 0 R >> >>"}};
  const auto rendered = RenderPictures(spec);
  EXPECT_TRUE(rendered.pictures.empty());
  EXPECT_EQ(rendered.scene.Of(DrawOp::Fill).size(), 1u);
}

TEST(FormXObjects, NestingEndsAtTheLimit) {
  // Forms F10 ... F59, each filling a square and drawing the next.
  std::string names;
  PageSpec spec = Page("/F10 Do");
  // Form i fills a unit square and calls F(i+1). F60 is named nowhere, so that chain would end
  // there if nesting had no limit.
  for (int i = 10; i < 60; ++i) {
    names += "/F" + std::to_string(i) + " " + std::to_string(i) + " 0 R ";
    spec.objects.push_back({i, Form("0 0 1 1 re f /F" + std::to_string(i + 1) + " Do")});
  }
  spec.resources = "/XObject << " + names + ">>";
  // One fill per level reached, so the count equals the depth at which nesting stops.
  EXPECT_EQ(RenderPictures(spec).scene.Of(DrawOp::Fill).size(), static_cast<std::size_t>(kqMaxFormNesting));
}

TEST(FormXObjects, StateSetInsideAFormEndsWithIt) {
  // The form clips without q/Q and moves by its /Matrix translation only.
  PageSpec spec = Page("/Fm0 Do 100 100 20 20 re f", "/XObject << /Fm0 10 0 R >>");
  // Inside the form, W n clips to 5 x 5, then a 50 x 50 square is filled and the colour set to red
  // after the fill. The /Matrix moves the form's origin by 30 and 40.
  spec.objects = {{10, Form("0 0 5 5 re W n 0 0 50 50 re f 1 0 0 rg", "/Matrix [2 0 0 2 30 40]")}};
  const auto rendered = RenderPictures(spec);
  const auto fills = rendered.scene.Of(DrawOp::Fill);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_TRUE(fills[0].clipped);
  const qf::RECT inForm = rendertest::Bounds(fills[0]);
  EXPECT_TRUE(Near(inForm.left, 30 * 4.0 / 3) && Near(inForm.bottom, 160 * 4.0 / 3))
      << inForm.left << " " << inForm.bottom;
  // The clip was set inside the form without q/Q, yet the page's fill after Do is not clipped.
  EXPECT_FALSE(fills[1].clipped);
  EXPECT_EQ(fills[1].colour, 0u);  // the form's colour stays in the form
}

TEST(FormXObjects, ColourSpacesAndExtGStatesOfTheFormsResources) {
  PageSpec spec = Page("/Fm0 Do", "/XObject << /Fm0 10 0 R >>");
  // sc sets red through the form's own CalRGB space, and /GSF halves the fill alpha. Both names
  // resolve only in the form's /Resources.
  spec.objects = {{10, Form("/CSF cs 1 0 0 sc /GSF gs 0 0 10 10 re f",
                            "/Resources << /ColorSpace << /CSF [/CalRGB << /WhitePoint [1 1 1] >>] >> "
                            "/ExtGState << /GSF << /ca 0.5 >> >> >>")}};
  const auto fills = RenderPictures(spec).scene.Of(DrawOp::Fill);
  ASSERT_EQ(fills.size(), 1u);
  // Half of red over white, as a COLORREF (0x00BBGGRR).
  EXPECT_EQ(fills[0].colour & 0xFF, 0xFFu);
  EXPECT_NEAR(static_cast<int>(fills[0].colour >> 8 & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>(fills[0].colour >> 16 & 0xFF), 128, 2);
}

TEST(FormXObjects, AFormThatDoesNotDecodeDrawsNothingAndThePageGoesOn) {
  PageSpec spec = Page("/Fm0 Do 0 0 5 5 re f", "/XObject << /Fm0 10 0 R >>");
  // The body is not zlib data, so the form cannot be decoded. Exactly one fill, the page's square
  // after Do, is expected.
  spec.objects = {{10, Form("not zlib data", "/Filter /FlateDecode")}};
  EXPECT_EQ(RenderPictures(spec).scene.Of(DrawOp::Fill).size(), 1u);
}

}  // namespace
