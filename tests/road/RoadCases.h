#pragma once
// The producer fixtures as cases of the conversion road: every PDF file of
// tests/fixtures/pdf in each of the three modes, shared by the road run
// straight and the road run through the wizard, so both cover the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/qfdMain.h"
#include "tests/support/wizard/RoadDocument.h"

namespace roadtest {

const std::filesystem::path kPdfFolder = std::filesystem::path(QF_FIXTURES_DIR) / "pdf";

struct RoadCase {
  std::string fixture;  // the file's name in kPdfFolder, without ".pdf"
  int mode;
};

// Every fixture in every mode, fixtures in name order.
std::vector<RoadCase> RoadCases();

// The case's test name: its fixture and mode, with anything gtest refuses
// in a name made '_'.
std::string RoadCaseName(const ::testing::TestParamInfo<RoadCase>& info);

void PrintTo(const RoadCase& road, std::ostream* out);

// A PDF file converted in a mode into an RTF file, straight as the wizard
// does it. `loaded` is false, and nothing written, when the file does not
// load; `pages` is the number of pages it has.
struct RoadConversion {
  bool loaded = false;
  int pages = 0;
  TqfdConversionResult result;
};
RoadConversion ConvertOnTheRoad(const std::filesystem::path& pdf, int mode, const std::string& output);

// The creation time of a document masked (the wizard tests mask it too).
using wizardtest::MaskCreationTime;

}  // namespace roadtest
