// A page drawn through the graphics onto a metafile and played back onto a
// raster DC looks like the same page drawn onto a raster DC directly; and
// the metafile is one other readers take.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/GdiplusTestSupport.h"
#include "tests/support/Oracles.h"

namespace qf {
namespace {

constexpr int kPage = 320;

class GpPlaybackTest : public test::GdiplusSession {};

// A page as the renderer draws: points, antialiased, half-pixel offset, the
// page flipped as PDF pages are.
void DrawPage(GpGraphics* g) {
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
  GdipSetPageUnit(g, UnitPoint);
  GdipTranslateWorldTransform(g, 0, 240, MatrixOrderPrepend);  // 240 pt = 320 px

  // A filled curve under a rotation.
  GraphicsState state = 0;
  GdipSaveGraphics(g, &state);
  GdipTranslateWorldTransform(g, 60, -180, MatrixOrderPrepend);
  GdipRotateWorldTransform(g, -20, MatrixOrderPrepend);
  auto blob = test::NewPath(FillModeWinding);
  GdipAddPathBezier(blob.get(), 0, 0, 0, -40, 60, -40, 60, 0);
  GdipAddPathLine(blob.get(), 60, 0, 0, 0);
  GdipClosePathFigure(blob.get());
  auto red = test::NewBrush(0xFFD02020);
  GdipFillPath(g, red.get(), blob.get());
  GdipRestoreGraphics(g, state);

  // A wide dashed stroke and a wide solid frame.
  auto pen = test::NewPen(0xFF2040C0, 3);
  REAL dashes[] = {4, 2};
  GdipSetPenDashArray(pen.get(), dashes, 2);
  GdipDrawLine(g, pen.get(), 20, -20, 220, -60);
  auto frame = test::NewPen(0xFF208020, 3);
  GdipDrawRectangle(g, frame.get(), 150, -230, 70, 50);

  // Clip, then fill, inside nested states.
  GdipSaveGraphics(g, &state);
  GdipSetClipRect(g, 30, -120, 60, 45, CombineModeIntersect);
  GraphicsState inner = 0;
  GdipSaveGraphics(g, &inner);
  auto diamond = test::NewPath();
  GpPointF corner[] = {{60, -140}, {100, -100}, {60, -60}, {20, -100}};
  GdipAddPathLine2(diamond.get(), corner, 4);
  GdipSetClipPath(g, diamond.get(), CombineModeIntersect);
  auto orange = test::NewBrush(0xFFF08000);
  GdipFillRectangle(g, orange.get(), 0, -200, 200, 200);
  GdipRestoreGraphics(g, inner);
  auto gray = test::NewBrush(0xFF606060);
  GdipFillRectangle(g, gray.get(), 0, -80, 200, 10);
  GdipRestoreGraphics(g, state);

  // Text under a scale and a rotation.
  GdipSaveGraphics(g, &state);
  GdipTranslateWorldTransform(g, 120, -130, MatrixOrderPrepend);
  GdipRotateWorldTransform(g, -15, MatrixOrderPrepend);
  GdipScaleWorldTransform(g, 1.5f, 1.5f, MatrixOrderPrepend);
  auto font = test::NewFont(u"Arial", 12);
  GpStringFormat* typographic = nullptr;
  GdipStringFormatGetGenericTypographic(&typographic);
  GdipSetTextRenderingHint(g, TextRenderingHintAntiAlias);
  auto ink = test::NewBrush(0xFF000000);
  GpRectF at{0, 0, 0, 0};
  GdipDrawString(g, u"Quirefold", -1, font.get(), &at, typographic, ink.get());
  GdipRestoreGraphics(g, state);

  // An image under a transform (flipped, one picture pixel to a device pixel).
  auto image = test::LoadImage(
      test::BmpFile(96, 72, [](int x, int y) { return (x / 24 + y / 24) % 2 ? 0x3060F0u : 0xF0C030u; }));
  GdipSaveGraphics(g, &state);
  GdipTranslateWorldTransform(g, 30, -231, MatrixOrderPrepend);
  GdipScaleWorldTransform(g, 1, -1, MatrixOrderPrepend);  // an image drawn into the flipped unit square
  GdipDrawImageRectRectI(g, image.get(), 0, -54, 72, 54, 0, 0, 96, 72, UnitPixel, nullptr, nullptr, nullptr);
  GdipRestoreGraphics(g, state);
  // The same picture turned, smaller.
  GdipSaveGraphics(g, &state);
  GdipTranslateWorldTransform(g, 170, -110, MatrixOrderPrepend);
  GdipRotateWorldTransform(g, 25, MatrixOrderPrepend);
  GdipDrawImageRectRectI(g, image.get(), 0, 0, 48, 36, 0, 0, 96, 72, UnitPixel, nullptr, nullptr, nullptr);
  GdipRestoreGraphics(g, state);
}

struct Difference {
  double meanChannel = 0;  // mean over all pixels of the largest channel difference
  double farShare = 0;     // share of pixels differing by more than a quarter of the range
};

// The page smoothed over 3 x 3 pixels, channel by channel.
std::vector<double> Smoothed(const test::RasterPage& page) {
  const int w = page.Width(), h = page.Height();
  std::vector<double> out(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            sum += (page.Pixel(xx, yy) >> (8 * c)) & 0xFF;
            ++n;
          }
        out[(static_cast<std::size_t>(y) * w + x) * 3 + c] = sum / n;
      }
  return out;
}

// How far each pixel of one page is from the nearest match on the other:
// both pages smoothed (edges one side antialiases and the other does not
// differ little then), and a pixel may find its match one pixel away (an
// edge of a line that the device can place only on whole pixels). A shape
// that is missing or misplaced still differs fully.
Difference Compare(const test::RasterPage& a, const test::RasterPage& b) {
  const int w = a.Width(), h = a.Height();
  const std::vector<double> sa = Smoothed(a), sb = Smoothed(b);
  const auto distance = [&](const std::vector<double>& from, const std::vector<double>& to, int x, int y) {
    double best = 1e9;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int xx = x + dx, yy = y + dy;
        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
        double d = 0;
        for (int c = 0; c < 3; ++c)
          d = std::max(d, std::fabs(from[(static_cast<std::size_t>(y) * w + x) * 3 + c] -
                                    to[(static_cast<std::size_t>(yy) * w + xx) * 3 + c]));
        best = std::min(best, d);
      }
    return best;
  };
  double sum = 0;
  long far = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double d = std::max(distance(sa, sb, x, y), distance(sb, sa, x, y));
      sum += d;
      if (d > 48) ++far;
    }
  const double n = static_cast<double>(w) * h;
  return {sum / n, far / n};
}

long NonWhite(const test::RasterPage& page) {
  long count = 0;
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x) count += page.Pixel(x, y) != 0xFFFFFF;
  return count;
}

TEST_F(GpPlaybackTest, APlayedBackPageMatchesTheSamePageDrawnDirectly) {
  test::RasterPage direct(kPage, kPage), played(kPage, kPage);
  direct.Draw(DrawPage);
  HENHMETAFILE emf = test::RecordPage(kPage, kPage, DrawPage);
  RECT rect{0, 0, kPage, kPage};
  ASSERT_TRUE(PlayEnhMetaFile(played.Dc(), emf, &rect));
  DeleteEnhMetaFile(emf);
  ASSERT_GT(NonWhite(direct), kPage * kPage / 10);
  const Difference d = Compare(direct, played);
  // Antialiased edges against aliased ones, glyphs at whole against exact
  // positions: small differences along edges, nothing more.
  EXPECT_LT(d.meanChannel, 1.0);
  EXPECT_LT(d.farShare, 0.0005);

  // The measure sees a missing shape.
  test::RasterPage missing(kPage, kPage);
  missing.Draw([](GpGraphics* g) {
    DrawPage(g);
    auto brush = test::NewBrush(0xFF000000);
    GdipFillRectangle(g, brush.get(), 180, -40, 20, 20);
  });
  EXPECT_GT(Compare(direct, missing).farShare, 0.003);
}

TEST_F(GpPlaybackTest, RasterDrawingAntialiasesOnlyWhenTheSmoothingModeSaysSo) {
  for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
    test::RasterPage page(40, 40);
    page.Draw([mode](GpGraphics* g) {
      GdipSetSmoothingMode(g, mode);
      GdipRotateWorldTransform(g, 30, MatrixOrderPrepend);
      auto brush = test::NewBrush(0xFF000000);
      GdipFillRectangle(g, brush.get(), 10, 0, 20, 20);
    });
    int partial = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const std::uint32_t p = page.Pixel(x, y) & 0xFF;
        partial += p != 0 && p != 0xFF;
      }
    if (mode == SmoothingModeNone)
      EXPECT_EQ(partial, 0);
    else
      EXPECT_GT(partial, 10);
  }
}

TEST_F(GpPlaybackTest, RasterClipKeepsDrawingInsideTheClip) {
  test::RasterPage page(60, 60);
  page.Draw([](GpGraphics* g) {
    GdipSetClipRect(g, 10, 10, 20, 20, CombineModeReplace);
    auto brush = test::NewBrush(0xFF000000);
    GdipFillRectangle(g, brush.get(), 0, 0, 60, 60);
    GdipResetClip(g);
    GdipFillRectangle(g, brush.get(), 40, 40, 10, 10);
  });
  EXPECT_EQ(page.Pixel(15, 15), 0u);
  EXPECT_EQ(page.Pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(page.Pixel(35, 15), 0xFFFFFFu);
  EXPECT_EQ(page.Pixel(45, 45), 0u);
}

TEST_F(GpPlaybackTest, RasterColoursKeepTheirAlpha) {
  test::RasterPage page(20, 20);
  page.Draw([](GpGraphics* g) {
    auto brush = test::NewBrush(0x80FF0000);
    GdipFillRectangle(g, brush.get(), 0, 0, 20, 20);
  });
  const std::uint32_t p = page.Pixel(10, 10);
  EXPECT_EQ(p >> 16, 0xFFu);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 127, 2);
}

TEST_F(GpPlaybackTest, AnIndependentReaderTakesTheRecordedPage) {
  QF_REQUIRE_COMMANDS("emf2svg-conv");
  HENHMETAFILE emf = test::RecordPage(kPage, kPage, DrawPage);
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  DeleteEnhMetaFile(emf);
  std::string base = testing::TempDir() + "qf_gdiplus_page_" + std::to_string(::getpid());
  {
    std::ofstream out(base + ".emf", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string command = "emf2svg-conv -i " + base + ".emf -o " + base + ".svg > " + base + ".log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(base + ".svg");
  std::stringstream svg;
  svg << in.rdbuf();
  const std::string text = svg.str();
  EXPECT_NE(text.find("Quirefold"), std::string::npos);
  EXPECT_NE(text.find("<image"), std::string::npos);
  EXPECT_NE(text.find("<path"), std::string::npos);
  std::remove((base + ".emf").c_str());
  std::remove((base + ".svg").c_str());
  std::remove((base + ".log").c_str());
}

}  // namespace
}  // namespace qf
