// Images kept in the form a metafile record carries them (1- and 8-bit DIBs
// with a colour table, JPEG data): written into the record as they are only
// when drawn whole, upright and unadjusted onto a metafile; every other
// drawing shows the pixels the same picture as 32-bit pixels shows.
#include <cstring>

#include "platform/gdi/JpegDib.h"
#include "tests/support/GdiplusTestSupport.h"

namespace qf {
namespace {

using test::OfType;
using test::Record;

class GpKeptImageTest : public test::GdiplusSession {};

// Six by four pixels of three colours kept as an 8-bit DIB, and the same
// picture as the 32-bit pixels an image loaded from a file has.
struct Pair {
  test::ImagePtr kept, plain;
};

Pair Paletted() {
  Pair pair{test::ImagePtr(new GpImage), test::ImagePtr(new GpImage)};
  Dib& dib = pair.kept->indexed;
  dib.Create(6, 4, 8);
  dib.Palette() = {{0, 0, 255, 0}, {0, 200, 0, 0}, {90, 60, 30, 0}};
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 6; ++x) dib.Row(y)[x] = static_cast<std::uint8_t>((x + 2 * y) % 3);
  for (GpImage* image : {pair.kept.get(), pair.plain.get()}) image->width = 6, image->height = 4;
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 6; ++x) pair.plain->pixels.push_back(0xFF000000u | dib.GetRgb(x, y));
  return pair;
}

Pair Photograph() {
  Dib photo;
  photo.Create(16, 8, 24);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 16; ++x) photo.SetRgb(x, y, static_cast<std::uint32_t>(x * 0x100F00 + y * 0x20));
  Pair pair{test::ImagePtr(new GpImage), test::ImagePtr(new GpImage)};
  EXPECT_TRUE(EncodeJpeg(photo, 90, false, pair.kept->jpeg, nullptr));
  Dib decoded;
  EXPECT_TRUE(DecodeJpeg(pair.kept->jpeg.data(), pair.kept->jpeg.size(), decoded, nullptr));
  for (GpImage* image : {pair.kept.get(), pair.plain.get()}) image->width = 16, image->height = 8;
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 16; ++x) pair.plain->pixels.push_back(0xFF000000u | decoded.GetRgb(x, y));
  return pair;
}

BITMAPINFOHEADER HeaderOf(const Record& r) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, r.bytes.data() + r.As<EMRSTRETCHDIBITS>().offBmiSrc, sizeof h);
  return h;
}

TEST_F(GpKeptImageTest, OnlyWholeUprightPicturesAreWrittenAsTheyAre) {
  GpImageAttributes* attributes = nullptr;
  GdipCreateImageAttributes(&attributes);
  test::AttributesPtr owner(attributes);
  ColorMatrix identity;
  for (int i = 0; i < 5; ++i) identity.m[i][i] = 1;
  GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &identity, nullptr,
                                    ColorMatrixFlagsDefault);
  struct Way {
    const char* name;
    std::function<void(GpGraphics*, GpImage*, INT, INT)> draw;
    bool asItIs;
  };
  const Way ways[] = {
      {"whole, upright, scaled",
       [](GpGraphics* g, GpImage* i, INT w, INT h) {
         GdipDrawImageRectRectI(g, i, 10, 10, 3 * w, 2 * h, 0, 0, w, h, UnitPixel, nullptr, nullptr, nullptr);
       },
       true},
      {"a part",
       [](GpGraphics* g, GpImage* i, INT w, INT h) {
         GdipDrawImageRectRectI(g, i, 10, 10, 40, 40, 1, 0, w - 1, h, UnitPixel, nullptr, nullptr, nullptr);
       },
       false},
      {"mirrored",
       [](GpGraphics* g, GpImage* i, INT w, INT h) {
         GdipDrawImageRectRectI(g, i, 10, 10, 40, 40, w, 0, -w, h, UnitPixel, nullptr, nullptr, nullptr);
       },
       false},
      {"turned",
       [](GpGraphics* g, GpImage* i, INT w, INT h) {
         GdipRotateWorldTransform(g, 30, MatrixOrderPrepend);
         GdipDrawImageRectRectI(g, i, 60, 10, 40, 40, 0, 0, w, h, UnitPixel, nullptr, nullptr, nullptr);
       },
       false},
      {"with attributes",
       [&](GpGraphics* g, GpImage* i, INT w, INT h) {
         GdipDrawImageRectRectI(g, i, 10, 10, 40, 40, 0, 0, w, h, UnitPixel, attributes, nullptr, nullptr);
       },
       false},
  };
  for (const Way& way : ways) {
    for (auto make : {Paletted, Photograph}) {
      SCOPED_TRACE(way.name);
      Pair pair = make();
      const INT w = static_cast<INT>(pair.kept->width), h = static_cast<INT>(pair.kept->height);
      const bool jpeg = !pair.kept->jpeg.empty();
      const auto kept =
          OfType(test::RecordsOf([&](GpGraphics* g) { way.draw(g, pair.kept.get(), w, h); }), EMR_STRETCHDIBITS);
      const auto plain =
          OfType(test::RecordsOf([&](GpGraphics* g) { way.draw(g, pair.plain.get(), w, h); }), EMR_STRETCHDIBITS);
      ASSERT_EQ(kept.size(), 1u);
      ASSERT_EQ(plain.size(), 1u);
      const BITMAPINFOHEADER h1 = HeaderOf(kept[0]);
      if (way.asItIs) {
        EXPECT_EQ(h1.biCompression, jpeg ? DWORD{BI_JPEG} : DWORD{BI_RGB});
        EXPECT_EQ(h1.biBitCount, jpeg ? 0 : 8);
        const auto k = kept[0].As<EMRSTRETCHDIBITS>(), p = plain[0].As<EMRSTRETCHDIBITS>();
        EXPECT_EQ(std::tie(k.xDest, k.yDest, k.cxDest, k.cyDest), std::tie(p.xDest, p.yDest, p.cxDest, p.cyDest));
      } else {
        // Made from the pixels: the very record the plain picture gives.
        EXPECT_EQ(kept[0].bytes, plain[0].bytes);
      }
    }
  }
}

TEST_F(GpKeptImageTest, RasterDrawingShowsThePixelsOfThePicture) {
  for (auto make : {Paletted, Photograph}) {
    Pair pair = make();
    const INT w = static_cast<INT>(pair.kept->width), h = static_cast<INT>(pair.kept->height);
    test::RasterPage kept(60, 40), plain(60, 40);
    for (auto [page, image] : {std::pair{&kept, pair.kept.get()}, std::pair{&plain, pair.plain.get()}})
      page->Draw([&, image = image](GpGraphics* g) {
        GdipDrawImageRectRectI(g, image, 5, 5, 2 * w, 3 * h, 0, 0, w, h, UnitPixel, nullptr, nullptr, nullptr);
      });
    bool drawn = false;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        ASSERT_EQ(kept.Pixel(x, y), plain.Pixel(x, y)) << x << "," << y;
        drawn = drawn || plain.Pixel(x, y) != 0xFFFFFF;
      }
    EXPECT_TRUE(drawn);
  }
}

// An image whose kept DIB is not its size is not a picture anyone can
// draw: nothing is recorded or drawn, and nothing is read past the DIB.
TEST_F(GpKeptImageTest, AKeptDibThatIsNotTheImagesSizeDrawsNothing) {
  Pair pair = Paletted();
  pair.kept->width = 60;
  pair.kept->height = 3;
  const auto records = test::RecordsOf([&](GpGraphics* g) {
    GdipDrawImageRectRectI(g, pair.kept.get(), 0, 0, 60, 3, 0, 0, 60, 3, UnitPixel, nullptr, nullptr, nullptr);
  });
  EXPECT_TRUE(OfType(records, EMR_STRETCHDIBITS).empty());
  test::RasterPage page(60, 10);
  page.Draw([&](GpGraphics* g) {
    GdipDrawImageRectRectI(g, pair.kept.get(), 0, 0, 60, 3, 0, 0, 60, 3, UnitPixel, nullptr, nullptr, nullptr);
  });
  for (int x = 0; x < 60; ++x) EXPECT_EQ(page.Pixel(x, 1), 0xFFFFFFu);
}

}  // namespace
}  // namespace qf
