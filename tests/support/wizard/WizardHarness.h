#pragma once
// The wizard on a headless display: the main form made from its resource
// as the program makes it, message boxes and file dialogs answered from
// scripts, and small PDF files to convert.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/qfdMain.h"
#include "tests/export/RtfReader.h"
#include "tests/support/FileDialogScript.h"
#include "tests/support/TempFolder.h"
#include "tests/support/user/Headless.h"
#include "tests/support/user/MessageBoxScript.h"
#include "tests/support/wizard/RoadDocument.h"

namespace wizardtest {

// A PDF file of `pages` pages, page N showing "Page N"; `rotations` gives
// the /Rotate of each page (missing ones have none), `landscape` the pages
// (from 1) whose box is wider than high, `unreadable` the pages whose
// content names a filter nobody knows (they cannot be drawn).
std::string PagesPdf(int pages, const std::vector<int>& rotations = {}, const std::vector<int>& landscape = {},
                     const std::vector<int>& unreadable = {});

// The text a reader shows of the document written to `path`: the RTF
// splits a line's words where their spacing changes.
inline std::string DocumentText(const std::string& path) {
  return rtfreader::VisibleText(qf::testutil::ReadFile(path));
}

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Handles everything waiting through the framework's loop.
  void Pump() { qf::Application().ProcessMessages(); }
  // Chooses `pdf` in the open dialog (the proposed output name follows it).
  void ChoosePdf(const std::string& pdf);
  // Chooses `output` in the save dialog of step 2.
  void ChooseOutput(const std::string& output);
  // Next on step 3, the mode of step 4, then Start: the conversion runs to
  // its end inside the click unless a script stops it.
  void StartConversion(int mode);

  std::unique_ptr<qf::testkit::HeadlessSession> session;
  std::unique_ptr<qf::testkit::MessageBoxScript> boxes;
  std::unique_ptr<qf::testutil::FileDialogScript> dialogs;
  std::unique_ptr<qf::testutil::TempFolder> folder;
  TfmMain* form = nullptr;
};

}  // namespace wizardtest
