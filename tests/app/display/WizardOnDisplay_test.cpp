// The program itself on a virtual X display, driven with xdotool as a user
// drives it: GTK's file chooser, the wizard's buttons and, when the chosen
// folder has gone, the new-name dialog. LibreOffice reads what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>

#include "tests/app/display/ProgramOnDisplay.h"
#include "tests/support/Oracles.h"
#include "tests/support/Shell.h"
#include "tests/support/user/VirtualDisplay.h"
#include "tests/support/wizard/WizardHarness.h"

namespace wizardtest {
namespace {

namespace fs = std::filesystem;
using qf::testutil::Output;
using qf::testutil::Quote;

// The words of a text, lower case, counted.
std::map<std::string, int> Words(const std::string& text) {
  std::map<std::string, int> words;
  std::string word;
  for (char c : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      ++words[word];
      word.clear();
    }
  }
  return words;
}

double WordF1(const std::map<std::string, int>& expected, const std::map<std::string, int>& actual) {
  int common = 0, e = 0, a = 0;
  for (const auto& [word, count] : expected) {
    e += count;
    auto it = actual.find(word);
    if (it != actual.end()) common += std::min(count, it->second);
  }
  for (const auto& [word, count] : actual) a += count;
  if (e == 0 || a == 0) return 0;
  const double precision = static_cast<double>(common) / a, recall = static_cast<double>(common) / e;
  return precision + recall == 0 ? 0 : 2 * precision * recall / (precision + recall);
}

class WizardOnDisplay : public ProgramOnDisplayTest {
 protected:
  // A file long enough that a conversion of it is still running seconds
  // after it started.
  std::string LongPdf() const { return folder->Write("long.pdf", PagesPdf(30000)); }
  // Chooses `pdf`, Next, Start.
  static void StartConverting(const std::string& window, const std::string& pdf) {
    ClickAt(window, kOpenX, kOpenY);
    TypeIntoChooser(pdf);
    ClickAt(window, kNextX, kNextY);
    ClickAt(window, kNextX, kNextY, 0);
  }
};

TEST_F(WizardOnDisplay, ConvertsAFileChosenInTheFileChooserReadByLibreOffice) {
  QF_REQUIRE_COMMANDS("pdftotext");
  const std::string pdf = folder->Write("twelve.pdf", PagesPdf(12));
  RunningProgram program;
  const std::string window = WaitForWindow("Quirefold Converter");
  ASSERT_FALSE(window.empty()) << "the wizard did not open";
  Sleep(1000);
  ClickAt(window, kOpenX, kOpenY);
  TypeIntoChooser(pdf);
  ClickAt(window, kNextX, kNextY);  // Next: the proposed name is kept
  ClickAt(window, kNextX, kNextY);  // Start in mode 1
  const std::string output = pdf + ".doc";
  ASSERT_TRUE(WaitForFile(output, 60000)) << "no document written";
  Sleep(1000);
  ClickAt(window, kNextX, kNextY);  // Finish, in Next's place
  EXPECT_EQ(program.WaitForExit(10000), 0) << "Finish ends the program";

  int status = 0;
  const std::string expected = Output("pdftotext " + Quote(pdf) + " -", status);
  ASSERT_EQ(status, 0);
  // LibreOffice lays the document out again as PDF (its plain-text export
  // leaves positioned frames out); its words are then read like the input's.
  QF_REQUIRE_COMMANDS("soffice");
  const std::string laidOut = folder->File("office");
  ASSERT_EQ(qf::testutil::Run("soffice " + Quote("-env:UserInstallation=file://" + folder->File("profile")) +
                              " --headless --convert-to pdf --outdir " + Quote(laidOut) + " " + Quote(output) +
                              " >/dev/null 2>&1"),
            0);
  const std::string text = Output("pdftotext " + Quote(laidOut + "/twelve.pdf.pdf") + " -", status);
  ASSERT_EQ(status, 0) << "LibreOffice did not open the document";
  EXPECT_GE(WordF1(Words(expected), Words(text)), 0.95) << text;
}

TEST_F(WizardOnDisplay, AFailingCopyAsksForANewName) {
  const std::string pdf = folder->Write("one.pdf", PagesPdf(1));
  const std::string gone = folder->File("gone");
  fs::create_directories(gone);
  const std::string renamed = folder->File("renamed.doc");
  RunningProgram program;
  const std::string window = WaitForWindow("Quirefold Converter");
  ASSERT_FALSE(window.empty()) << "the wizard did not open";
  Sleep(1000);
  ClickAt(window, kOpenX, kOpenY);
  TypeIntoChooser(pdf);
  ClickAt(window, kSaveX, kSaveY);
  TypeIntoChooser(gone + "/out.doc");
  fs::remove_all(gone);  // the chosen folder is gone by the time the copy comes
  ClickAt(window, kNextX, kNextY);
  ClickAt(window, kNextX, kNextY);
  const std::string dialog = WaitForWindow("Save result as...", 30000);
  ASSERT_FALSE(dialog.empty()) << "no new-name dialog";
  Sleep(500);
  // The dialog's edit (at 8,104), emptied, the new name typed, then OK.
  ClickAt(dialog, 200, 114);
  qf::testutil::Run("xdotool key ctrl+a BackSpace");
  qf::testutil::Run("xdotool type --delay 20 " + Quote(renamed));
  Sleep(300);
  ClickAt(dialog, 164, 270);
  EXPECT_TRUE(WaitForFile(renamed, 10000)) << "the copy went to the new name";
  Sleep(500);
  ClickAt(window, kNextX, kNextY);  // Finish
  EXPECT_EQ(program.WaitForExit(10000), 0);
}

// Ending a paused conversion (Back and Yes, or closing the window) pumps
// messages; a click on Continue, still shown a moment ago, must then find
// nothing to press rather than start the page loop again on the document
// being ended. The program is held while the user answers and clicks, so
// that both reach it together, as they reach a busy program.
TEST_F(WizardOnDisplay, ContinuePressedWhileAPausedConversionIsEndedChangesNothing) {
  const std::string pdf = LongPdf();
  const std::string output = pdf + ".doc";
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closed" : "Back and Yes");
    RunningProgram program(PrivateFolders());
    const std::string window = WaitForWindow("Quirefold Converter");
    ASSERT_FALSE(window.empty()) << "the wizard did not open";
    Sleep(1000);
    StartConverting(window, pdf);
    ASSERT_TRUE(WaitForPages(window, 60000));
    ClickAt(window, kNextX, kNextY, 0);  // Pause
    ASSERT_TRUE(WaitForStill(window, 10000));
    if (!closing) {
      ClickAt(window, kBackX, kBackY, 0);
      ASSERT_FALSE(WaitForWindow("Confirmation...").empty());
    }
    program.Hold();
    if (closing)
      ASSERT_TRUE(AskToClose(window));
    else
      qf::testutil::Run("xdotool key Return");  // Yes
    ClickAt(window, kNextX, kNextY, 0);         // Continue
    program.Release();
    if (closing) {
      EXPECT_EQ(program.WaitForExit(30000), 0);
      EXPECT_FALSE(fs::exists(output)) << "the abandoned conversion was written";
    } else {
      Sleep(3000);
      ASSERT_TRUE(program.Running()) << "ended with " << program.WaitForExit(0);
      EXPECT_EQ(BarFill(window), 0) << "the abandoned conversion went on";
      EXPECT_FALSE(fs::exists(output)) << "the abandoned conversion was written";
      ClickAt(window, kNextX, kNextY, 0);  // Start again
      EXPECT_TRUE(WaitForPages(window, 60000));
      ::kill(program.Pid(), SIGTERM);
      EXPECT_EQ(program.WaitForExit(30000), 128 + SIGTERM);
    }
    EXPECT_EQ(LeftBehind(), std::vector<std::string>());
  }
}

// The bar on the screen follows the pages while they are converted, not
// only when the conversion pauses or ends.
TEST_F(WizardOnDisplay, TheBarFollowsThePagesOnTheScreen) {
  const std::string pdf = LongPdf();
  RunningProgram program(PrivateFolders());
  const std::string window = WaitForWindow("Quirefold Converter");
  ASSERT_FALSE(window.empty()) << "the wizard did not open";
  Sleep(1000);
  StartConverting(window, pdf);
  // The bar is hidden while the file loads; then it must move with the
  // pages, not stand empty until the conversion pauses.
  EXPECT_TRUE(WaitForPages(window, 60000)) << "the bar shows nothing while pages are converted";
  const int first = BarFill(window);
  Sleep(1500);
  const int second = BarFill(window);
  ASSERT_TRUE(program.Running());
  EXPECT_GT(second, first) << "the bar stood still";
  ::kill(program.Pid(), SIGTERM);
  program.WaitForExit(30000);
}

// GTK's file chooser belongs to the wizard (the window manager keeps it
// over it), and choosing a file by typing its path and Enter warns of
// nothing on the standard error stream.
TEST_F(WizardOnDisplay, TheFileChooserStandsOverTheWizardAndWarnsOfNothing) {
  QF_REQUIRE_COMMANDS("xprop");
  const std::string pdf = folder->Write("one.pdf", PagesPdf(1));
  const std::string errors = folder->File("errors.txt");
  RunningProgram program(PrivateFolders(), errors);
  const std::string window = WaitForWindow("Quirefold Converter");
  ASSERT_FALSE(window.empty()) << "the wizard did not open";
  Sleep(1000);
  ClickAt(window, kOpenX, kOpenY, 1500);
  const std::string chooser = WaitForWindow("Open");
  ASSERT_FALSE(chooser.empty());
  int status = 0;
  const std::string owner = Output("xprop -id " + chooser + " WM_TRANSIENT_FOR", status);
  EXPECT_NE(owner.find(" 0x"), std::string::npos) << owner;
  if (owner.find(" 0x") != std::string::npos) {
    EXPECT_EQ(std::stoul(owner.substr(owner.find(" 0x") + 1), nullptr, 16), std::stoul(window)) << owner;
  }
  // Typing "/" opens the location field with it, and the keys typed right
  // after it (fast, as a path is pasted or typed by a practised hand) must
  // reach the field; Enter confirms.
  qf::testutil::Run("xdotool type --delay 5 " + Quote(pdf));
  Sleep(500);
  qf::testutil::Run("xdotool key Return");
  Sleep(1500);
  EXPECT_TRUE(WaitForWindow("Open", 500).empty()) << "the chooser took the typed path";
  ::kill(program.Pid(), SIGTERM);
  program.WaitForExit(30000);
  const std::string printed = qf::testutil::ReadFile(errors);
  EXPECT_EQ(printed.find("Gtk-CRITICAL"), std::string::npos) << printed;
}

}  // namespace
}  // namespace wizardtest
