// The whole conversion road on the producer fixtures: every PDF file of
// tests/fixtures/pdf converted in each of the three modes and compared byte
// for byte with the RTF kept in tests/fixtures/rtf, so that any change of
// output shows in review. Only the creation time is masked.
//
// After a change that is meant to alter the output, write the expected
// files anew and review their diff:
//   QF_UPDATE_EXPECTED_RTF=1 build/test/tests/test_app --gtest_filter='ProducerFixtures/*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/qfdMain.h"
#include "tests/app/RoadCases.h"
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

  TkqPDFDocument document(nullptr);
  TkqRTFEngine engine(nullptr);
  SetUpConversionEngine(engine);
  TqfdConversionOptions options;
  options.Mode = road.mode;
  ApplyConversionOptions(engine, options);
  ASSERT_TRUE(LoadConversionDocument(document, (kPdfFolder / (road.fixture + ".pdf")).string()));
  const int pages = document.PageCount();
  const TqfdConversionResult result = ConvertDocument(engine, document, output);
  EXPECT_EQ(result.Pages, pages);
  EXPECT_EQ(result.FailedPages, 0);
  EXPECT_EQ(result.Failures.Text(), "");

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

}  // namespace
