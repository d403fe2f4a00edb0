// The wizard driven as a user drives it, against the conversion road that
// qf-convert-bench runs: both must write the same document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/Files.h"
#include "platform/rtl/FileNames.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/app/WizardHarness.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTPanelFill.h"

namespace wizardtest {
namespace {

namespace fs = std::filesystem;

// RoadCases reads this folder when the suite is instantiated, so the fixtures must be in place
// before the tests run.
const fs::path kPdfFolder = fs::path(QF_FIXTURES_DIR) / "pdf";

// The document ConvertDocument writes for `pdf` in `mode`, as the benchmark
// makes it.
std::string RoadDocument(const std::string& pdf, int mode, const std::string& output) {
  TkqPDFDocument document(nullptr);
  TkqRTFEngine engine(nullptr);
  // The engine is set up exactly as the benchmark sets it up. Only the mode differs between cases,
  // applied through the options before the document loads.
  SetUpConversionEngine(engine);
  TqfdConversionOptions options;
  options.Mode = mode;
  ApplyConversionOptions(engine, options);
  EXPECT_TRUE(LoadConversionDocument(document, pdf));
  ConvertDocument(engine, document, output);
  // The creation time is masked so that two conversions made at different moments can compare
  // equal.
  return MaskCreationTime(qf::testutil::ReadFile(output));
}

// Checks the state the wizard opens in: only the first panel is shown, no navigation is possible,
// and the engine and document carry the settings the conversion relies on.
TEST_F(WizardTest, OpensOnStepOneWithNextDisabled) {
  EXPECT_EQ(form->Caption(), "Quirefold Converter");
  EXPECT_EQ(qf::Application().Title(), "Quirefold Converter");
  EXPECT_TRUE(form->pnlInit->Visible());
  EXPECT_FALSE(form->pnlStart->Visible());
  EXPECT_FALSE(form->pnlConverting->Visible());
  EXPECT_FALSE(form->pnlDone->Visible());
  EXPECT_FALSE(form->btnNext->Enabled());
  EXPECT_FALSE(form->btnBack->Enabled());
  EXPECT_FALSE(form->btnSave->Enabled());
  EXPECT_FALSE(form->btnPause->Visible());
  EXPECT_FALSE(form->btnContinue->Visible());
  EXPECT_FALSE(form->btnFinish->Visible());
  EXPECT_EQ(form->kqRTFEngine->FileExtension, "tmp");
  EXPECT_TRUE(form->kqRTFEngine->Preferences().ProcessAfterEachPage());
  EXPECT_EQ(form->kqPDFDocument->MeasurementUnit, muMM);
}

struct RoadCase {
  std::string fixture;
  int mode;
};

// Each .pdf stem is paired with modes 1, 2 and 3, so two fixtures give six cases. The names are
// sorted because directory_iterator's order is unspecified, and sorting keeps the test order and
// names stable.
std::vector<RoadCase> RoadCases() {
  std::vector<RoadCase> cases;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kPdfFolder))
    if (entry.path().extension() == ".pdf") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    for (int mode : {1, 2, 3}) cases.push_back({name, mode});
  return cases;
}

class WizardRoad : public WizardTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(WizardRoad, WritesWhatTheBenchmarkRoadWrites) {
  const std::string pdf = (kPdfFolder / (GetParam().fixture + ".pdf")).string();
  const std::string output = folder->File("wizard.doc");
  ChoosePdf(pdf);
  // The wizard proposes the PDF's path plus ".doc" before ChooseOutput replaces it.
  EXPECT_EQ(form->OutputFileName(), pdf + ".doc");
  ChooseOutput(output);
  StartConversion(GetParam().mode);

  ASSERT_TRUE(form->pnlDone->Visible());
  EXPECT_EQ(form->lblDoneCapt->Caption(), "CONGRATULATIONS!");
  EXPECT_EQ(form->lblDoneInfo->Caption(), "The PDF file was successfully converted and saved.");
  EXPECT_TRUE(form->btnFinish->Visible());
  EXPECT_FALSE(form->Converting);
  // No message box was raised during the conversion.
  EXPECT_TRUE(boxes->Asked().empty());
  // The road writes to its own file in the same folder, so its output does not overwrite the
  // wizard's document.
  const std::string expected = RoadDocument(pdf, GetParam().mode, folder->File("road.rtf"));
  // Comparing with == inside EXPECT_TRUE keeps a failure from printing both documents in full.
  EXPECT_TRUE(MaskCreationTime(qf::testutil::ReadFile(output)) == expected) << "the wizard's document differs";
}

INSTANTIATE_TEST_SUITE_P(ProducerFixtures, WizardRoad, ::testing::ValuesIn(RoadCases()),
                         [](const ::testing::TestParamInfo<RoadCase>& info) {
                           // gtest accepts only letters, digits and underscores in test names, so
                           // every other character becomes '_'. For example, fixture "a-b" in mode
                           // 2 becomes "a_b_mode2".
                           std::string name = info.param.fixture + "_mode" + std::to_string(info.param.mode);
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace wizardtest
