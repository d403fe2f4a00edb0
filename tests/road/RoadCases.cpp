/*
 * Turns the PDF fixture folder into parameterised cases, each file in modes 1, 2 and 3, and gives
 * each case a test name gtest accepts and a readable printout. ConvertOnTheRoad sets a fresh RTF
 * engine to the mode, loads the PDF and converts it. It stops before converting when the load
 * fails.
 */
#include "tests/road/RoadCases.h"

#include <algorithm>
#include <cctype>

namespace roadtest {

std::vector<RoadCase> RoadCases() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kPdfFolder)) {
    if (entry.path().extension() == ".pdf") names.push_back(entry.path().stem().string());
  }
  // Directory iteration order is unspecified, so sorting keeps the case order and the generated
  // test names the same between runs.
  std::sort(names.begin(), names.end());
  std::vector<RoadCase> cases;
  for (const std::string& name : names) {
    for (int mode : {1, 2, 3}) cases.push_back({name, mode});
  }
  return cases;
}

std::string RoadCaseName(const ::testing::TestParamInfo<RoadCase>& info) {
  std::string name = info.param.fixture + "_mode" + std::to_string(info.param.mode);
  // Every non-alphanumeric character becomes '_': fixture "some-file.v2" in mode 1 gives
  // "some_file_v2_mode1".
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

RoadConversion ConvertOnTheRoad(const std::filesystem::path& pdf, int mode, const std::string& output) {
  TkqPDFDocument document(nullptr);
  TkqRTFEngine engine(nullptr);
  SetUpConversionEngine(engine);
  TqfdConversionOptions options;
  options.Mode = mode;
  ApplyConversionOptions(engine, options);
  RoadConversion conversion;
  conversion.loaded = LoadConversionDocument(document, pdf.string());
  if (!conversion.loaded) return conversion;
  conversion.pages = document.PageCount();
  conversion.result = ConvertDocument(engine, document, output);
  return conversion;
}

void PrintTo(const RoadCase& road, std::ostream* out) { *out << road.fixture << " in mode " << road.mode; }

}  // namespace roadtest
