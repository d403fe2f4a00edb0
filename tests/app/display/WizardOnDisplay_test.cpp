// The program itself on a virtual X display, driven with xdotool as a user
// drives it: GTK's file chooser, the wizard's buttons and, when the chosen
// folder has gone, the new-name dialog. LibreOffice reads what it wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/support/Oracles.h"
#include "tests/support/Shell.h"
#include "tests/support/user/VirtualDisplay.h"
#include "tests/support/wizard/WizardHarness.h"

namespace wizardtest {
namespace {

namespace fs = std::filesystem;
using qf::testutil::Output;
using qf::testutil::Quote;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The program running on the virtual display; ended when the test ends.
class RunningProgram {
 public:
  RunningProgram() {
    pid_ = ::fork();
    if (pid_ == 0) {
      // The toolkit's own caches outlive the program; only its exit status
      // matters here.
      ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      ::execl(QF_PROGRAM_PATH, QF_PROGRAM_PATH, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~RunningProgram() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Waits up to `ms` for the program to end; its exit status, -1 when it
  // has not ended.
  int WaitForExit(int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      Pause(100);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

// The X window whose name is exactly `name`, waiting for it; "" when none came.
std::string WaitForWindow(const std::string& name, int ms = 10000) {
  for (int waited = 0; waited < ms; waited += 200) {
    int status = 0;
    std::string ids = Output("xdotool search --name " + Quote("^" + name + "$") + " 2>/dev/null", status);
    if (!ids.empty()) return ids.substr(0, ids.find('\n'));
    Pause(200);
  }
  return "";
}

// A click at a point of the window's client area.
void ClickAt(const std::string& window, int x, int y) {
  qf::testutil::Run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                    " click 1");
  Pause(700);
}

// Types a path into the GTK file chooser that is open and confirms it.
void TypeIntoChooser(const std::string& path) {
  qf::testutil::Run("xdotool key ctrl+l");
  Pause(500);
  qf::testutil::Run("xdotool type --delay 30 " + Quote(path));
  Pause(300);
  qf::testutil::Run("xdotool key Return");
  Pause(1500);
}

bool WaitForFile(const std::string& path, int ms) {
  for (int waited = 0; waited < ms; waited += 200) {
    if (fs::exists(path)) return true;
    Pause(200);
  }
  return false;
}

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

// The wizard's client points of its buttons (the form is 568 x 407).
constexpr int kOpenX = 508, kOpenY = 162, kNextX = 510, kNextY = 388, kSaveX = 508, kSaveY = 266;

class WizardOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    QF_REQUIRE_COMMANDS("xdotool", "pdftotext");
    std::string why;
    QF_REQUIRE_ORACLE(qf::testkit::StartVirtualDisplay(&why), why);
    folder = std::make_unique<qf::testutil::TempFolder>("qf-wizard-display");
  }
  std::unique_ptr<qf::testutil::TempFolder> folder;
};

TEST_F(WizardOnDisplay, ConvertsAFileChosenInTheFileChooserReadByLibreOffice) {
  const std::string pdf = folder->Write("twelve.pdf", PagesPdf(12));
  RunningProgram program;
  const std::string window = WaitForWindow("Quirefold Converter");
  ASSERT_FALSE(window.empty()) << "the wizard did not open";
  Pause(1000);
  ClickAt(window, kOpenX, kOpenY);
  TypeIntoChooser(pdf);
  ClickAt(window, kNextX, kNextY);  // Next: the proposed name is kept
  ClickAt(window, kNextX, kNextY);  // Start in mode 1
  const std::string output = pdf + ".doc";
  ASSERT_TRUE(WaitForFile(output, 60000)) << "no document written";
  Pause(1000);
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
  Pause(1000);
  ClickAt(window, kOpenX, kOpenY);
  TypeIntoChooser(pdf);
  ClickAt(window, kSaveX, kSaveY);
  TypeIntoChooser(gone + "/out.doc");
  fs::remove_all(gone);  // the chosen folder is gone by the time the copy comes
  ClickAt(window, kNextX, kNextY);
  ClickAt(window, kNextX, kNextY);
  const std::string dialog = WaitForWindow("Save result as...", 30000);
  ASSERT_FALSE(dialog.empty()) << "no new-name dialog";
  Pause(500);
  // The dialog's edit (at 8,104), emptied, the new name typed, then OK.
  ClickAt(dialog, 200, 114);
  qf::testutil::Run("xdotool key ctrl+a BackSpace");
  qf::testutil::Run("xdotool type --delay 20 " + Quote(renamed));
  Pause(300);
  ClickAt(dialog, 164, 270);
  EXPECT_TRUE(WaitForFile(renamed, 10000)) << "the copy went to the new name";
  Pause(500);
  ClickAt(window, kNextX, kNextY);  // Finish
  EXPECT_EQ(program.WaitForExit(10000), 0);
}

}  // namespace
}  // namespace wizardtest
