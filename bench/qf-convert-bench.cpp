// qf-convert-bench: the wizard's conversion road without a window. It loads
// a PDF file, sets the RTF engine up as the wizard does for the chosen mode,
// paper and image quality, converts page by page (NewPage, RenderPage,
// DeletePages of page 1) and ends the document, then prints the pages, the
// seconds, the pages per second and the peak memory of the process.
//
//   qf-convert-bench [--mode 1|2|3] [--paper A4] [--quality 100]
//                    [--password TEXT] INPUT.pdf [OUTPUT.rtf]
//
// Mode 1 is "Accurate positioning of all elements", 2 "Easy document
// editing in Word", 3 "All PDF pages as separate images". Without OUTPUT the
// document goes to INPUT's name with ".rtf".
//
// The page renderer is called only when the build has it (QF_HAVE_RENDER,
// set by bench/CMakeLists.txt when the qf_render target exists); without it
// every page stays empty and the numbers measure loading and writing only.
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "export/kqRTFEng.h"
#include "pdf/kqConsts.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/FileNames.h"

#if QF_HAVE_RENDER
#include "render/kqPDFDoc.h"
using BenchDocument = TkqPDFDocument;
#else
#include "pdf/kqCstPDFDoc.h"
using BenchDocument = TkqCustomPDFDocument;
#endif

namespace {

struct Options {
  int mode = 1;
  std::string paper = "A4";
  int quality = 100;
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
      options.mode = text[0] - '0';
    } else if (arg == "--paper") {
      if (!value(options.paper)) return false;
    } else if (arg == "--quality") {
      if (!value(text)) return false;
      options.quality = std::atoi(text.c_str());
      if (options.quality < 1 || options.quality > 100) return false;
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

// The wizard trims its working set after loading, after every page and at
// every status message; on Linux that is giving freed memory back.
void EmptyWorkingSet() { malloc_trim(0); }

// Peak resident set of the process in MiB.
double PeakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// The paper sizes of the wizard's list, compared exactly and in this order;
// another text leaves the engine's paper as it is.
void SetPaper(TkqRTFEngine& engine, const std::string& text) {
  static const std::pair<const char*, TkqPaperSize> kPapers[] = {
      {"A3", TkqPaperSize::A3},        {"A4", TkqPaperSize::A4}, {"A5", TkqPaperSize::A5},
      {"B4", TkqPaperSize::B4},        {"B5", TkqPaperSize::B5}, {"ISO-B4", TkqPaperSize::ISOB4},
      {"Letter", TkqPaperSize::Letter}};
  for (const auto& [name, size] : kPapers) {
    if (text == name) {
      engine.Page().SetPaperSize(size);
      return;
    }
  }
}

// The engine's stored settings in the wizard's form, then the options the
// wizard applies at Start.
void SetUpEngine(TkqRTFEngine& engine, const Options& options) {
  engine.SetMeasurementUnit(TkqUnitType::muMM);
  engine.SetReferencePoint(rpBand);
  qf::TFont font;
  font.SetName("MS Sans Serif");
  font.SetHeight(-11);
  font.SetCharset(qf::RUSSIAN_CHARSET);
  engine.SetFont(font);
  engine.ImageSettings().SetSourceDPI(96);
  engine.ImageSettings().SetOutputImageFormat(ifJPEG);
  engine.ImageSettings().ImagePixelFormat = qf::pfDevice;
  engine.Page().BinNumber = 0;
  TkqRTFPreferences& preferences = engine.Preferences();
  preferences.SetOpenAfterCreate(false);
  preferences.SetProcessAfterEachPage(true);
  preferences.SetShowSetupDialog(false);
  preferences.GraphicDataInBinary = true;

  qf::HDC screen = qf::GetDC(nullptr);
  engine.SetInputXRes(qf::GetDeviceCaps(screen, qf::LOGPIXELSX));
  engine.SetInputYRes(qf::GetDeviceCaps(screen, qf::LOGPIXELSY));
  qf::ReleaseDC(nullptr, screen);
  if (engine.InputYRes() == 120) engine.SetInputYRes(101);

  engine.DocumentEncodingType = options.mode == 1 ? etPositionalAccuracy : etEaseOfEditing;
  preferences.MetafileAsImage = options.mode == 3;
  SetPaper(engine, options.paper);
  engine.ImageSettings().SetJPEGQuality(options.quality);
}

// Landscape when the first remaining page, turned by its /Rotate, is wider
// than high.
void SetOrientation(TkqRTFEngine& engine, BenchDocument& document) {
  const TkqPageSize size = document.GetPageSize(1, muPoints);
  double width = std::abs(size.Width), height = std::abs(size.Height);
  const int turn = ((document.GetPageRotation(1) % 360) + 360) % 360;
  if (turn == 90 || turn == 270) std::swap(width, height);
  engine.Page().SetOrientation(width > height ? qf::poLandscape : qf::poPortrait);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }

  BenchDocument document(nullptr);
  TkqRTFEngine engine(nullptr);
  SetUpEngine(engine, options);
  document.OnStatusMessage = [](TkqCustomPDFDocument*, const std::string&) { EmptyWorkingSet(); };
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
  bool loaded = false;
  try {
    loaded = document.LoadFromFile(options.input);
    EmptyWorkingSet();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qf-convert-bench: %s\n", e.what());
  }
  if (!loaded || document.PageCount() == 0) {
    std::fprintf(stderr, "qf-convert-bench: Impossible to read selected PDF file.\n");
    return 1;
  }
  EmptyWorkingSet();

  const int total = document.PageCount();
  int failedPages = 0;
  try {
    // The engine writes FileName + "." + FileExtension.
    engine.FileExtension = qf::ExtractFileExt(options.output).substr(1);
    engine.SetFileName(options.output);
    SetOrientation(engine, document);
    engine.DestroyComponents();
    engine.BeginDoc();
    for (int done = 0; done < total; ++done) {
      SetOrientation(engine, document);
      if (done > 0) engine.NewPage();
      engine.SetActivePage(engine.PageCount());
#if QF_HAVE_RENDER
      try {
        document.RenderPage(1, *engine.Canvas(), 1, 0);
      } catch (...) {
        // The page counts as converted with whatever was drawn.
        ++failedPages;
      }
#endif
      document.DeletePages("1");
      EmptyWorkingSet();
    }
    engine.EndDoc();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qf-convert-bench: %s\n", e.what());
    if (engine.DocumentOpen()) {
      engine.SetAbortPending(true);
      try {
        engine.EndDoc();
      } catch (...) {
      }
    }
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("file: %s\n", options.input.c_str());
  std::printf("output: %s\n", options.output.c_str());
  std::printf("mode: %d\n", options.mode);
#if !QF_HAVE_RENDER
  std::printf("renderer: not built, pages are left empty\n");
#endif
  std::printf("pages: %d\n", total);
  if (failedPages > 0) std::printf("pages that failed to draw: %d\n", failedPages);
  std::printf("seconds: %.3f\n", seconds);
  std::printf("pages per second: %.1f\n", seconds > 0 ? total / seconds : 0.0);
  std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
  return 0;
}
