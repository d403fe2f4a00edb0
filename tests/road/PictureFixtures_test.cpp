// The picture fixtures (tests/fixtures/pictures, made by public tools) on the
// whole conversion road. JPEG pages whose data states 150, 300 or 72 dpi, no
// density, or a density in Exif only: the picture keeps the page's size,
// whatever its producer wrote, in the words and data of the RTF and in
// LibreOffice. A photograph clipped to a circle beside a text column: in
// LibreOffice only the circle shows, in the positioned-frame mode and in the
// whole-page picture. The LibreOffice tests are skipped where LibreOffice or
// poppler's tools are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/qfdMain.h"
#include "tests/road/RoadCases.h"
#include "tests/support/Oracles.h"
#include "tests/support/Raster.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using qf::testutil::Quote;
using qf::testutil::Raster;
using qf::testutil::ReadPpm;

const fs::path kFolder = fs::path(QF_FIXTURES_DIR) / "pictures";

struct JpegPage {
  const char* fixture;
  double width, height;  // the page in points: the picture at the density its data states
};

const JpegPage kJpegPages[] = {
    {"jpeg-150dpi", 115.2, 153.6}, {"jpeg-300dpi", 57.6, 76.8},     {"jpeg-72dpi", 240, 320},
    {"jpeg-no-density", 180, 240}, {"jpeg-exif-only", 86.4, 115.2},
};

// Converts a fixture in `mode` into `output`.
void Convert(const std::string& fixture, int mode, const std::string& output) {
  const roadtest::RoadConversion conversion = roadtest::ConvertOnTheRoad(kFolder / (fixture + ".pdf"), mode, output);
  ASSERT_TRUE(conversion.loaded);
  EXPECT_EQ(conversion.result.Pages, 1);
  EXPECT_EQ(conversion.result.Failures.Text(), "");
}

// The first picture's words and data (raw or hexadecimal) in an RTF text.
struct Picture {
  long picw = 0, pich = 0, scalex = 0, scaley = 0;
  std::vector<std::uint8_t> data;
};

Picture FirstPicture(const std::string& rtf) {
  Picture p;
  std::smatch m;
  const std::regex words(R"(\\jpegblip\\picw(\d+)\\pich(\d+)\\picscalex(\d+)\\picscaley(\d+)\\picbmp\\picbpp4 )");
  if (!std::regex_search(rtf, m, words)) return p;
  p.picw = std::stol(m[1]), p.pich = std::stol(m[2]), p.scalex = std::stol(m[3]), p.scaley = std::stol(m[4]);
  std::size_t at = static_cast<std::size_t>(m.position(0) + m.length(0));
  if (rtf.compare(at, 4, "\\bin") == 0) {  // \binN, a space, N raw bytes
    const std::size_t space = rtf.find(' ', at);
    const std::size_t count = std::stoul(rtf.substr(at + 4, space - at - 4));
    p.data.assign(rtf.begin() + static_cast<std::ptrdiff_t>(space + 1),
                  rtf.begin() + static_cast<std::ptrdiff_t>(space + 1 + count));
    return p;
  }
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (; at + 1 < rtf.size() && rtf[at] != '}'; at += 2)
    p.data.push_back(static_cast<std::uint8_t>(digit(rtf[at]) * 16 + digit(rtf[at + 1])));
  return p;
}

// Modes 1 and 2 write the page's JPEG as it is: its words give the page's
// size, and the density its data states is the one those words assume.
TEST(PictureFixtures, JpegPagesStateTheDensityOfTheirSize) {
  qf::testutil::TempFolder folder("qf-picture-fixtures");
  for (const JpegPage& page : kJpegPages) {
    for (const int mode : {1, 2}) {
      SCOPED_TRACE(std::string(page.fixture) + " in mode " + std::to_string(mode));
      const std::string output = folder.File("out.rtf");
      Convert(page.fixture, mode, output);
      const Picture p = FirstPicture(qf::testutil::ReadFile(output));
      ASSERT_GT(p.data.size(), 20u);
      EXPECT_NEAR(p.picw * p.scalex / 100.0, page.width * 20, page.width * 20 * 0.01);
      EXPECT_NEAR(p.pich * p.scaley / 100.0, page.height * 20, page.height * 20 * 0.01);
      // The words count the picture's pixels at 96 dpi (15 twips each).
      ASSERT_EQ(std::string(p.data.begin() + 6, p.data.begin() + 11), std::string("JFIF\0", 5));
      EXPECT_EQ(p.data[13], 1);  // dots per inch
      EXPECT_EQ((p.data[14] << 8) | p.data[15], 96);
      EXPECT_EQ((p.data[16] << 8) | p.data[17], 96);
    }
  }
}

// --- In LibreOffice

// Page 1 of a PDF file rasterised by poppler at `dpi`, its top left
// `width` x `height` pixels.
Raster Rasterise(const std::string& pdf, int dpi, int width, int height, const std::string& stem) {
  int status = 0;
  qf::testutil::Output("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile -x 0 -y 0 -W " +
                           std::to_string(width) + " -H " + std::to_string(height) + " " + Quote(pdf) + " " +
                           Quote(stem),
                       status);
  return ReadPpm(stem + ".ppm");
}

// LibreOffice's PDF of each RTF file, in one run; the PDF files' names.
std::vector<std::string> ThroughLibreOffice(const qf::testutil::TempFolder& folder,
                                            const std::vector<std::string>& rtfs) {
  std::string files;
  for (const std::string& rtf : rtfs) files += " " + Quote(rtf);
  int status = 0;
  qf::testutil::Output("cd " + Quote(folder.Path()) + " && timeout 300 soffice " +
                           Quote("-env:UserInstallation=file://" + folder.File("profile")) +
                           " --headless --convert-to pdf --outdir " + Quote(folder.Path()) + files + " 2>&1",
                       status);
  std::vector<std::string> pdfs;
  for (const std::string& rtf : rtfs) pdfs.push_back(fs::path(rtf).replace_extension(".pdf").string());
  return pdfs;
}

class PictureFixturesInLibreOffice : public ::testing::Test {
 protected:
  void SetUp() override { QF_REQUIRE_COMMANDS("soffice", "pdftoppm"); }
  qf::testutil::TempFolder folder_{"qf-picture-fixtures-lo"};
};

// The picture's box on the page in LibreOffice is the source page's size
// within 1 %, in every mode.
TEST_F(PictureFixturesInLibreOffice, JpegPagesKeepTheirSize) {
  std::vector<std::string> rtfs;
  for (const JpegPage& page : kJpegPages) {
    for (const int mode : {1, 2, 3}) {
      rtfs.push_back(folder_.File(std::string(page.fixture) + ".mode" + std::to_string(mode) + ".rtf"));
      Convert(page.fixture, mode, rtfs.back());
    }
  }
  const std::vector<std::string> pdfs = ThroughLibreOffice(folder_, rtfs);
  constexpr int kDpi = 300;
  for (std::size_t i = 0; i < pdfs.size(); ++i) {
    const JpegPage& page = kJpegPages[i / 3];
    SCOPED_TRACE(fs::path(rtfs[i]).filename().string());
    ASSERT_TRUE(fs::exists(pdfs[i])) << "LibreOffice did not convert " << rtfs[i];
    const Raster raster = Rasterise(pdfs[i], kDpi, 1100, 1400, folder_.File("page" + std::to_string(i)));
    ASSERT_GT(raster.width, 0);
    int right = 0, bottom = 0;
    for (int y = 0; y < raster.height; ++y)
      for (int x = 0; x < raster.width; ++x)
        if (!raster.White(x, y)) right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    const double width = page.width / 72 * kDpi, height = page.height / 72 * kDpi;
    EXPECT_NEAR(right, width, width * 0.01);
    EXPECT_NEAR(bottom, height, height * 0.01);
  }
}

// The photograph's rectangle runs under the text column beside it; only its
// circle may show. Pixels of the rectangle left of the column and outside
// the circle (a little away from it) stay white; inside, the photograph
// shows. (The column's own pixels differ with the reader's fonts.)
TEST_F(PictureFixturesInLibreOffice, AClippedPhotographShowsOnlyItsClip) {
  const std::vector<std::string> rtfs = {folder_.File("clipped-photo.mode1.rtf"),
                                         folder_.File("clipped-photo.mode3.rtf")};
  Convert("clipped-photo", 1, rtfs[0]);
  Convert("clipped-photo", 3, rtfs[1]);
  const std::vector<std::string> pdfs = ThroughLibreOffice(folder_, rtfs);
  constexpr int kDpi = 72;  // page pixels are points
  const Raster source = Rasterise((kFolder / "clipped-photo.pdf").string(), kDpi, 595, 842, folder_.File("source"));
  ASSERT_GT(source.width, 0);
  for (std::size_t i = 0; i < pdfs.size(); ++i) {
    SCOPED_TRACE(fs::path(rtfs[i]).filename().string());
    ASSERT_TRUE(fs::exists(pdfs[i])) << "LibreOffice did not convert " << rtfs[i];
    const Raster page = Rasterise(pdfs[i], kDpi, 595, 842, folder_.File("page" + std::to_string(i)));
    ASSERT_EQ(page.width, source.width);
    // The photograph: (60, 110) to (360, 335); the circle: centre (150, 200), radius 90.
    long outside = 0, shownOutside = 0, inside = 0, shownInside = 0;
    for (int y = 110; y < 335; ++y) {
      for (int x = 60; x < 360; ++x) {
        const double distance = std::hypot(x + 0.5 - 150, y + 0.5 - 200);
        if (distance > 94 && x < 245) {
          ++outside;
          shownOutside += !page.White(x, y);
        } else if (distance < 86) {
          ++inside;
          shownInside += !page.White(x, y);
        }
      }
    }
    EXPECT_LT(shownOutside, outside / 200) << shownOutside << " of " << outside << " pixels outside the clip show";
    EXPECT_GT(shownInside, inside * 99 / 100) << shownInside << " of " << inside << " pixels inside the clip show";
  }
}

}  // namespace
