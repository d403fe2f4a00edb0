// Stamps on files of other producers (pdfTeX, Ghostscript, and a scanned
// page as libtiff's tiff2pdf writes it: one CCITT picture over the whole
// page). At each side and the centre, turned 0, 45 and 90 degrees, a stamp
// of two lines lies wholly inside the page as MuPDF reads its characters and
// reaches the side asked for; formatted text stamped on the scan shows over
// it, where pdftoppm finds its ink. Every stamped file passes qpdf --check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pdf/kqExPDFDoc.h"
#include "pdf/kqWatermark.h"
#include "tests/pdf/StampOracle.h"
#include "tests/support/PdfText.h"
#include "tests/support/Shell.h"

namespace {

using namespace stamporacle;
using qf::testutil::PdfChar;
using qf::testutil::PdfPageChars;

const char* const kProducers[] = {"pdftex", "ghostscript", "scan"};

std::string Fixture(const std::string& name) { return std::string(QF_FIXTURES_DIR) + "/pdf/" + name + ".pdf"; }

// The two lines of the stamp at horizontal side h and vertical side v; the
// second is the wider.
std::string FirstLine(int h, int v) { return "Mark" + std::to_string(h) + std::to_string(v); }
std::string SecondLine(int h, int v) { return "Second" + std::to_string(h) + std::to_string(v) + "line"; }

// The box around every corner of the characters of `word` where a line of
// the page spells it; empty (left > right) when none does.
struct Extent {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  bool Empty() const { return left > right; }
};

void Add(Extent& extent, const PdfPageChars& page, const std::string& word) {
  for (const std::vector<PdfChar>& line : page.lines) {
    for (std::size_t start = 0; start + word.size() <= line.size(); ++start) {
      bool spelt = true;
      for (std::size_t k = 0; k < word.size() && spelt; ++k) spelt = line[start + k].text == word.substr(k, 1);
      if (!spelt) continue;
      for (std::size_t k = 0; k < word.size(); ++k) {
        const auto& q = line[start + k].quad;
        for (int corner = 0; corner < 4; ++corner) {
          extent.left = std::min(extent.left, q[corner * 2]);
          extent.right = std::max(extent.right, q[corner * 2]);
          extent.top = std::min(extent.top, q[corner * 2 + 1]);
          extent.bottom = std::max(extent.bottom, q[corner * 2 + 1]);
        }
      }
    }
  }
}

class StampPlacementOracle : public StampOracle {
 protected:
  void SetUp() override {
    StampOracle::SetUp();
    QF_REQUIRE_COMMANDS("mutool");
  }
};

TEST_F(StampPlacementOracle, EverySideAndAngleLiesInsideThePage) {
  for (const char* producer : kProducers) {
    for (const int angle : {0, 45, 90}) {
      SCOPED_TRACE(std::string(producer) + " turned " + std::to_string(angle));
      TkqExPDFDocument doc(nullptr);
      ASSERT_TRUE(doc.LoadFromFile(Fixture(producer)));
      for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
          TkqTextWatermarkTemplate stamp;
          stamp.SetFont(Face("Liberation Sans", 18));
          stamp.Text = qf::Utf8ToWide(FirstLine(h, v) + "\n" + SecondLine(h, v));
          stamp.HorizontalPosition = static_cast<std::uint8_t>(h);
          stamp.VerticalPosition = static_cast<std::uint8_t>(v);
          stamp.Angle = angle;
          stamp.Overlay = true;
          doc.ApplyWatermark(stamp, "");
        }
      }
      const std::string path = WriteChecked(doc, std::string(producer) + "-" + std::to_string(angle) + ".pdf");
      const std::vector<PdfPageChars> pages = qf::testutil::ReadPdfChars(path);
      ASSERT_EQ(static_cast<int>(pages.size()), doc.PageCount());
      for (std::size_t p = 0; p < pages.size(); ++p) {
        const PdfPageChars& page = pages[p];
        for (int h = 0; h < 3; ++h) {
          for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE("page " + std::to_string(p + 1) + ", sides " + std::to_string(h) + std::to_string(v));
            Extent e;
            Add(e, page, FirstLine(h, v));
            Add(e, page, SecondLine(h, v));
            ASSERT_FALSE(e.Empty()) << "the stamp is not on the page";
            // Wholly inside (a hundredth of a point for the readers'
            // rounding), and at the side asked for.
            EXPECT_GE(e.left, -0.01);
            EXPECT_GE(e.top, -0.01);
            EXPECT_LE(e.right, page.width + 0.01);
            EXPECT_LE(e.bottom, page.height + 0.01);
            const double across[] = {e.left, (e.left + e.right) / 2, e.right};
            const double down[] = {e.top, (e.top + e.bottom) / 2, e.bottom};
            EXPECT_NEAR(across[h], h * page.width / 2, 1.0);
            EXPECT_NEAR(down[v], v * page.height / 2, 1.0);
          }
        }
      }
    }
  }
}

// A picture of part of a page at 72 dots per inch (one dot a point), grey.
std::vector<unsigned char> Grey(const std::string& pdf, int page, int x, int y, int width, int height,
                                const std::string& stem) {
  qf::testutil::Run("pdftoppm -f " + std::to_string(page) + " -l " + std::to_string(page) +
                    " -r 72 -gray -singlefile -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W " +
                    std::to_string(width) + " -H " + std::to_string(height) + " " + Quote(pdf) + " " + Quote(stem));
  const std::string data = qf::testutil::ReadFile(stem + ".pgm");
  // "P5\n<width> <height>\n255\n", then a byte a dot.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (data.size() < count) return {};
  return std::vector<unsigned char>(data.end() - static_cast<std::ptrdiff_t>(count), data.end());
}

double DarkShare(const std::vector<unsigned char>& dots) {
  if (dots.empty()) return -1;
  return static_cast<double>(std::count_if(dots.begin(), dots.end(), [](unsigned char d) { return d < 160; })) /
         static_cast<double>(dots.size());
}

TEST_F(StampPlacementOracle, FormattedTextShowsOverAScan) {
  QF_REQUIRE_COMMANDS("pdftoppm");
  TkqExPDFDocument doc(nullptr);
  ASSERT_TRUE(doc.LoadFromFile(Fixture("scan")));
  doc.MeasurementUnit = muPoints;
  // In the blank lower part of the scanned page, 600 points from the top.
  doc.InsertFormattedText(u"<FONT SIZE=\"28\" COLOR=\"navy\"><B>Approved</B></FONT> copy", "1", 72, 600);
  const std::string path = WriteChecked(doc, "scan-stamped.pdf");

  const std::vector<qf::testutil::PdfPageWords> pages = qf::testutil::ReadPdfWords(path);
  ASSERT_EQ(pages.size(), 1u);
  for (const char* text : {"Approved", "copy"}) {
    SCOPED_TRACE(text);
    const qf::testutil::PdfWord* word = pages[0].Find(text);
    ASSERT_NE(word, nullptr);
    const int x = static_cast<int>(word->xMin), y = static_cast<int>(word->yMin);
    const int width = static_cast<int>(word->xMax - word->xMin), height = static_cast<int>(word->yMax - word->yMin);
    // The scan is blank there; stamped, the text's ink shows.
    const double before = DarkShare(Grey(Fixture("scan"), 1, x, y, width, height, folder_.File("before")));
    const double after = DarkShare(Grey(path, 1, x, y, width, height, folder_.File("after")));
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 0.1) << "the text does not show over the scan";
  }
}

}  // namespace
