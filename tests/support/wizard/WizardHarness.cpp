/*
 * Provides the wizard fixture and a PDF builder; SetUp installs the headless session and the
 * answer scripts before the main form exists, and the helpers queue a dialog answer before
 * clicking.
 */
#include "tests/support/wizard/WizardHarness.h"

#include <algorithm>

#include "platform/kernel/Files.h"
#include "tests/support/PdfBuilder.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTRadioButton.h"

namespace wizardtest {

std::string PagesPdf(int pages, const std::vector<int>& rotations, const std::vector<int>& landscape,
                     const std::vector<int>& unreadable) {
  testpdf::PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Page i (from 0) is object 10+2i and its content stream is 11+2i; with three pages the kids are
  // 10, 12 and 14.
  for (int i = 0; i < pages; ++i) kids += std::to_string(10 + 2 * i) + " 0 R ";
  pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i) {
    // Page numbers in `landscape` and `unreadable` count from 1, while `rotations` is indexed from
    // 0.
    const bool wide = std::find(landscape.begin(), landscape.end(), i + 1) != landscape.end();
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::string(wide ? "792 612" : "612 792") +
                       "] /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(11 + 2 * i) + " 0 R";
    if (i < static_cast<int>(rotations.size())) page += " /Rotate " + std::to_string(rotations[i]);
    pdf.Object(10 + 2 * i, page + " >>");
    const bool broken = std::find(unreadable.begin(), unreadable.end(), i + 1) != unreadable.end();
    pdf.Stream(11 + 2 * i, broken ? "/Filter /NoSuchDecode" : "",
               "BT /F1 24 Tf 72 500 Td (Page " + std::to_string(i + 1) + ") Tj ET");
  }
  // /Size is one past the highest object number: three pages end at object 15, so /Size is 16.
  pdf.XRefTable("/Size " + std::to_string(10 + 2 * pages) + " /Root 1 0 R");
  return pdf.str();
}

void WizardTest::SetUp() {
  session = std::make_unique<qf::testkit::HeadlessSession>();
  boxes = std::make_unique<qf::testkit::MessageBoxScript>();
  dialogs = std::make_unique<qf::testutil::FileDialogScript>();
  folder = std::make_unique<qf::testutil::TempFolder>("qf-wizard");
  // Both scripts install their hooks before the form is created and shown.
  qf::Application().Initialize();
  form = qf::Application().CreateForm<TfmMain>();
  form->Show();
  Pump();
}

void WizardTest::TearDown() {
  // The form goes first, while the headless backend it was shown on is still installed.
  delete form;
  form = nullptr;
  dialogs.reset();
  boxes.reset();
  session.reset();
  folder.reset();
}

void WizardTest::ChoosePdf(const std::string& pdf) {
  dialogs->Choose(pdf);
  form->btnOpen->Click();
}

void WizardTest::ChooseOutput(const std::string& output) {
  dialogs->Choose(output);
  form->btnSave->Click();
}

void WizardTest::StartConversion(int mode) {
  form->btnNext->Click();
  // Mode 1 selects positional accuracy, 2 ease of editing, and any other value all-as-images.
  TZKTRadioButton* radio = mode == 1   ? form->rbPositionalAccuracy
                           : mode == 2 ? form->rbEaseOfEditing
                                       : form->rbAllAsImages;
  radio->SetChecked(true);
  form->btnNext->Click();
}

}  // namespace wizardtest
