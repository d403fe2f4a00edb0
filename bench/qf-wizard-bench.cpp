// qf-wizard-bench: the wizard itself converting a PDF file, its form made
// from its resource on a display without a screen (real time), or with
// --window in a real window on the X display (GTK, as the program shows
// it), its file dialogs answered with the given names, then Start; it prints
// what qf-convert-bench prints, so that the two can be compared (see
// bench/wizard-vs-road). With --idle it then lets the wizard wait for input
// for that many seconds and prints the share of a core it used meanwhile.
//
//   qf-wizard-bench [--mode 1|2|3] [--idle SECONDS] [--window] INPUT.pdf OUTPUT.doc
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/qfdMain.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/user/Backend.h"
#include "platform/user/HeadlessBackend.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "ui/ZKTButtons.h"
#include "ui/ZKTRadioButton.h"

namespace {

double PeakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The share of a core the waiting wizard uses over `seconds`.
double IdleLoad(double seconds) {
  qf::TTimer timer(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  timer.SetInterval(100);
  timer.OnTimer = [&](qf::TObject*) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
      qf::Application().Terminate();
  };
  timer.SetEnabled(true);
  while (!qf::Application().Terminated()) qf::Application().HandleMessage();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return wall > 0 ? (CpuSeconds() - cpuStart) / wall : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int mode = 1;
  double idle = 0;
  bool window = false;
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mode" && i + 1 < argc) {
      mode = std::atoi(argv[++i]);
    } else if (arg == "--idle" && i + 1 < argc) {
      idle = std::atof(argv[++i]);
    } else if (arg == "--window") {
      window = true;
    } else if (input.empty()) {
      input = arg;
    } else {
      output = arg;
    }
  }
  if (input.empty() || output.empty() || mode < 1 || mode > 3) {
    std::fprintf(stderr, "usage: qf-wizard-bench [--mode 1|2|3] [--idle SECONDS] [--window] INPUT.pdf OUTPUT.doc\n");
    return 2;
  }

  if (window) {
    std::string error;
    if (!qf::InstallGtkBackend(&error)) {
      std::fprintf(stderr, "qf-wizard-bench: %s\n", error.c_str());
      return 2;
    }
  } else {
    qf::InstallBackend(std::make_unique<qf::HeadlessBackend>(true));
  }
  int answer = 0;
  qf::SetFileDialogHook([&](const qf::TFileDialogRequest&, std::string& fileName) {
    fileName = answer++ == 0 ? input : output;
    return true;
  });
  qf::SetMessageBoxHook([](const std::string& text, const std::string&, unsigned) {
    std::fprintf(stderr, "qf-wizard-bench: %s\n", text.c_str());
    return qf::IDOK;
  });
  // The output named on the command line replaces a file of that name: the
  // save dialog's question is answered so.
  qf::SetMessageDlgHook([](const std::string& text, qf::TMsgDlgType, qf::TMsgDlgButtons buttons) {
    std::fprintf(stderr, "qf-wizard-bench: %s\n", text.c_str());
    return buttons.Contains(qf::mbYes) ? qf::mrYes : qf::mrOk;
  });
  int status = 0;
  {
    qf::Application().Initialize();
    TfmMain* form = qf::Application().CreateForm<TfmMain>();
    form->Show();
    qf::Application().ProcessMessages();
    form->btnOpen->Click();
    form->btnSave->Click();
    form->btnNext->Click();
    (mode == 1   ? form->rbPositionalAccuracy
     : mode == 2 ? form->rbEaseOfEditing
                 : form->rbAllAsImages)
        ->SetChecked(true);
    const auto start = std::chrono::steady_clock::now();
    form->btnNext->Click();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("file: %s\noutput: %s\nmode: %d\npages: %d\n", input.c_str(), output.c_str(), mode, form->PagesDone);
    if (form->FailedPages > 0) std::printf("pages that failed to draw: %d\n", form->FailedPages);
    std::printf("seconds: %.3f\n", seconds);
    std::printf("pages per second: %.1f\n", seconds > 0 ? form->PagesDone / seconds : 0.0);
    std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    if (!form->CopySucceeded) status = 1;
    if (idle > 0) std::printf("idle load: %.2f %% of a core\n", 100 * IdleLoad(idle));
  }
  qf::DoneApplication();
  qf::ShutdownWindowing();
  return status;
}
