// The whole conversion road on the producer fixtures: every PDF file of
// tests/fixtures/pdf converted in each of the three modes and compared byte
// for byte with the RTF kept in tests/fixtures/rtf, so that any change of
// output shows in review. Only the creation time is masked.
//
// After a change that is meant to alter the output, write the expected
// files anew and review their diff:
//   QF_UPDATE_EXPECTED_RTF=1 build/test/tests/test_road --gtest_filter='ProducerFixtures/*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/qfdMain.h"
#include "tests/road/RoadCases.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace roadtest;

const fs::path kExpectedFolder = fs::path(QF_FIXTURES_DIR) / "rtf";

// Where two texts first differ, with a little of each around it.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const std::size_t at = static_cast<std::size_t>(mismatch.first - expected.begin());
  const std::size_t from = at > 60 ? at - 60 : 0;
  return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
         ", first difference at byte " + std::to_string(at) + "\nexpected: " + expected.substr(from, 160) +
         "\nactual:   " + actual.substr(from, 160);
}

class ConversionRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(ConversionRoad, WritesTheExpectedDocument) {
  const RoadCase& road = GetParam();
  qf::testutil::TempFolder folder("qf-road");
  const std::string output = folder.File("out.rtf");

  const RoadConversion conversion = ConvertOnTheRoad(kPdfFolder / (road.fixture + ".pdf"), road.mode, output);
  ASSERT_TRUE(conversion.loaded);
  EXPECT_EQ(conversion.result.Pages, conversion.pages);
  EXPECT_EQ(conversion.result.FailedPages, 0);
  EXPECT_EQ(conversion.result.Failures.Text(), "");

  const std::string actual = MaskCreationTime(qf::testutil::ReadFile(output));
  const fs::path expectedFile = kExpectedFolder / (road.fixture + ".mode" + std::to_string(road.mode) + ".rtf");
  if (std::getenv("QF_UPDATE_EXPECTED_RTF") != nullptr) {
    fs::create_directories(kExpectedFolder);
    std::ofstream(expectedFile, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile << " is missing; QF_UPDATE_EXPECTED_RTF=1 writes it";
  const std::string expected = qf::testutil::ReadFile(expectedFile.string());
  EXPECT_TRUE(expected == actual) << expectedFile.filename() << ": " << FirstDifference(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(ProducerFixtures, ConversionRoad, ::testing::ValuesIn(RoadCases()), RoadCaseName);

// The control words that open the innermost group holding `word` as the end
// of its text ("\\plain", "\\f0", "\\i", ...); empty when the word is not
// there.
std::set<std::string> ControlWordsBefore(const std::string& rtf, const std::string& word) {
  const std::size_t at = rtf.find(" " + word + "}");
  if (at == std::string::npos) return {};
  const std::size_t open = rtf.rfind('{', at);
  std::set<std::string> words;
  for (std::size_t i = open + 1; i < at; ++i) {
    if (rtf[i] != '\\') continue;
    std::size_t end = i + 1;
    while (end < at && std::isalpha(static_cast<unsigned char>(rtf[end]))) ++end;
    words.insert(rtf.substr(i, end - i));
  }
  return words;
}

// TeX writes emphasis in faces whose names say neither "Bold" nor "Italic"
// (CMBX10, CMTI10): the words still come out bold and italic in both modes
// that write text (mode 3 keeps the page as a picture).
TEST(ConversionRoadStyle, TeXsBoldAndItalicWordsKeepTheirStyle) {
  for (int mode = 1; mode <= 2; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    qf::testutil::TempFolder folder("qf-road");
    ASSERT_TRUE(ConvertOnTheRoad(kPdfFolder / "pdftex.pdf", mode, folder.File("out.rtf")).loaded);
    const std::string rtf = qf::testutil::ReadFile(folder.File("out.rtf"));
    const struct {
      const char* word;
      bool bold, italic;
    } cases[] = {{"bold", true, false}, {"italic", false, true}, {"typewriter", false, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.word);
      const std::set<std::string> words = ControlWordsBefore(rtf, c.word);
      ASSERT_FALSE(words.empty());
      EXPECT_EQ(words.count("\\b"), c.bold ? 1u : 0u);
      EXPECT_EQ(words.count("\\i"), c.italic ? 1u : 0u);
    }
  }
}

// A file that cannot be read stops the road before the engine opens a
// document, and leaves no output behind.
TEST(ConversionRoadLoad, RefusesWhatIsNotAPdfFile) {
  qf::testutil::TempFolder folder("qf-road");
  TkqPDFDocument document(nullptr);
  std::vector<std::string> warnings;
  document.OnWarning = [&](TkqCustomPDFDocument*, const std::string& warning) { warnings.push_back(warning); };
  EXPECT_FALSE(LoadConversionDocument(document, folder.Write("not.pdf", "plain text, no PDF header")));
  EXPECT_FALSE(LoadConversionDocument(document, folder.File("missing.pdf")));
  EXPECT_FALSE(warnings.empty());
}

// What a page loses is told with its place in the whole document (each
// page is drawn as page 1 of what is left), and with the object it comes
// from; the road goes on with the next page.
TEST(ConversionRoadFailures, WhatAPageLosesIsToldWithItsPage) {
  const std::string damaged = "\x78\x9C damaged";
  testpdf::PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] ";
  pdf.Object(3, page + "/Contents 6 0 R >>");
  pdf.Object(4, page + "/Contents 6 0 R /Resources << /XObject << /Im0 7 0 R >> >> >>");
  pdf.Object(5, page + "/Contents 8 0 R >>");
  pdf.Stream(6, "", "0 0 10 10 re f /Im0 Do");
  pdf.Stream(7,
             "/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray "
             "/Filter /FlateDecode",
             damaged);
  pdf.Stream(8, "/Filter /FlateDecode", damaged);
  pdf.XRefTable("/Size 9 /Root 1 0 R");
  qf::testutil::TempFolder folder("qf-road");
  TkqPDFDocument document(nullptr);
  TkqRTFEngine engine(nullptr);
  SetUpConversionEngine(engine);
  ApplyConversionOptions(engine, TqfdConversionOptions{});
  std::vector<std::string> warnings;
  document.OnWarning = [&](TkqCustomPDFDocument*, const std::string& warning) { warnings.push_back(warning); };
  ASSERT_TRUE(LoadConversionDocument(document, folder.Write("lossy.pdf", pdf.str())));
  const TqfdConversionResult result = ConvertDocument(engine, document, folder.File("out.rtf"));
  EXPECT_EQ(result.Pages, 3);
  EXPECT_EQ(result.FailedPages, 1);
  EXPECT_EQ(result.Failures.Text(), "1 image");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].rfind("Page 2: Image object 7: ", 0), 0u) << warnings[0];
  EXPECT_EQ(warnings[1].rfind("Page 3: Page content object 8: ", 0), 0u) << warnings[1];
}

}  // namespace
