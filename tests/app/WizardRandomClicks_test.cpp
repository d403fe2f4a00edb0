// The program on the virtual display under a few hundred clicks and keys in
// an order drawn from a fixed seed: Start, Pause, Continue and Finish (they
// share Next's place), Back, Yes and No in its box, the priority radios,
// the window's close, and now and then a termination signal or a kill, on a
// file long enough that most of them land while pages are converted. Run in
// the sanitizer build, it must never crash; every document it finishes must
// be the road's; and after every end of the program nothing of its private
// folder or lock may stay (after a kill, the next start must take it away).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/app/ProgramOnDisplay.h"
#include "tests/app/RoadCases.h"
#include "tests/app/WizardHarness.h"
#include "tests/support/Oracles.h"
#include "tests/support/Shell.h"
#include "tests/support/user/VirtualDisplay.h"

namespace wizardtest {
namespace {

namespace fs = std::filesystem;
using qf::testutil::ReadFile;

constexpr int kActions = 120;
constexpr int kNormalX = 150;

// One run of the program and what the test knows of it.
class Session {
 public:
  Session(const qf::testutil::TempFolder& folder, const std::string& pdf) : folder_(folder), pdf_(pdf) {}

  // Starts the program and chooses the file (Next is then enabled).
  void Start() {
    errors_ = folder_.File("errors-" + std::to_string(++starts_) + ".txt");
    program_ = std::make_unique<RunningProgram>(
        std::vector<std::string>{"TMPDIR=" + folder_.Path(), "XDG_RUNTIME_DIR=" + folder_.Path()}, errors_);
    window_ = WaitForWindow("Quirefold Converter", 30000);
    ASSERT_FALSE(window_.empty()) << "the wizard did not open";
    Sleep(500);
    ClickAt(window_, kOpenX, kOpenY, 1000);
    TypeIntoChooser(pdf_);
  }
  RunningProgram& Program() { return *program_; }
  const std::string& Window() const { return window_; }
  std::string Errors() const { return fs::exists(errors_) ? ReadFile(errors_) : ""; }

 private:
  const qf::testutil::TempFolder& folder_;
  std::string pdf_;
  std::unique_ptr<RunningProgram> program_;
  std::string window_, errors_;
  int starts_ = 0;
};

class WizardRandomClicksOnDisplay : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    QF_REQUIRE_COMMANDS("xdotool", "import");
    std::string why;
    QF_REQUIRE_ORACLE(qf::testkit::StartVirtualDisplay(&why), why);
    folder = std::make_unique<qf::testutil::TempFolder>("qf-wizard-clicks");
  }

  // The private folders and lock files of the program in the test's folder.
  std::vector<std::string> ProgramFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder->Path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("quirefold-", 0) == 0 || name.find(".lock") != std::string::npos) found.push_back(name);
    }
    return found;
  }

  std::unique_ptr<qf::testutil::TempFolder> folder;
};

// The conversion road's document for `pdf` in mode 1, as the wizard writes
// it with its options untouched.
std::string RoadDocument(const std::string& pdf, const std::string& output) {
  TkqPDFDocument document(nullptr);
  TkqRTFEngine engine(nullptr);
  SetUpConversionEngine(engine);
  ApplyConversionOptions(engine, TqfdConversionOptions());
  EXPECT_TRUE(LoadConversionDocument(document, pdf));
  ConvertDocument(engine, document, output);
  return roadtest::MaskCreationTime(ReadFile(output));
}

TEST_P(WizardRandomClicksOnDisplay, RandomClicksOnALongFileLeaveTheRoadsDocumentsAndNoFolder) {
  const std::string pdf = folder->Write("long.pdf", PagesPdf(20000));
  const std::string output = pdf + ".doc";
  const std::string road = RoadDocument(pdf, folder->File("road.rtf"));
  std::mt19937 random(GetParam());
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };

  Session session(*folder, pdf);
  session.Start();
  int finished = 0, ends = 0;
  std::vector<std::string> done;
  // What happened, for the message of a failure.
  auto log = [&](const std::string& what) { done.push_back(what); };
  for (int action = 0; action < kActions && !HasFailure(); ++action) {
    const std::string& window = session.Window();
    const std::string box = WaitForWindow("Confirmation...", 0);
    const int pick = static_cast<int>(random() % 100);
    if (!box.empty() && pick < 60) {
      const bool yes = chance(50);
      log(yes ? "Yes" : "No");
      qf::testutil::Run(std::string("xdotool key ") + (yes ? "Return" : "Escape"));
    } else if (pick < 40) {
      log("Next's place");
      ClickAt(window, kNextX, kNextY, 0);
    } else if (pick < 62) {
      log("Back");
      ClickAt(window, kBackX, kBackY, 0);
    } else if (pick < 72) {
      const bool high = chance(50);
      log(high ? "High" : "Normal");
      ClickAt(window, high ? kHighX : kNormalX, kHighY, 0);
    } else if (pick < 80) {
      log("close");
      AskToClose(window);
    } else if (pick < 82) {
      log("SIGTERM");
      ::kill(session.Program().Pid(), SIGTERM);
    } else if (pick < 83) {
      log("SIGKILL");
      ::kill(session.Program().Pid(), SIGKILL);
    } else {
      log("wait");
      Sleep(static_cast<int>(500 + random() % 1500));
    }
    Sleep(static_cast<int>(50 + random() % 350));

    // A finished document is the road's; it goes, so that the next one shows.
    if (fs::exists(output)) {
      ++finished;
      EXPECT_TRUE(roadtest::MaskCreationTime(ReadFile(output)) == road) << "not the road's document";
      fs::remove(output);
    }
    const int status = session.Program().WaitForExit(done.back() == "SIGKILL" || done.back() == "SIGTERM" ? 20000 : 0);
    if (status == -1) continue;
    ++ends;
    const bool killed = done.back() == "SIGKILL";
    const int expected = done.back() == "SIGTERM" ? 128 + SIGTERM : killed ? 128 + SIGKILL : 0;
    EXPECT_EQ(status, expected) << "after " << ::testing::PrintToString(done) << "\n" << session.Errors();
    if (!killed) EXPECT_EQ(ProgramFiles(), std::vector<std::string>()) << "after " << done.back();
    session.Start();
    if (killed) {
      // The killed run's folder went when the new one started; its lock
      // file is the new run's now.
      for (const std::string& name : ProgramFiles())
        EXPECT_TRUE(name.find(".lock") != std::string::npos ||
                    name.rfind("quirefold-" + std::to_string(session.Program().Pid()) + "-", 0) == 0)
            << name;
    }
  }
  ::kill(session.Program().Pid(), SIGTERM);
  EXPECT_EQ(session.Program().WaitForExit(30000), 128 + SIGTERM) << session.Errors();
  EXPECT_EQ(ProgramFiles(), std::vector<std::string>());
  std::printf("seed %u: %zu actions, %d documents finished, %d ends of the program\n", GetParam(), done.size(),
              finished, ends);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WizardRandomClicksOnDisplay, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace wizardtest
