// The wizard driven as a user drives it, against the conversion road that
// qf-convert-bench runs: both must write the same document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/Files.h"
#include "platform/rtl/FileNames.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/road/RoadCases.h"
#include "tests/support/wizard/WizardHarness.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTPanelFill.h"

namespace wizardtest {
namespace {

namespace fs = std::filesystem;
using namespace roadtest;

// Before any choice, only the first panel is shown and navigation and saving are off. The engine
// starts with the "tmp" extension and processing after each page, and the document measures in
// millimetres.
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

// Every paper of the list and a lower image quality reach the document as
// they reach it on the road.
TEST_F(WizardTest, PaperAndQualityAsOnTheRoad) {
  const std::string pdf = (kPdfFolder / "reportlab.pdf").string();
  EXPECT_EQ(form->cbPaperSize->Text(), "A4");
  EXPECT_EQ(form->seImagesQuality->Value(), 100);
  // Each paper runs a whole conversion in mode 3. btnNewConv returns the wizard to its start for
  // the next round.
  for (int index = 0; index < form->cbPaperSize->Items().Count(); ++index) {
    const std::string paper = form->cbPaperSize->Items().Strings(index);
    const std::string output = folder->File(paper + ".doc");
    ChoosePdf(pdf);
    ChooseOutput(output);
    form->cbPaperSize->SetItemIndex(index);
    // Quality 40 + index gives each paper its own quality (index 0 gives 40), so a paper or
    // quality that goes astray changes the compared document.
    form->seImagesQuality->SetValue(40 + index);
    StartConversion(3);
    // RoadDocument converts the same PDF with the same paper and quality. The wizard's output is
    // compared with it once its creation time is masked.
    EXPECT_TRUE(MaskCreationTime(qf::testutil::ReadFile(output)) ==
                RoadDocument(pdf, 3, folder->File("road.rtf"), paper, 40 + index))
        << paper;
    form->btnNewConv->Click();
  }
  auto paperWidth = [&](const std::string& paper) {
    const std::string rtf = qf::testutil::ReadFile(folder->File(paper + ".doc"));
    const std::size_t at = rtf.find("\\paperw");
    // Thirteen characters from "\paperw" hold the control word and its width value. A missing
    // width gives an empty string.
    return at == std::string::npos ? std::string() : rtf.substr(at, 13);
  };
  EXPECT_NE(paperWidth("A4"), paperWidth("Letter"));
  EXPECT_NE(paperWidth("A4"), paperWidth("A3"));
}

// The wizard fixture taking one RoadCase per instance.
class WizardRoad : public WizardTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(WizardRoad, WritesWhatTheBenchmarkRoadWrites) {
  const std::string pdf = (kPdfFolder / (GetParam().fixture + ".pdf")).string();
  const std::string output = folder->File("wizard.doc");
  ChoosePdf(pdf);
  // Until an output is chosen, the suggested output name is the PDF's own path with ".doc"
  // appended.
  EXPECT_EQ(form->OutputFileName(), pdf + ".doc");
  ChooseOutput(output);
  StartConversion(GetParam().mode);

  ASSERT_TRUE(form->pnlDone->Visible());
  EXPECT_EQ(form->lblDoneCapt->Caption(), "CONGRATULATIONS!");
  EXPECT_EQ(form->lblDoneInfo->Caption(), "The PDF file was successfully converted and saved.");
  EXPECT_TRUE(form->btnFinish->Visible());
  EXPECT_FALSE(form->Converting);
  // The conversion must finish without asking the user anything through a message box.
  EXPECT_TRUE(boxes->Asked().empty());
  const std::string expected = RoadDocument(pdf, GetParam().mode, folder->File("road.rtf"));
  EXPECT_TRUE(MaskCreationTime(qf::testutil::ReadFile(output)) == expected) << "the wizard's document differs";
}

// One wizard run per fixture and mode, each named by RoadCaseName.
INSTANTIATE_TEST_SUITE_P(ProducerFixtures, WizardRoad, ::testing::ValuesIn(RoadCases()), RoadCaseName);

}  // namespace
}  // namespace wizardtest
