// The page renderer: every page of a large vector-heavy PDF interpreted and
// recorded into its page metafile, in pages per second, next to mupdf's
// `mutool convert -F svg` on the same file in the same run.
//
// The file is QF_RENDER_BENCH_PDF when set; otherwise one made here: 60
// pages, each with about 1,500 paths (lines, curves, rectangles, dashes,
// clips, saved states and colours), the kind of content a technical drawing
// or a chart-heavy report has.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/PageRecording.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"
#include "render/kqPDFDoc.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds one page's content stream from 300 groups. Each group has a coloured filled rectangle, a
// dashed blue Bézier curve, a grey square clipped to a 20×20 box inside its own q/Q pair, and a
// closed triangle painted with B*. That gives about five paths per group and about 1,500 per page.
std::string PageContent(int page) {
  std::string s;
  char buffer[256];
  for (int i = 0; i < 300; ++i) {
    // The modulo keeps x in 20..579 and y in 20..779, inside the 612×792 media box. Adding page
    // shifts each page's layout. For example, i=1 on page 2 gives x = (37+22)%560+20 = 79 and y =
    // (53+14)%760+20 = 87.
    const double x = (i * 37 + page * 11) % 560 + 20, y = (i * 53 + page * 7) % 760 + 20;
    std::snprintf(buffer, sizeof buffer,
                  "q %.2f %.2f %.2f rg %.1f %.1f 30 18 re f "
                  "%.2f w [%d %d] 0 d 0 0 1 RG %.1f %.1f m %.1f %.1f %.1f %.1f %.1f %.1f c S "
                  "1 0 0 1 %.1f %.1f cm 0 0 20 20 re W n 0.5 g -5 -5 30 30 re f Q "
                  "%.1f %.1f m %.1f %.1f l %.1f %.1f l h B* ",
                  (i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, x, y, 0.5 + (i % 4), 1 + i % 5, 2 + i % 3, x, y, x + 40,
                  y + 60, x + 80, y - 30, x + 120, y + 10, x, y, x, y, x + 25, y + 5, x + 10, y + 30);
    s += buffer;
  }
  return s;
}

// Object 1 is the catalog and object 2 the page tree. Page i is object 10+2i and its content
// stream is 11+2i, so 60 pages use objects up to 129.
std::string MakeVectorPdf(int pages) {
  testpdf::PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(10 + 2 * i) + " 0 R ";
  // The MediaBox sits on the page tree node, and each page takes it from its parent because the
  // pages set none.
  pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 612 792] >>");
  for (int i = 0; i < pages; ++i) {
    pdf.Object(10 + 2 * i, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(11 + 2 * i) + " 0 R >>");
    pdf.Stream(11 + 2 * i, "", PageContent(i));
  }
  // /Size is 12+2×pages, which is 132 for 60 pages.
  pdf.XRefTable("/Size " + std::to_string(12 + 2 * pages) + " /Root 1 0 R");
  return pdf.str();
}

// Built once through TheInput. It keeps the temporary folder alive for the whole run, so the
// generated PDF and the SVG output stay on disk.
struct Input {
  qf::testutil::TempFolder folder{"qf-render-bench"};
  std::string path;
  double mutoolPagesPerSecond = 0;
  int pages = 0;

  Input() {
    const char* given = std::getenv("QF_RENDER_BENCH_PDF");
    // The environment variable wins; the generated file is written only when it is unset.
    path = given ? given : folder.Write("vector.pdf", MakeVectorPdf(60));
    TkqPDFDocument document(nullptr);
    // pages stays 0 when loading fails, and the benchmark then skips.
    if (document.LoadFromFile(path)) pages = document.PageCount();
    // mutool runs once, outside any timed loop. Its rate stays 0 when mutool is absent or returns
    // nonzero.
    if (pages > 0 && qf::testutil::HaveCommand("mutool")) {
      const auto start = std::chrono::steady_clock::now();
      // page%d.svg gives one SVG per page in the temporary folder. The timing covers the whole
      // process, start-up included.
      const int status =
          qf::testutil::Run("mutool convert -F svg -o " + qf::testutil::Quote(folder.File("page%d.svg")) + " " +
                            qf::testutil::Quote(path) + " >/dev/null 2>&1");
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // For example, 60 pages converted in 1.5 s gives 40 pages/s.
      if (status == 0 && seconds > 0) mutoolPagesPerSecond = pages / seconds;
    }
  }
};

// As a function-local static it is built on the first call, so generating the PDF and running
// mutool happen at the first benchmark run.
Input& TheInput() {
  static Input input;
  return input;
}

void BM_RenderEveryPage(benchmark::State& state) {
  Input& input = TheInput();
  // Loading happens before the timed loop, so it is not measured.
  TkqPDFDocument document(nullptr);
  if (!document.LoadFromFile(input.path) || input.pages == 0) {
    state.SkipWithError("the PDF file cannot be read");
    return;
  }
  qf::HDC screen = qf::GetDC(nullptr);
  std::int64_t rendered = 0, failed = 0;
  // Each iteration records every page, each into a fresh metafile, so recordings do not pile up.
  for (auto _ : state) {
    for (int page = 1; page <= input.pages; ++page) {
      qf::TMetafile metafile;
      // A failed page is counted but still adds to rendered.
      if (!qfbench::RecordPage(document, page, screen, metafile)) ++failed;
      benchmark::DoNotOptimize(metafile.Handle());
      ++rendered;
    }
  }
  qf::ReleaseDC(nullptr, screen);
  // kIsRate divides the page total by elapsed time, giving pages per second across all iterations.
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(rendered), benchmark::Counter::kIsRate);
  state.counters["mutool svg pages/s"] = input.mutoolPagesPerSecond;
  state.counters["pages"] = input.pages;
  state.counters["failed"] = static_cast<double>(failed);
}
// MinTime(2) keeps iterating until at least two seconds have been measured.
BENCHMARK(BM_RenderEveryPage)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
