// Loading a large PDF: LoadFromFile on a file of several MB and thousands of
// objects, then every reference of every stored object resolved through the
// store, next to `qpdf --check` on the same file in the same run. Our load
// must not be slower than qpdf's check.
//
// The file is made once per run by qpdf from the fixture PDFs: each fixture is
// copied under many names, so that qpdf copies its pages and resources again
// for each name, and the pages of all copies are put into one document, once
// with classic cross-reference tables and once with object and
// cross-reference streams. Everything lives in a private temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "tests/pdf_oracle/QpdfTools.h"
#include "tests/support/TempFolder.h"

namespace {

using testqpdf::Quote;

constexpr int kCopies = 40;  // of each fixture

bool RunQpdf(const std::string& arguments) {
  bool succeeded = false;
  testqpdf::Qpdf(arguments + " >/dev/null", succeeded);
  return succeeded;
}

struct BigFiles {
  std::unique_ptr<qf::testutil::TempFolder> folder;  // removed when the program ends
  std::string classic;                                // classic cross-reference tables
  std::string objectStreams;                          // object streams and cross-reference streams
  std::string error;
};

const BigFiles& Files() {
  static const BigFiles files = [] {
    BigFiles f;
    if (!testqpdf::HaveQpdf()) {
      f.error = "qpdf is not installed (tools/install-deps)";
      return f;
    }
    f.folder = std::make_unique<qf::testutil::TempFolder>("qf-load-bench");
    std::string pages;
    for (const char* fixture : {"pdftex", "libreoffice", "reportlab", "cairo", "ghostscript"}) {
      const std::string source = std::string(QF_FIXTURES_DIR) + "/pdf/" + fixture + ".pdf";
      for (int i = 0; i < kCopies; ++i) {
        const std::string copy = f.folder->File(fixture + std::to_string(i) + ".pdf");
        std::filesystem::copy_file(source, copy);
        pages += " " + Quote(copy);
      }
    }
    f.classic = f.folder->File("large_classic.pdf");
    f.objectStreams = f.folder->File("large_object_streams.pdf");
    if (!RunQpdf("--empty --object-streams=disable --pages" + pages + " -- " + Quote(f.classic)) ||
        !testqpdf::MakeVariant(f.classic, f.objectStreams, "--object-streams=generate").empty()) {
      f.error = "qpdf could not make the large file";
    }
    return f;
  }();
  return files;
}

// Every reference in `obj`, followed through the store.
void ResolveReferences(const TkqPDFObjectStore& store, TkqPDFObject* obj, int& resolved) {
  if (obj == nullptr) return;
  switch (obj->ObjectType()) {
    case otIndirectReference:
      if (store.Dereference(obj) != nullptr) ++resolved;
      break;
    case otArray: {
      auto* array = static_cast<TkqPDFArrayObject*>(obj);
      for (int i = 0; i < array->GetCount(); ++i) ResolveReferences(store, array->GetItem(i), resolved);
      break;
    }
    case otDict: {
      auto* dict = static_cast<TkqPDFDictObject*>(obj);
      for (int i = 0; i < dict->GetCount(); ++i) ResolveReferences(store, dict->GetValue(i), resolved);
      break;
    }
    case otStream:
      ResolveReferences(store, static_cast<TkqPDFStreamObject*>(obj)->Dict(), resolved);
      break;
    default:
      break;
  }
}

void Load(benchmark::State& state, const std::string& file) {
  int objects = 0, pages = 0;
  for (auto _ : state) {
    TkqCustomPDFDocument doc(nullptr);
    if (!doc.LoadFromFile(file)) {
      state.SkipWithError("the file did not load");
      return;
    }
    int resolved = 0;
    const TkqPDFObjectStore& store = *doc.ObjectStore;
    for (int i = 0; i < store.Count(); ++i) ResolveReferences(store, store.GetObject(i)->Obj(), resolved);
    benchmark::DoNotOptimize(resolved);
    objects = store.Count();
    pages = doc.PageCount();
  }
  state.counters["objects"] = objects;
  state.counters["pages"] = pages;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}

void QpdfCheck(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    if (!RunQpdf("--check " + Quote(file))) {
      state.SkipWithError("qpdf --check failed");
      return;
    }
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}

// False, with the benchmark skipped, when the files could not be made.
bool Ready(benchmark::State& state) {
  if (Files().error.empty()) return true;
  state.SkipWithError(Files().error.c_str());
  return false;
}

void BM_LoadClassic(benchmark::State& state) {
  if (Ready(state)) Load(state, Files().classic);
}
void BM_QpdfCheckClassic(benchmark::State& state) {
  if (Ready(state)) QpdfCheck(state, Files().classic);
}
void BM_LoadObjectStreams(benchmark::State& state) {
  if (Ready(state)) Load(state, Files().objectStreams);
}
void BM_QpdfCheckObjectStreams(benchmark::State& state) {
  if (Ready(state)) QpdfCheck(state, Files().objectStreams);
}

BENCHMARK(BM_LoadClassic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfCheckClassic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadObjectStreams)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfCheckObjectStreams)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
