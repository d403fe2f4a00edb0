// Pictures as another program shows them: a page with pictures drawn on the
// engine's canvas is written in the first mode (the pictures become picture
// frames) and in the third (the page is one metafile picture); LibreOffice
// turns the RTF into PDF, poppler rasterises it at 96 dpi, and each picture
// is looked for at its place: the edges of what was drawn, and how far its
// colours are from the pixels drawn. Skipped where LibreOffice or poppler's
// tools are not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/export/RtfTestEngine.h"
#include "tests/support/Oracles.h"
#include "tests/support/Raster.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

using qf::testutil::HaveCommand;
using qf::testutil::Quote;
using qf::testutil::Raster;
using qf::testutil::ReadPpm;
using rtftest::TestRTFEngine;

Raster FromBitmap(qf::TBitmap& bitmap) {
  Raster raster{bitmap.Width(), bitmap.Height(), {}};
  raster.rgb.reserve(static_cast<std::size_t>(raster.width) * raster.height * 3);
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      const std::uint32_t rgb = bitmap.Pixels().GetRgb(x, y);
      raster.rgb.insert(raster.rgb.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                           static_cast<std::uint8_t>(rgb)});
    }
  }
  return raster;
}

// Pictures without white in them, so that their edges stand out on the page.
std::unique_ptr<qf::TBitmap> Quadrants(int width, int height) {
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->SetPixelFormat(qf::pf24bit);
  bitmap->SetSize(width, height);
  const qf::TColor colours[4] = {qf::clRed, qf::clLime, qf::clBlue, 0x00008CFF};
  for (int q = 0; q < 4; ++q) {
    bitmap->Canvas().Brush().SetColor(colours[q]);
    const int x = q % 2 * width / 2, y = q / 2 * height / 2;
    bitmap->Canvas().FillRect(qf::Rect(x, y, x + width / 2, y + height / 2));
  }
  return bitmap;
}

std::unique_ptr<qf::TBitmap> Ramp(int width, int height) {
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->SetPixelFormat(qf::pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* line = bitmap->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      line[3 * x] = static_cast<std::uint8_t>(40 + 180 * x / width);
      line[3 * x + 1] = static_cast<std::uint8_t>(20 + 200 * y / height);
      line[3 * x + 2] = 90;
    }
  }
  return bitmap;
}

struct Placed {
  std::unique_ptr<qf::TBitmap> bitmap;
  qf::TRect rect;  // page pixels
};

std::vector<Placed> PagePictures() {
  std::vector<Placed> pictures;
  pictures.push_back({Quadrants(200, 100), qf::Rect(100, 150, 400, 300)});  // enlarged
  pictures.push_back({Ramp(120, 120), qf::Rect(450, 500, 570, 620)});       // its own size
  pictures.push_back({Quadrants(64, 32), qf::Rect(120, 800, 376, 928)});    // four times
  pictures.push_back({Ramp(300, 90), qf::Rect(500, 900, 650, 945)});        // halved
  return pictures;
}

struct Measure {
  int left, top, right, bottom;  // edges found: the first and last non-white column and row
  double meanError;              // mean absolute channel difference inside
};

// The non-white area around where a picture should be, and how close its
// inside is to the reference.
Measure MeasurePicture(const Raster& page, const Raster& reference, const qf::TRect& rect) {
  Measure m{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 0};
  const int margin = 30;
  for (int y = std::max(0, int(rect.top) - margin); y < std::min(page.height, int(rect.bottom) + margin); ++y) {
    for (int x = std::max(0, int(rect.left) - margin); x < std::min(page.width, int(rect.right) + margin); ++x) {
      const std::uint32_t c = page.At(x, y);
      const int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (r > 235 && g > 235 && b > 235) continue;
      m.left = std::min(m.left, x);
      m.top = std::min(m.top, y);
      m.right = std::max(m.right, x + 1);
      m.bottom = std::max(m.bottom, y + 1);
    }
  }
  // Inside, away from the edges where resampling differs.
  double sum = 0;
  long count = 0;
  for (int y = rect.top + 3; y < rect.bottom - 3; ++y) {
    for (int x = rect.left + 3; x < rect.right - 3; ++x) {
      const std::uint32_t a = page.At(x, y), b = reference.At(x, y);
      for (int shift : {0, 8, 16}) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
      count += 3;
    }
  }
  m.meanError = count ? sum / count : 255;
  return m;
}

struct ModeCase {
  const char* name;
  bool wholePage;
  TkqOutputImageFormat format;
  double tolerance;  // mean channel difference allowed
  bool binary = false;
};

class PicturesInLibreOffice : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override { QF_REQUIRE_COMMANDS("soffice", "pdftoppm"); }
  qf::testutil::TempFolder folder_{"qf-rtf-lo-pictures"};
};

TEST_P(PicturesInLibreOffice, PicturesAtTheirPlaceAndSize) {
  const ModeCase c = GetParam();
  std::vector<Placed> pictures = PagePictures();

  TestRTFEngine engine;
  engine.WritePictures = true;
  engine.SetFileName(folder_.File("doc.rtf"));
  engine.Page().SetLeftMargin(0);
  engine.Page().SetTopMargin(0);
  engine.Page().SetRightMargin(0);
  engine.Page().SetBottomMargin(0);
  engine.Page().SetHeaderHeight(0);
  engine.Page().SetFooterHeight(0);
  engine.ImageSettings().SetSourceDPI(96);
  engine.ImageSettings().SetOutputImageFormat(c.format);
  engine.ImageSettings().SetJPEGQuality(100);
  engine.Preferences().MetafileAsImage = c.wholePage;
  engine.Preferences().GraphicDataInBinary = c.binary;
  engine.BeginDoc();
  for (Placed& p : pictures) engine.Canvas()->StretchDraw(p.rect, p.bitmap.get());
  engine.EndDoc();

  // What was drawn, on a white page of the same size.
  qf::TBitmap referencePage;
  referencePage.SetPixelFormat(qf::pf24bit);
  referencePage.SetSize(794, 1123);
  for (Placed& p : pictures) referencePage.Canvas().StretchDraw(p.rect, p.bitmap.get());
  const Raster reference = FromBitmap(referencePage);

  const std::string rtf = folder_.File("doc.rtf");
  int status = 0;
  qf::testutil::Output("cd " + Quote(folder_.Path()) + " && timeout 180 soffice " +
                           Quote("-env:UserInstallation=file://" + folder_.File("profile")) +
                           " --headless --convert-to pdf --outdir " + Quote(folder_.Path()) + " " + Quote(rtf) +
                           " 2>&1",
                       status);
  const std::string pdf = folder_.File("doc.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << "LibreOffice did not convert " << rtf;
  qf::testutil::Output("pdftoppm -r 96 -f 1 -l 1 " + Quote(pdf) + " " + Quote(folder_.File("page")), status);
  std::string ppm;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    if (entry.path().extension() == ".ppm") ppm = entry.path().string();
  }
  ASSERT_FALSE(ppm.empty());
  const Raster page = ReadPpm(ppm);
  ASSERT_NEAR(page.width, 794, 1);
  ASSERT_NEAR(page.height, 1123, 1);

  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const qf::TRect& r = pictures[i].rect;
    const Measure m = MeasurePicture(page, reference, r);
    std::printf("[ %s ] picture %zu at (%ld, %ld)-(%ld, %ld): found (%d, %d)-(%d, %d), mean channel error %.2f\n",
                c.name, i + 1, static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                static_cast<long>(r.bottom), m.left, m.top, m.right, m.bottom, m.meanError);
    SCOPED_TRACE("picture " + std::to_string(i + 1));
    EXPECT_NEAR(m.left, r.left, 2);
    EXPECT_NEAR(m.top, r.top, 2);
    EXPECT_NEAR(m.right, r.right, 2);
    EXPECT_NEAR(m.bottom, r.bottom, 2);
    EXPECT_LT(m.meanError, c.tolerance);
  }
}

const ModeCase kModes[] = {
    {"mode 1, JPEG", false, ifJPEG, 6},
    {"mode 1, PNG", false, ifPNG, 3},
    {"mode 1, PNG as binary data", false, ifPNG, 3, true},
    {"mode 1, bitmaps in metafiles", false, ifBMP, 3},
    {"mode 3", true, ifJPEG, 3},
};

INSTANTIATE_TEST_SUITE_P(Modes, PicturesInLibreOffice, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& testInfo) {
                           return std::string(testInfo.param.wholePage         ? "WholePage"
                                              : testInfo.param.format == ifPNG ? "FramesPng"
                                              : testInfo.param.format == ifBMP ? "FramesWmf"
                                                                               : "FramesJpeg") +
                                  (testInfo.param.binary ? "Binary" : "");
                         });

}  // namespace
