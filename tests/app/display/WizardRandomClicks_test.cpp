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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/app/display/ProgramOnDisplay.h"
#include "tests/support/Shell.h"
#include "tests/support/wizard/RoadDocument.h"
#include "tests/support/wizard/WizardHarness.h"

namespace wizardtest {
namespace {

namespace fs = std::filesystem;
using qf::testutil::ReadFile;

// At least this many actions, and more (up to three times as many) until a
// document has been finished among them, so that every seed compares one.
constexpr int kActions = 120;
constexpr int kNormalX = 150;

// One run of the program and what the test knows of it.
class Session {
 public:
  Session(const qf::testutil::TempFolder& folder, std::vector<std::string> environment, const std::string& pdf)
      : folder_(folder), environment_(std::move(environment)), pdf_(pdf) {}

  // Starts the program and chooses the file (Next is then enabled).
  void Start() {
    errors_ = folder_.File("errors-" + std::to_string(++starts_) + ".txt");
    program_ = std::make_unique<RunningProgram>(environment_, errors_);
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
  std::vector<std::string> environment_;
  std::string pdf_;
  std::unique_ptr<RunningProgram> program_;
  std::string window_, errors_;
  int starts_ = 0;
};

class WizardRandomClicksOnDisplay : public ProgramOnDisplayTest, public ::testing::WithParamInterface<unsigned> {};

// A page count whose conversion by the road alone lasts about `seconds` in
// this build (the sanitizer build converts several times slower than the
// optimised one, and the program in its window slower again, as it looks for
// messages after every page).
int PagesLasting(const qf::testutil::TempFolder& folder, double seconds) {
  constexpr int kSample = 1000;
  const std::string sample = folder.Write("sample.pdf", PagesPdf(kSample));
  const auto start = std::chrono::steady_clock::now();
  RoadDocument(sample, 1, folder.File("sample.rtf"));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return std::clamp(static_cast<int>(kSample * seconds / std::max(took, 1e-3)), 1000, 20000);
}

TEST_P(WizardRandomClicksOnDisplay, RandomClicksOnALongFileLeaveTheRoadsDocumentsAndNoFolder) {
  // Long enough that most clicks land while pages are converted, short
  // enough that some conversions run to their end between them: a few
  // seconds in the window.
  const int pages = PagesLasting(*folder, 0.75);
  const std::string pdf = folder->Write("long.pdf", PagesPdf(pages));
  const std::string output = pdf + ".doc";
  // The wizard's options stay as they are: mode 1.
  const std::string road = RoadDocument(pdf, 1, folder->File("road.rtf"));
  std::mt19937 random(GetParam());
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };

  Session session(*folder, PrivateFolders(), pdf);
  session.Start();
  int finished = 0, ends = 0;
  std::vector<std::string> done;
  // What happened, for the message of a failure.
  auto log = [&](const std::string& what) { done.push_back(what); };
  for (int action = 0; (action < kActions || finished == 0) && action < 3 * kActions && !HasFailure(); ++action) {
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
      EXPECT_TRUE(MaskCreationTime(ReadFile(output)) == road) << "not the road's document";
      fs::remove(output);
    }
    const int status = session.Program().WaitForExit(done.back() == "SIGKILL" || done.back() == "SIGTERM" ? 20000 : 0);
    if (status == -1) continue;
    ++ends;
    const bool killed = done.back() == "SIGKILL";
    const int expected = done.back() == "SIGTERM" ? 128 + SIGTERM : killed ? 128 + SIGKILL : 0;
    EXPECT_EQ(status, expected) << "after " << ::testing::PrintToString(done) << "\n" << session.Errors();
    if (!killed) {
      EXPECT_EQ(LeftBehind(), std::vector<std::string>()) << "after " << done.back();
    }
    session.Start();
    if (killed) {
      // The killed run's folder went when the new one started; its lock
      // file is the new run's now.
      for (const std::string& name : LeftBehind())
        EXPECT_TRUE(name.find(".lock") != std::string::npos ||
                    name.rfind("quirefold-" + std::to_string(session.Program().Pid()) + "-", 0) == 0)
            << name;
    }
  }
  ::kill(session.Program().Pid(), SIGTERM);
  EXPECT_EQ(session.Program().WaitForExit(30000), 128 + SIGTERM) << session.Errors();
  EXPECT_EQ(LeftBehind(), std::vector<std::string>());
  EXPECT_GT(finished, 0) << "no conversion ran to its end among the clicks";
  std::printf("seed %u: %d pages, %zu actions, %d documents finished, %d ends of the program\n", GetParam(), pages,
              done.size(), finished, ends);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WizardRandomClicksOnDisplay, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace wizardtest
