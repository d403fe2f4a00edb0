// qf-convert-bench: the wizard's conversion road without a window. It loads
// a PDF file and converts it through the application's own road
// (app/qfdMain: the engine set up as the wizard does for the chosen mode,
// paper and image quality, then page by page), then prints the pages, the
// seconds, the pages per second and the peak memory of the process.
//
//   qf-convert-bench [--mode 1|2|3] [--paper A4] [--quality 100]
//                    [--password TEXT] INPUT.pdf [OUTPUT.rtf]
//
// Mode 1 is "Accurate positioning of all elements", 2 "Easy document
// editing in Word", 3 "All PDF pages as separate images". Without OUTPUT the
// document goes to INPUT's name with ".rtf".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "app/qfdMain.h"
#include "platform/kernel/Process.h"
#include "platform/rtl/FileNames.h"

namespace {

struct Options {
  TqfdConversionOptions conversion;
  std::string password;
  bool hasPassword = false;
  std::string input;
  std::string output;
};

void Usage() {
  std::fprintf(stderr,
               "usage: qf-convert-bench [--mode 1|2|3] [--paper A3|A4|A5|B4|B5|ISO-B4|Letter]\n"
               "                        [--quality 1..100] [--password TEXT] INPUT.pdf [OUTPUT.rtf]\n");
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--mode") {
      if (!value(text) || (text != "1" && text != "2" && text != "3")) return false;
      options.conversion.Mode = text[0] - '0';
    } else if (arg == "--paper") {
      if (!value(options.conversion.PaperSize)) return false;
    } else if (arg == "--quality") {
      if (!value(text)) return false;
      options.conversion.JPEGQuality = std::atoi(text.c_str());
      if (options.conversion.JPEGQuality < 1 || options.conversion.JPEGQuality > 100) return false;
    } else if (arg == "--password") {
      if (!value(options.password)) return false;
      options.hasPassword = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return false;
    } else if (options.input.empty()) {
      options.input = arg;
    } else if (options.output.empty()) {
      options.output = arg;
    } else {
      return false;
    }
  }
  if (options.input.empty()) return false;
  if (options.output.empty()) options.output = qf::ChangeFileExt(options.input, ".rtf");
  if (qf::ExtractFileExt(options.output).empty()) options.output += ".rtf";
  return true;
}

// Peak resident set of the process in MiB.
double PeakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }

  TkqPDFDocument document(nullptr);
  TkqRTFEngine engine(nullptr);
  SetUpConversionEngine(engine);
  ApplyConversionOptions(engine, options.conversion);
  document.OnStatusMessage = [](TkqCustomPDFDocument*, const std::string&) { qf::EmptyWorkingSet(); };
  document.OnWarning = [](TkqCustomPDFDocument*, const std::string& warning) {
    std::fprintf(stderr, "qf-convert-bench: %s\n", warning.c_str());
  };
  engine.OnErrorMessage = [](TkqCustomDocumentEngine*, qf::Exception& error) {
    std::fprintf(stderr, "qf-convert-bench: %s\n", error.Message().c_str());
  };
  // The empty password first, then the one given, as the wizard answers
  // first by itself and then with what the user types.
  document.OnPassword = [&](qf::TObject*, std::string& password, bool& continueAsking, int tries) {
    if (tries == 0) {
      password.clear();
    } else if (tries == 1 && options.hasPassword) {
      password = options.password;
    } else {
      continueAsking = false;
    }
  };

  const auto start = std::chrono::steady_clock::now();
  if (!LoadConversionDocument(document, options.input)) {
    std::fprintf(stderr, "qf-convert-bench: Impossible to read selected PDF file.\n");
    return 1;
  }
  qf::EmptyWorkingSet();

  TqfdConversionResult result;
  try {
    result = ConvertDocument(engine, document, options.output);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qf-convert-bench: %s\n", e.what());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("file: %s\n", options.input.c_str());
  std::printf("output: %s\n", options.output.c_str());
  std::printf("mode: %d\n", options.conversion.Mode);
  std::printf("pages: %d\n", result.Pages);
  if (result.FailedPages > 0) std::printf("pages that failed to draw: %d\n", result.FailedPages);
  std::printf("skipped: %d records, %d operators, %d images, %d fonts, %d widgets, %d pictures, %d pages\n",
              result.Failures.Records, result.Failures.Operators, result.Failures.Images, result.Failures.Fonts,
              result.Failures.Widgets, result.Failures.Pictures, result.Failures.Pages);
  std::printf("seconds: %.3f\n", seconds);
  std::printf("pages per second: %.1f\n", seconds > 0 ? result.Pages / seconds : 0.0);
  std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
  return 0;
}
