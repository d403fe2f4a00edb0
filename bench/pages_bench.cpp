// Page deletion as the converter does it: page 1 is deleted after every page
// until the document is empty. The time per deletion must not grow with the
// pages left: the first 100 deletions and the last 100 of a 1,000-page file
// (and of a 2,000-page one) take time of the same order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "pdf/kqCstPDFDoc.h"
#include "tests/support/Deflate.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/TempFolder.h"

namespace {

using qf::testutil::Deflate;

// A file shaped like a producer's: a page tree of nodes with ten kids each,
// shared resources inherited from the root, a content stream and a link per
// page, and compressed XMP metadata that carries the page count.
std::string MakeDocument(int pageCount) {
  testpdf::PdfBuilder pdf;
  const std::string xmp =
      "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d' bytes='0000'?><x:xmpmeta><rdf:RDF>"
      "<rdf:Description xmlns:xmpTPg='http://ns.adobe.com/xap/1.0/t/pg/'><xmpTPg:NPages>" +
      std::to_string(pageCount) + "</xmpTPg:NPages></rdf:Description></rdf:RDF></x:xmpmeta>" + std::string(2000, ' ') +
      "<?xpacket end='w'?>";
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 3 0 R >>");
  pdf.Stream(3, "/Type /Metadata /Subtype /XML /Filter /FlateDecode", Deflate(xmp));
  pdf.Object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");

  const int firstPage = 100;
  const int nodes = (pageCount + 9) / 10;
  const int firstNode = firstPage + 2 * pageCount;
  std::string rootKids;
  for (int n = 0; n < nodes; ++n) {
    std::string kids;
    const int from = n * 10;
    const int to = std::min(pageCount, from + 10);
    for (int p = from; p < to; ++p) kids += std::to_string(firstPage + 2 * p) + " 0 R ";
    pdf.Object(firstNode + n,
               "<< /Type /Pages /Parent 2 0 R /Kids [" + kids + "] /Count " + std::to_string(to - from) + " >>");
    rootKids += std::to_string(firstNode + n) + " 0 R ";
    for (int p = from; p < to; ++p) {
      const int page = firstPage + 2 * p;
      const std::string link = "<< /Type /Annot /Subtype /Link /Rect [72 72 144 90] /Dest [" +
                               std::to_string(firstPage + 2 * ((p + 1) % pageCount)) + " 0 R /Fit] >>";
      pdf.Object(page, "<< /Type /Page /Parent " + std::to_string(firstNode + n) + " 0 R /Contents " +
                           std::to_string(page + 1) + " 0 R /Annots [" + link + "] >>");
      pdf.Stream(page + 1, "", "BT /F1 12 Tf 72 720 Td (Page " + std::to_string(p + 1) + ") Tj ET");
    }
  }
  pdf.Object(2, "<< /Type /Pages /Kids [" + rootKids + "] /Count " + std::to_string(pageCount) +
                    " /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> >>");
  pdf.XRefTable("/Size " + std::to_string(firstNode + nodes) + " /Root 1 0 R");
  return pdf.str();
}

// The files, made once in a folder removed when the program ends.
const std::string& DocumentFile(int pageCount) {
  static const qf::testutil::TempFolder folder("qf-pages-bench");
  static std::map<int, std::string> paths;
  auto [it, made] = paths.try_emplace(pageCount);
  if (made) it->second = folder.Write("pages_" + std::to_string(pageCount) + ".pdf", MakeDocument(pageCount));
  return it->second;
}

// Arguments: pages in the file, pages deleted before the 100 that are timed.
void BM_DeletePageOne(benchmark::State& state) {
  const int pageCount = static_cast<int>(state.range(0));
  const int before = static_cast<int>(state.range(1));
  constexpr int kTimed = 100;
  const std::string& path = DocumentFile(pageCount);
  for (auto _ : state) {
    TkqCustomPDFDocument doc(nullptr);
    if (!doc.LoadFromFile(path) || doc.PageCount() != pageCount) {
      state.SkipWithError("the file did not load");
      return;
    }
    for (int i = 0; i < before; ++i) doc.DeletePages("1");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimed; ++i) doc.DeletePages("1");
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    benchmark::DoNotOptimize(doc.PageCount());
  }
  state.counters["per_deletion"] =
      benchmark::Counter(kTimed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_DeletePageOne)
    ->ArgNames({"pages", "deleted_before"})
    ->Args({1000, 0})    // the first 100
    ->Args({1000, 900})  // the last 100
    ->Args({2000, 0})
    ->Args({2000, 1900})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// The whole file emptied one page at a time: the total grows with the
// pages, linearly.
void BM_EmptyOnePageAtATime(benchmark::State& state) {
  const int pageCount = static_cast<int>(state.range(0));
  const std::string& path = DocumentFile(pageCount);
  for (auto _ : state) {
    TkqCustomPDFDocument doc(nullptr);
    if (!doc.LoadFromFile(path)) {
      state.SkipWithError("the file did not load");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (doc.PageCount() > 0) doc.DeletePages("1");
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.counters["per_deletion"] =
      benchmark::Counter(pageCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_EmptyOnePageAtATime)->Arg(1000)->Arg(2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
