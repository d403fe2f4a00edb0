// Text: every page of a large text-heavy PDF interpreted, its strings
// decoded and recorded into its page metafile, in pages per second, next to
// poppler's `pdftotext` on the same file in the same run.
//
// The file is QF_TEXT_BENCH_PDF when set, else the LaTeX3 interfaces manual
// that texlive-doc installs (some 300 pages of Type 1 text); the benchmark
// skips when neither is there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/PageRecording.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"
#include "render/kqPDFDoc.h"
#include "tests/support/Shell.h"

namespace {

struct Input {
  std::string path;
  int pages = 0;
  double pdftotextPagesPerSecond = 0;

  Input() {
    const char* given = std::getenv("QF_TEXT_BENCH_PDF");
    path = given ? given : "/usr/share/doc/texlive-doc/latex/l3kernel/interface3.pdf";
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    TkqPDFDocument document(nullptr);
    if (document.LoadFromFile(path)) pages = document.PageCount();
    if (pages > 0 && qf::testutil::HaveCommand("pdftotext")) {
      const auto start = std::chrono::steady_clock::now();
      const int status = qf::testutil::Run("pdftotext -q " + qf::testutil::Quote(path) + " /dev/null");
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (status == 0 && seconds > 0) pdftotextPagesPerSecond = pages / seconds;
    }
  }
};

Input& TheInput() {
  static Input input;
  return input;
}

// Counts the characters of the text records, so that the recording is read.
int CharactersOf(qf::HENHMETAFILE emf) {
  int characters = 0;
  qf::EnumEnhMetaFile(
      nullptr, emf,
      [&](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* r, int, qf::LPARAM) {
        if (r->iType == qf::EMR_EXTTEXTOUTW)
          characters += static_cast<int>(reinterpret_cast<const qf::EMREXTTEXTOUTW*>(r)->emrtext.nChars);
        return 1;
      },
      0, nullptr);
  return characters;
}

void BM_TextOfEveryPage(benchmark::State& state) {
  Input& input = TheInput();
  if (input.pages == 0) {
    state.SkipWithError("no text-heavy PDF (set QF_TEXT_BENCH_PDF or install texlive-doc)");
    return;
  }
  TkqPDFDocument document(nullptr);
  if (!document.LoadFromFile(input.path)) {
    state.SkipWithError("the PDF file cannot be read");
    return;
  }
  qf::HDC screen = qf::GetDC(nullptr);
  std::int64_t rendered = 0, failed = 0, characters = 0;
  for (auto _ : state) {
    for (int page = 1; page <= input.pages; ++page) {
      qf::TMetafile metafile;
      if (!qfbench::RecordPage(document, page, screen, metafile)) ++failed;
      characters += CharactersOf(metafile.Handle());
      ++rendered;
    }
  }
  qf::ReleaseDC(nullptr, screen);
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(rendered), benchmark::Counter::kIsRate);
  state.counters["pdftotext pages/s"] = input.pdftotextPagesPerSecond;
  state.counters["pages"] = input.pages;
  state.counters["chars/page"] = rendered ? static_cast<double>(characters) / rendered : 0;
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_TextOfEveryPage)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
