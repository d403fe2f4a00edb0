// The engine's picture conversion: the PNG encoder checked by pngcheck and
// decoded by libpng back to the input pixels, JPEG data, and an image item's
// picture fitted into a bitmap or a metafile.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <random>

#include "export/kqCstDocEng.h"
#include "pdf/kqPDFConsts.h"
#include "platform/vcl/Jpeg.h"
#include "tests/export/TestEngine.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

using testengine::TestEngine;

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
  std::uint32_t crc;
};

std::uint32_t BigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::vector<std::uint8_t> Bytes(qf::TMemoryStream& stream) {
  return std::vector<std::uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

// The chunks of a PNG file after its signature; fails the test on a
// structure that does not add up.
std::vector<Chunk> Chunks(const std::vector<std::uint8_t>& png) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<Chunk> chunks;
  EXPECT_GE(png.size(), 8u);
  EXPECT_EQ(std::memcmp(png.data(), kSignature, 8), 0);
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = BigEndian(&png[at]);
    if (at + 12 + length > png.size()) break;
    Chunk chunk{std::string(reinterpret_cast<const char*>(&png[at + 4]), 4),
                std::vector<std::uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length),
                BigEndian(&png[at + 8 + length])};
    EXPECT_EQ(chunk.crc, crc32(0, &png[at + 4], 4 + length)) << chunk.type;
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size()) << "bytes after the last whole chunk";
  return chunks;
}

// The picture as libpng reads it: R, G, B, A per pixel, the tRNS colour
// turned into alpha 0.
std::vector<std::uint8_t> DecodeRGBA(const std::vector<std::uint8_t>& png, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    ADD_FAILURE() << "libpng: " << image.message;
    return {};
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    ADD_FAILURE() << "libpng: " << image.message;
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

// Pseudo-random colours with runs of white and of one colour, so that the
// data compresses somewhat and the transparent colour occurs.
std::unique_ptr<qf::TBitmap> Noise(int width, int height, unsigned seed, bool runs = true) {
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->SetPixelFormat(qf::pf24bit);
  bitmap->SetSize(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const unsigned kind = runs ? random() % 4 : 3;
      const std::uint32_t rgb = kind == 0 ? 0xFFFFFF : kind == 1 ? 0x336699 : random() & 0xFFFFFF;
      row[3 * x] = static_cast<std::uint8_t>(rgb);
      row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
  }
  return bitmap;
}

std::string PngCheck(const std::vector<std::uint8_t>& png, int& status) {
  qf::testutil::TempFolder folder("qf-png");
  const std::string file = folder.Write("picture.png", png);
  return qf::testutil::Output("pngcheck -v " + qf::testutil::Quote(file) + " 2>&1", status);
}

struct PngCase {
  int width, height;
  qf::TPixelFormat format;
};

class PngEncoder : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngEncoder, PassesPngcheckAndDecodesToTheInputPixels) {
  const PngCase c = GetParam();
  std::unique_ptr<qf::TBitmap> bitmap = Noise(c.width, c.height, static_cast<unsigned>(c.width * 31 + c.height));
  // Other formats come from the 24-bit picture through the bitmap's own
  // conversion; the input pixels are what the bitmap then holds.
  if (c.format != qf::pf24bit) bitmap->SetPixelFormat(c.format);

  std::unique_ptr<TkqExtMemStream> stream = TkqCustomDocumentEngine::BitmapToPNG(*bitmap, qf::clWhite);
  EXPECT_EQ(stream->Position(), stream->Size());
  const std::vector<std::uint8_t> png = Bytes(*stream);

  const std::vector<Chunk> chunks = Chunks(png);
  ASSERT_GE(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  const std::vector<std::uint8_t> header = {0,
                                            0,
                                            static_cast<std::uint8_t>(c.width >> 8),
                                            static_cast<std::uint8_t>(c.width),
                                            0,
                                            0,
                                            static_cast<std::uint8_t>(c.height >> 8),
                                            static_cast<std::uint8_t>(c.height),
                                            8,
                                            2,
                                            0,
                                            0,
                                            0};
  EXPECT_EQ(chunks[0].data, header);
  EXPECT_EQ(chunks[1].type, "tRNS");
  EXPECT_EQ(chunks[1].data, (std::vector<std::uint8_t>{0, 255, 0, 255, 0, 255}));
  EXPECT_EQ(chunks.back().type, "IEND");
  EXPECT_TRUE(chunks.back().data.empty());
  // IDAT: S div 10240 full chunks, then the rest.
  std::size_t compressed = 0;
  for (std::size_t i = 2; i + 1 < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].type, "IDAT");
    if (i + 2 < chunks.size()) {
      EXPECT_EQ(chunks[i].data.size(), 10240u);
    }
    compressed += chunks[i].data.size();
  }
  EXPECT_EQ(chunks.size() - 3, compressed / 10240 + 1);

  int width = 0, height = 0;
  const std::vector<std::uint8_t> rgba = DecodeRGBA(png, width, height);
  ASSERT_EQ(width, c.width);
  ASSERT_EQ(height, c.height);
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = bitmap->Pixels().GetRgb(x, y);
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      const std::uint32_t got = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      const int alpha = rgb == 0xFFFFFF ? 0 : 255;
      if (got != rgb || p[3] != alpha) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels that differ from the input";

  if (qf::testutil::HaveCommand("pngcheck")) {
    int status = 0;
    const std::string report = PngCheck(png, status);
    EXPECT_EQ(status, 0) << report;
  }
}

// Odd and even widths, single rows and columns, data over several IDAT
// chunks, and the bitmap formats with palettes, 16 and 32 bits.
const PngCase kPngCases[] = {
    {1, 1, qf::pf24bit},   {2, 1, qf::pf24bit},    {1, 7, qf::pf24bit},     {3, 3, qf::pf24bit},
    {17, 5, qf::pf24bit},  {101, 37, qf::pf24bit}, {255, 256, qf::pf24bit}, {333, 111, qf::pf24bit},
    {13, 11, qf::pf32bit}, {99, 21, qf::pf8bit},   {37, 9, qf::pf4bit},     {45, 13, qf::pf1bit},
    {31, 3, qf::pf16bit},
};

std::string PngCaseName(const ::testing::TestParamInfo<PngCase>& info) {
  static const char* const kFormats[] = {"device", "1bit",  "4bit",  "8bit",  "15bit",
                                         "16bit",  "24bit", "32bit", "custom"};
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" + kFormats[info.param.format];
}

INSTANTIATE_TEST_SUITE_P(SizesAndFormats, PngEncoder, ::testing::ValuesIn(kPngCases), PngCaseName);

TEST(PngEncoderExact, OneWhitePixel) {
  qf::TBitmap bitmap;
  bitmap.SetPixelFormat(qf::pf24bit);
  bitmap.SetSize(1, 1);
  bitmap.Canvas().SetPixels(0, 0, qf::clWhite);
  std::unique_ptr<TkqExtMemStream> stream = TkqCustomDocumentEngine::BitmapToPNG(bitmap, 0xFFFFFF);
  const std::vector<Chunk> chunks = Chunks(Bytes(*stream));
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].data.size(), 13u);
  EXPECT_EQ(chunks[1].data, (std::vector<std::uint8_t>{0, 255, 0, 255, 0, 255}));
  ASSERT_EQ(chunks[2].type, "IDAT");
  // A zlib stream (header, Adler-32) of the one row.
  std::uint8_t row[8] = {};
  uLongf rowSize = sizeof row;
  ASSERT_EQ(uncompress(row, &rowSize, chunks[2].data.data(), chunks[2].data.size()), Z_OK);
  EXPECT_EQ(std::vector<std::uint8_t>(row, row + rowSize), (std::vector<std::uint8_t>{0, 255, 255, 255}));
  EXPECT_EQ(chunks[2].data[0] & 0x0F, 8) << "deflate";
  EXPECT_EQ(chunks[3].type, "IEND");
}

TEST(PngEncoderExact, TransparentColourAndAnEmptyBitmap) {
  std::unique_ptr<qf::TBitmap> bitmap = Noise(4, 4, 7);
  // Red 0x12, green 0x34, blue 0x56 as a colour reference.
  std::unique_ptr<TkqExtMemStream> stream = TkqCustomDocumentEngine::BitmapToPNG(*bitmap, 0x563412);
  const std::vector<Chunk> chunks = Chunks(Bytes(*stream));
  ASSERT_GE(chunks.size(), 2u);
  EXPECT_EQ(chunks[1].data, (std::vector<std::uint8_t>{0, 0x12, 0, 0x34, 0, 0x56}));

  qf::TBitmap empty;
  EXPECT_THROW(TkqCustomDocumentEngine::BitmapToPNG(empty, qf::clWhite), qf::EInvalidGraphic);
}

// Compressed data of exactly 10,240 bytes gives a full chunk and an empty
// one: a row of incompressible pixels whose last bytes are white, the
// lengths found by trying.
TEST(PngEncoderExact, DataOfExactlyOneChunkEndsWithAnEmptyChunk) {
  constexpr int kWidth = 3410, kWhiteBytes = 41;
  std::unique_ptr<qf::TBitmap> bitmap = Noise(kWidth, 1, 99, false);
  std::uint8_t* row = bitmap->ScanLine(0);
  // The last bytes in the file's R, G, B order (the row is B, G, R).
  for (int j = 3 * kWidth - kWhiteBytes; j < 3 * kWidth; ++j) row[j / 3 * 3 + 2 - j % 3] = 0xFF;
  std::unique_ptr<TkqExtMemStream> stream = TkqCustomDocumentEngine::BitmapToPNG(*bitmap, qf::clWhite);
  const std::vector<Chunk> chunks = Chunks(Bytes(*stream));
  ASSERT_EQ(chunks.size(), 5u);
  EXPECT_EQ(chunks[2].type, "IDAT");
  EXPECT_EQ(chunks[2].data.size(), 10240u);
  EXPECT_EQ(chunks[3].type, "IDAT");
  EXPECT_TRUE(chunks[3].data.empty());
  int width = 0, height = 0;
  const std::vector<std::uint8_t> rgba = DecodeRGBA(Bytes(*stream), width, height);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, 1);
  if (qf::testutil::HaveCommand("pngcheck")) {
    int status = 0;
    const std::string report = PngCheck(Bytes(*stream), status);
    EXPECT_EQ(status, 0) << report;
  }
}

TEST(PngEncoderExact, ChunkCrcAndSplitColor) {
  TkqExtMemStream stream;
  stream.WriteString("IEND");
  EXPECT_EQ(TkqCustomDocumentEngine::ChunkCRC(stream), 0xAE426082u);
  EXPECT_EQ(stream.Position(), 0);
  const std::string text = "IEND and some bytes after it";
  stream.SetPosition(stream.Size());
  stream.WriteString(text.substr(4));
  EXPECT_EQ(TkqCustomDocumentEngine::ChunkCRC(stream),
            crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));

  std::uint8_t r = 0, g = 0, b = 0;
  TkqCustomDocumentEngine::SplitColor(0x00563412, r, g, b);
  EXPECT_EQ(r, 0x12);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x56);
}

// --- JPEG

TEST(GraphicToJPEG, QualityIsUsedAndThePictureSurvives) {
  // Smooth colour ramps, which JPEG keeps well at its best quality.
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->SetPixelFormat(qf::pf24bit);
  bitmap->SetSize(64, 48);
  for (int y = 0; y < 48; ++y) {
    std::uint8_t* line = bitmap->ScanLine(y);
    for (int x = 0; x < 64; ++x) {
      line[3 * x] = static_cast<std::uint8_t>(4 * x);
      line[3 * x + 1] = static_cast<std::uint8_t>(5 * y);
      line[3 * x + 2] = static_cast<std::uint8_t>(2 * (x + y));
    }
  }
  std::unique_ptr<qf::TMemoryStream> low = TkqCustomDocumentEngine::GraphicToJPEGStream(*bitmap, 10);
  std::unique_ptr<qf::TMemoryStream> high = TkqCustomDocumentEngine::GraphicToJPEGStream(*bitmap, 100);
  EXPECT_LT(low->Size(), high->Size());
  high->SetPosition(0);
  qf::TJPEGImage jpeg;
  jpeg.LoadFromStream(*high);
  ASSERT_EQ(jpeg.Width(), 64);
  ASSERT_EQ(jpeg.Height(), 48);
  double error = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t a = bitmap->Pixels().GetRgb(x, y), b = jpeg.Bitmap().Pixels().GetRgb(x, y);
      for (int shift : {0, 8, 16}) error += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    }
  }
  EXPECT_LT(error / (64 * 48 * 3), 2.0);
}

TEST(GraphicToJPEG, OneRowIsMadeTwoAndEmptyIsRefused) {
  std::unique_ptr<qf::TBitmap> row = Noise(20, 1, 5);
  std::unique_ptr<qf::TMemoryStream> stream = TkqCustomDocumentEngine::GraphicToJPEGStream(*row, 90);
  stream->SetPosition(0);
  qf::TJPEGImage jpeg;
  jpeg.LoadFromStream(*stream);
  EXPECT_EQ(jpeg.Width(), 20);
  EXPECT_EQ(jpeg.Height(), 2);

  qf::TBitmap empty;
  EXPECT_THROW(TkqCustomDocumentEngine::GraphicToJPEGStream(empty, 90), qf::EInvalidGraphic);
}

// --- Image items

class ItemPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.BeginDoc();
    // 40 x 20: red on the left half, blue on the right.
    qf::TBitmap picture;
    picture.SetPixelFormat(qf::pf24bit);
    picture.SetSize(40, 20);
    picture.Canvas().Brush().SetColor(qf::clRed);
    picture.Canvas().FillRect(qf::Rect(0, 0, 20, 20));
    picture.Canvas().Brush().SetColor(qf::clBlue);
    picture.Canvas().FillRect(qf::Rect(20, 0, 40, 20));
    index = engine.RegisterImage(picture, false);
  }
  void TearDown() override { engine.EndDoc(); }

  std::unique_ptr<TkqImageItem> Item(double width, double height) {
    auto item = std::make_unique<TkqImageItem>(TkqFloatRect{10, 10, 10 + width, 10 + height});
    item->ImageIndex = index;
    item->DisplayRect = {10, 10, 10 + width, 10 + height};
    item->Brush.SetColor(qf::clLime);
    return item;
  }

  static std::uint32_t At(qf::TBitmap& bitmap, int x, int y) { return bitmap.Pixels().GetRgb(x, y); }

  TestEngine engine;
  int index = -1;
};

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kLime = 0x00FF00;

TEST_F(ItemPictures, PlacementFlags) {
  struct Point {
    int x, y;
    std::uint32_t colour;
  };
  struct Case {
    const char* name;
    bool stretch, natural, center;
    std::uint16_t caps;
    double width, height;
    int expectWidth, expectHeight;
    Point points[3];
  };
  const Case cases[] = {
      // Stretched over the item: halves twice as wide.
      {"stretch", true, false, false, 0, 80, 40, 80, 40, {{10, 20, kRed}, {70, 20, kBlue}, {79, 39, kBlue}}},
      // Natural size without the capability is stretched as well.
      {"natural, no capability",
       false,
       true,
       false,
       0,
       80,
       40,
       80,
       40,
       {{10, 20, kRed}, {70, 20, kBlue}, {79, 39, kBlue}}},
      {"natural",
       false,
       true,
       false,
       kqCapImageFitNatural,
       80,
       40,
       40,
       20,
       {{5, 10, kRed}, {35, 10, kBlue}, {39, 19, kBlue}}},
      // No flag: the item's size, the picture at (0, 0), the brush beyond.
      {"none", false, false, false, 0, 80, 40, 80, 40, {{5, 5, kRed}, {35, 19, kBlue}, {70, 5, kLime}}},
      // No flag with cutting, in a narrower item: the picture's left part.
      {"cut", false, false, false, kqCapImageFitCut, 30, 20, 30, 20, {{5, 5, kRed}, {25, 19, kBlue}, {29, 0, kBlue}}},
      // Centred in a larger item: brush around it.
      {"centre", false, false, true, 0, 80, 40, 80, 40, {{5, 20, kLime}, {25, 20, kRed}, {75, 20, kLime}}},
      // Centred with cutting, in a narrower item: the middle of the picture.
      {"centre cut",
       false,
       false,
       true,
       kqCapImageFitCut,
       20,
       20,
       20,
       20,
       {{5, 10, kRed}, {15, 10, kBlue}, {19, 19, kBlue}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TkqImageItem> item = Item(c.width, c.height);
    item->ImageSettings.Stretch = c.stretch;
    item->ImageSettings.NaturalSize = c.natural;
    item->ImageSettings.Center = c.center;
    engine.capabilities_ = static_cast<std::uint16_t>(kqCapImageItems | c.caps);
    std::unique_ptr<qf::TBitmap> bitmap = engine.ImageItemToBitmap(*item);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Width(), c.expectWidth);
    ASSERT_EQ(bitmap->Height(), c.expectHeight);
    for (const Point& p : c.points) {
      EXPECT_EQ(At(*bitmap, p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
    }
  }
}

TEST_F(ItemPictures, CentredPictureSitsInTheMiddle) {
  std::unique_ptr<TkqImageItem> item = Item(80, 40);
  item->ImageSettings.Center = true;
  std::unique_ptr<qf::TBitmap> bitmap = engine.ImageItemToBitmap(*item);
  ASSERT_TRUE(bitmap);
  // The picture covers x 20..59, y 10..29.
  EXPECT_EQ(At(*bitmap, 19, 20), kLime);
  EXPECT_EQ(At(*bitmap, 20, 20), kRed);
  EXPECT_EQ(At(*bitmap, 59, 20), kBlue);
  EXPECT_EQ(At(*bitmap, 60, 20), kLime);
  EXPECT_EQ(At(*bitmap, 40, 9), kLime);
  EXPECT_EQ(At(*bitmap, 40, 10), kBlue);
}

// A one-bit picture with a transparent colour lets the item's brush through
// there, as a true-colour one does.
TEST_F(ItemPictures, AOneBitPictureShowsTheBrushThroughItsTransparentColour) {
  qf::TBitmap picture;
  picture.SetMonochrome(true);
  picture.SetSize(40, 20);
  picture.Canvas().Brush().SetColor(qf::clBlack);
  picture.Canvas().FillRect(qf::Rect(0, 0, 20, 20));
  picture.Canvas().Brush().SetColor(qf::clWhite);
  picture.Canvas().FillRect(qf::Rect(20, 0, 40, 20));
  picture.SetTransparentColor(qf::clWhite);
  picture.SetTransparent(true);
  ASSERT_EQ(picture.PixelFormat(), qf::pf1bit);
  std::unique_ptr<TkqImageItem> item = Item(40, 20);
  item->ImageIndex = engine.RegisterImage(picture, false);
  item->ImageSettings.Stretch = true;
  std::unique_ptr<qf::TBitmap> bitmap = engine.ImageItemToBitmap(*item);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(At(*bitmap, 5, 10), qf::clBlack);
  EXPECT_EQ(At(*bitmap, 30, 10), kLime);
}

// Item sizes that round to nothing, are negative, or reach far beyond the
// page give bitmaps of at least one pixel and at most the page.
TEST_F(ItemPictures, SizesAreBoundedByOnePixelAndThePage) {
  struct Case {
    double width, height;
    int expectWidth, expectHeight;
  };
  // The page widened by the item's pen, one pixel on each side.
  using Length = TkqPageSettings::Length;
  const int pageWidth = static_cast<int>(std::nearbyint(engine.Page().Pixels(Length::Width) + 2));
  const int pageHeight = static_cast<int>(std::nearbyint(engine.Page().Pixels(Length::Height) + 2));
  const Case cases[] = {{0.3, 0.2, 1, 1}, {-5, 12, 1, 12}, {1e9, 1e12, pageWidth, pageHeight}, {NAN, 3, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::unique_ptr<TkqImageItem> item = Item(c.width, c.height);
    item->Width = c.width;
    item->Height = c.height;
    item->ImageSettings.Stretch = true;
    std::unique_ptr<qf::TBitmap> bitmap = engine.ImageItemToBitmap(*item);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), c.expectWidth);
    EXPECT_EQ(bitmap->Height(), c.expectHeight);
    std::unique_ptr<qf::TMetafile> metafile = engine.ImageItemToMetafile(*item);
    ASSERT_TRUE(metafile);
    EXPECT_NEAR(metafile->Width(), c.expectWidth, 1);
    EXPECT_NEAR(metafile->Height(), c.expectHeight, 1);
  }
}

TEST_F(ItemPictures, NoPictureGivesNothing) {
  for (int bad : {-1, 99}) {
    std::unique_ptr<TkqImageItem> item = Item(10, 10);
    item->ImageIndex = bad;
    EXPECT_FALSE(engine.ImageItemToBitmap(*item));
    EXPECT_FALSE(engine.ImageItemToMetafile(*item));
  }
  // A metafile whose frame is larger than any picture may be.
  auto huge = std::make_unique<qf::TMetafile>();
  huge->SetWidth(100000);
  huge->SetHeight(10);
  {
    qf::TMetafileCanvas canvas(*huge, nullptr);
    canvas.Rectangle(0, 0, 10, 10);
  }
  std::unique_ptr<TkqImageItem> hugeItem = Item(10, 10);
  hugeItem->ImageIndex = engine.ImageList()->Add(std::move(huge));
  EXPECT_FALSE(engine.ImageItemToBitmap(*hugeItem));
  EXPECT_FALSE(engine.ImageItemToMetafile(*hugeItem));

  std::unique_ptr<TkqImageItem> item = Item(10, 10);
  item->ImageIndex = engine.ImageList()->Add(std::make_unique<qf::TBitmap>());
  EXPECT_FALSE(engine.ImageItemToBitmap(*item));
  EXPECT_FALSE(engine.ImageItemToMetafile(*item));
}

TEST_F(ItemPictures, MetafileHoldsThePictureAtTheItemsSize) {
  std::unique_ptr<TkqImageItem> item = Item(80, 40);
  item->ImageSettings.Stretch = true;
  std::unique_ptr<qf::TMetafile> metafile = engine.ImageItemToMetafile(*item);
  ASSERT_TRUE(metafile);
  EXPECT_EQ(metafile->Width(), 80);
  EXPECT_EQ(metafile->Height(), 40);
  // Played back onto a bitmap, the picture covers it.
  qf::TBitmap shown;
  shown.SetPixelFormat(qf::pf24bit);
  shown.SetSize(80, 40);
  shown.Canvas().StretchDraw(qf::Rect(0, 0, 80, 40), metafile.get());
  EXPECT_EQ(shown.Pixels().GetRgb(10, 20), kRed);
  EXPECT_EQ(shown.Pixels().GetRgb(70, 20), kBlue);

  // With natural size and the capability, the picture's own size.
  item->ImageSettings.Stretch = false;
  item->ImageSettings.NaturalSize = true;
  engine.capabilities_ = kqCapImageItems | kqCapImageFitNatural;
  metafile = engine.ImageItemToMetafile(*item);
  ASSERT_TRUE(metafile);
  EXPECT_EQ(metafile->Width(), 40);
  EXPECT_EQ(metafile->Height(), 20);
}

}  // namespace
