// Images from a stream (BMP, JPEG, PNG), damaged and oversized files,
// colour matrices, and the part of a picture a source rectangle takes.
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gdiplus/PngDecoder.h"
#include "platform/vcl/Jpeg.h"
#include "tests/support/GdiplusTestSupport.h"

namespace qf {
namespace {

using test::OfType;
using test::Record;

class GpImageTest : public test::GdiplusSession {};

// A PNG of RGBA pixels (bytes r, g, b, a per pixel).
std::vector<std::uint8_t> PngFile(int width, int height, const std::vector<std::uint8_t>& rgba) {
  png_image image;
  // The simplified libpng API needs a zeroed png_image before its version and fields are set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only reports the size needed. The second call writes the
  // image. A row stride of 0 means tightly packed rows.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
  // The buffer is shrunk in case the second write used fewer bytes than were reserved.
  out.resize(size);
  return out;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Appends four bytes, most significant first.
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, std::vector<std::uint8_t> chunk) {
  // The chunk vector holds the four-byte type followed by the data. The length field counts only
  // the data (size - 4), while the CRC covers both type and data.
  PutBigEndian(out, static_cast<std::uint32_t>(chunk.size() - 4));
  out.insert(out.end(), chunk.begin(), chunk.end());
  PutBigEndian(out, static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
}

// Signature, a header chunk of the given size and empty data and end chunks.
std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> out(kPngSignature, kPngSignature + 8);
  std::vector<std::uint8_t> header = {'I', 'H', 'D', 'R'};
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace all 0.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutChunk(out, header);
  // The data chunk is empty, so any refusal must come from the header's dimensions alone.
  PutChunk(out, {'I', 'D', 'A', 'T'});
  PutChunk(out, {'I', 'E', 'N', 'D'});
  return out;
}

TEST_F(GpImageTest, BitmapsLoadWithTheirSizeAndPixels) {
  auto image =
      test::LoadImage(test::BmpFile(3, 2, [](int x, int y) { return static_cast<std::uint32_t>(0x100000 * x + y); }));
  ASSERT_TRUE(image);
  UINT w = 0, h = 0;
  GdipGetImageWidth(image.get(), &w);
  GdipGetImageHeight(image.get(), &h);
  EXPECT_EQ(w, 3u);
  EXPECT_EQ(h, 2u);
  EXPECT_EQ(image->Pixel(2, 1), 0xFF200001u);
  PixelFormatId format{};
  GdipGetImagePixelFormat(image.get(), &format);
  // A bitmap without alpha loads as 24bpp RGB.
  EXPECT_EQ(format, PixelFormat24bppRGB);
}

TEST_F(GpImageTest, JpegsLoadThroughTheJpegImage) {
  TJPEGImage jpeg;
  jpeg.Bitmap().SetPixelFormat(pf24bit);
  jpeg.Bitmap().SetSize(16, 8);
  for (int y = 0; y < 8; ++y) {
    std::uint8_t* row = jpeg.Bitmap().ScanLine(y);
    for (int x = 0; x < 16; ++x) row[3 * x] = 200, row[3 * x + 1] = 100, row[3 * x + 2] = 50;  // blue, green, red
  }
  jpeg.CompressionQuality = 95;
  // Compression is lossy, so each channel below is allowed a tolerance of 6.
  jpeg.Compress();
  auto image = test::LoadImage(jpeg.Data());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16u);
  EXPECT_EQ(image->height, 8u);
  const std::uint32_t p = image->Pixel(5, 5);
  EXPECT_NEAR(RedOf(p), 50, 6);
  EXPECT_NEAR(GreenOf(p), 100, 6);
  EXPECT_NEAR(BlueOf(p), 200, 6);
}

TEST_F(GpImageTest, PngsKeepTheirAlphaAndAreLaidOnWhiteInMetafiles) {
  std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 0};  // opaque red, transparent blue
  auto image = test::LoadImage(PngFile(2, 1, rgba));
  ASSERT_TRUE(image);
  PixelFormatId format{};
  GdipGetImagePixelFormat(image.get(), &format);
  EXPECT_EQ(format, PixelFormat32bppARGB);
  EXPECT_EQ(image->Pixel(0, 0), 0xFFFF0000u);
  // Only alpha is checked for the transparent pixel; its colour channels are left open.
  EXPECT_EQ(AlphaOf(image->Pixel(1, 0)), 0);
  auto records = test::RecordsOf([&](GpGraphics* g) { GdipDrawImageRect(g, image.get(), 0, 0, 2, 1); });
  const Record r = OfType(records, EMR_STRETCHDIBITS).at(0);
  // The bits start at offBitsSrc inside the record, three bytes per pixel in blue, green, red
  // order. Pixel 0 is red; pixel 1 is all 255, because transparency is flattened onto white.
  const std::uint8_t* bits = r.bytes.data() + r.As<EMRSTRETCHDIBITS>().offBitsSrc;
  EXPECT_EQ(bits[2], 255);  // red
  EXPECT_EQ(bits[3], 255);  // white where the picture is transparent
  EXPECT_EQ(bits[4], 255);
  EXPECT_EQ(bits[5], 255);

  // On a black raster page the transparent pixel instead lets the page show through, unlike in the
  // metafile.
  test::RasterPage page(4, 2);
  RECT black{0, 0, 4, 2};
  FillRect(page.Dc(), &black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  page.Draw([&](GpGraphics* g) {
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    GdipDrawImageRect(g, image.get(), 0, 0, 2, 1);
  });
  EXPECT_EQ(page.Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(page.Pixel(1, 0), 0u);  // the page shows through
}

struct BadImage {
  const char* name;
  std::vector<std::uint8_t> bytes;
  Status status;
  friend void PrintTo(const BadImage& c, std::ostream* os) { *os << c.name; }
};

class GpBadImages : public GpImageTest, public ::testing::WithParamInterface<BadImage> {};

TEST_P(GpBadImages, AreRefusedWithoutAPicture) {
  // The status passed in is the one this case expects the load to fail with.
  auto image = test::LoadImage(GetParam().bytes, GetParam().status);
  EXPECT_FALSE(image) << GetParam().name;
}

std::vector<std::uint8_t> Fixture(const char* name) {
  std::ifstream in(std::string(QF_FIXTURES_DIR) + "/images/" + name, std::ios::binary);
  // If the file cannot be opened, the result is an empty vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t keep) {
  // keep is clamped to the size, so asking to keep more than there is leaves the bytes whole.
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

// The last two cases declare 70000 pixels of width, and 20000 x 20000 = 4e8 pixels, with no data
// behind them. Both are expected to fail with OutOfMemory.
INSTANTIATE_TEST_SUITE_P(
    Streams, GpBadImages,
    ::testing::Values(
        BadImage{"empty", {}, UnknownImageFormat}, BadImage{"text", {'h', 'e', 'l', 'l', 'o'}, UnknownImageFormat},
        BadImage{"bitmap header only", Truncated(test::BmpFile(8, 8, [](int, int) { return 0u; }), 30), GenericError},
        BadImage{"bitmap rows missing", Truncated(test::BmpFile(8, 8, [](int, int) { return 0u; }), 80), GenericError},
        BadImage{"jpeg start only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, GenericError},
        // The decoder gives up inside its rows: nothing it took may be left behind.
        BadImage{"jpeg failing in its rows", Fixture("jpeg_error_in_scan.jpg"), GenericError},
        BadImage{"png cut in its data", Truncated(PngFile(4, 4, std::vector<std::uint8_t>(64, 9)), 45), GenericError},
        BadImage{"png wider than a picture may be", PngHeaderOnly(70000, 10), OutOfMemory},
        BadImage{"png with more pixels than a picture may have", PngHeaderOnly(20000, 20000), OutOfMemory}),
    test::CaseName<BadImage>);

TEST_F(GpImageTest, ColourMatricesTransformEveryChannelAndSkipGraysWhenAsked) {
  ColorMatrix swap;  // red and blue trade places, alpha halves
  swap.m[0][2] = 1, swap.m[1][1] = 1, swap.m[2][0] = 1, swap.m[3][3] = 0.5f, swap.m[4][4] = 1;
  // 0xFF102030 has red 0x10, green 0x20 and blue 0x30. Red and blue swap, and alpha becomes 0xFF *
  // 0.5 = 127.5, which rounds to 0x80. The result is 0x80302010.
  EXPECT_EQ(ApplyColorMatrix(swap, 0xFF102030), 0x80302010u);
  ColorMatrix brighten;
  for (int i = 0; i < 5; ++i) brighten.m[i][i] = 1;
  // Row 4 is the translation row: 1.0 adds 255 to red, and 0x10 + 255 clamps to 0xFF.
  brighten.m[4][0] = 1;  // red + 255, clamped
  EXPECT_EQ(ApplyColorMatrix(brighten, 0xFF102030), 0xFFFF2030u);

  // Pixel 0 is a colour; pixel 1 has three equal channels, so ColorMatrixFlagsSkipGrays leaves it
  // alone.
  auto image = test::LoadImage(test::BmpFile(2, 1, [](int x, int) { return x ? 0x808080u : 0x102030u; }));
  GpImageAttributes* attributes = nullptr;
  GdipCreateImageAttributes(&attributes);
  test::AttributesPtr owner(attributes);
  ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &swap, nullptr,
                                              ColorMatrixFlagsSkipGrays),
            Ok);
  // A null matrix is refused.
  EXPECT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, nullptr, nullptr,
                                              ColorMatrixFlagsDefault),
            InvalidParameter);
  auto records = test::RecordsOf([&](GpGraphics* g) {
    GdipDrawImageRectRect(g, image.get(), 0, 0, 2, 1, 0, 0, 2, 1, UnitPixel, attributes, nullptr, nullptr);
  });
  const Record r = OfType(records, EMR_STRETCHDIBITS).at(0);
  const std::uint8_t* bits = r.bytes.data() + r.As<EMRSTRETCHDIBITS>().offBitsSrc;
  // The colour pixel swapped and half transparent on white, the gray one untouched.
  EXPECT_NEAR(bits[0], (0x10 * 128 + 255 * 127) / 255, 1);
  // Blue now holds the old red (0x10) and red holds the old blue (0x30), each blended at alpha 128
  // over white. Bytes 3 and 5 of the gray pixel keep 0x80.
  EXPECT_NEAR(bits[2], (0x30 * 128 + 255 * 127) / 255, 1);
  EXPECT_EQ(bits[3], 0x80);
  EXPECT_EQ(bits[5], 0x80);
}

TEST_F(GpImageTest, SourceRectanglesTakeTheirPartAndNegativeExtentsMirror) {
  auto image = test::LoadImage(test::BmpFile(4, 1, [](int x, int) { return static_cast<std::uint32_t>(x + 1); }));
  auto records = test::RecordsOf([&](GpGraphics* g) {
    // Source x 1, width 2 takes pixels valued 2 and 3. Each value sits in the blue byte, so the
    // bits begin with 2, and 3 follows three bytes later.
    GdipDrawImageRectRectI(g, image.get(), 0, 0, 20, 10, 1, 0, 2, 1, UnitPixel, nullptr, nullptr, nullptr);
    // A source starting at x 4 with width -4 runs right to left over the whole picture. The bits
    // begin with 4, and the fourth pixel, 1, sits at offset 9.
    GdipDrawImageRectRectI(g, image.get(), 0, 20, 40, 10, 4, 0, -4, 1, UnitPixel, nullptr, nullptr, nullptr);
  });
  auto blits = OfType(records, EMR_STRETCHDIBITS);
  ASSERT_EQ(blits.size(), 2u);
  auto first = blits[0].As<EMRSTRETCHDIBITS>();
  EXPECT_EQ(first.cxSrc, 2);
  EXPECT_EQ(blits[0].bytes[first.offBitsSrc], 2);  // blue channel of the picture's second pixel
  EXPECT_EQ(blits[0].bytes[first.offBitsSrc + 3], 3);
  auto second = blits[1].As<EMRSTRETCHDIBITS>();
  EXPECT_EQ(second.cxDest, 40);
  EXPECT_EQ(blits[1].bytes[second.offBitsSrc], 4);  // mirrored: the last pixel comes first
  EXPECT_EQ(blits[1].bytes[second.offBitsSrc + 9], 1);
}

}  // namespace
}  // namespace qf
