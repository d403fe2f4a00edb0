// Loading a large PDF: LoadFromFile on a file of several MB and thousands of
// objects, then every reference of every stored object resolved through the
// store, next to `qpdf --check` on the same file in the same run. Our load
// must not be slower than qpdf's check.
//
// Two kinds of file are loaded. The first is made once per run by qpdf from
// the fixture PDFs: each fixture is copied under many names, so that qpdf
// copies its pages and resources again for each name, and the pages of all
// copies are put into one document, once with classic cross-reference tables
// and once with object and cross-reference streams. Everything lives in a
// private temporary folder. The second are two real manuals of TeX Live's
// LaTeX documentation (Debian package texlive-latex-base-doc), loaded only
// when they are installed: source2e.pdf (1,221 pages, about 90,000 objects,
// all in object streams) and interface3.pdf (345 pages).
//
// Besides the time, each load reports its memory, measured once outside the
// timed loop: the process's peak resident size while the file loads
// (peakMiB) and how much that peak lies above the resident size before the
// load (loadMiB). The conversion must stay under 64 MiB on both manuals.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "tests/support/QpdfTools.h"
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
  std::string classic;                               // classic cross-reference tables
  std::string objectStreams;                         // object streams and cross-reference streams
  std::string error;
};

const BigFiles& Files() {
  static const BigFiles files = [] {
    BigFiles f;
    if (!qf::testutil::HaveCommand("qpdf")) {
      f.error = "qpdf is not installed (tools/install-deps)";
      return f;
    }
    f.folder = std::make_unique<qf::testutil::TempFolder>("qf-load-bench");
    std::string pages;
    for (const char* fixture : {"pdftex", "libreoffice", "reportlab", "cairo", "ghostscript"}) {
      const std::string source = std::string(QF_FIXTURES_DIR) + "/pdf/" + fixture + ".pdf";
      for (int i = 0; i < kCopies; ++i) {
        const std::string copy = f.folder->File(std::string(fixture) + std::to_string(i) + ".pdf");
        std::filesystem::copy_file(source, copy);
        pages += ' ';
        pages += Quote(copy);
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
    case otStream: ResolveReferences(store, static_cast<TkqPDFStreamObject*>(obj)->Dict(), resolved); break;
    default: break;
  }
}

// A value in kB of /proc/self/status ("VmRSS:", "VmHWM:") in MiB; 0 when
// it cannot be read.
double StatusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
  }
  return 0;
}

struct LoadMemory {
  double peak = 0;    // the process's peak resident size during the load
  double growth = 0;  // that peak above the resident size before the load
};

// Loads `file` once with the peak resident size reset before: memory the
// earlier benchmarks freed is handed back first, so that the peak is this
// load's. All zero where the kernel cannot reset the peak.
LoadMemory MeasureLoadMemory(const std::string& file) {
  malloc_trim(0);
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";  // the peak becomes the current resident size
    reset.flush();
    if (!reset) return {};
  }
  LoadMemory memory;
  const double before = StatusMiB("VmRSS:");
  {
    TkqCustomPDFDocument doc(nullptr);
    doc.LoadFromFile(file);
    memory.peak = StatusMiB("VmHWM:");
  }
  memory.growth = memory.peak - before;
  return memory;
}

void Load(benchmark::State& state, const std::string& file) {
  const LoadMemory memory = MeasureLoadMemory(file);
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
  state.counters["peakMiB"] = memory.peak;
  state.counters["loadMiB"] = memory.growth;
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

constexpr const char* kSource2e = "/usr/share/doc/texlive-doc/latex/base/source2e.pdf";
constexpr const char* kInterface3 = "/usr/share/doc/texlive-doc/latex/l3kernel/interface3.pdf";

// False, with the benchmark skipped, when the manual is not installed.
bool Installed(benchmark::State& state, const char* file) {
  if (std::filesystem::exists(file)) return true;
  state.SkipWithError("not installed (Debian package texlive-latex-base-doc)");
  return false;
}

void BM_LoadSource2e(benchmark::State& state) {
  if (Installed(state, kSource2e)) Load(state, kSource2e);
}
void BM_QpdfCheckSource2e(benchmark::State& state) {
  if (!Installed(state, kSource2e)) return;
  if (!qf::testutil::HaveCommand("qpdf")) return state.SkipWithError("qpdf is not installed (tools/install-deps)");
  QpdfCheck(state, kSource2e);
}
void BM_LoadInterface3(benchmark::State& state) {
  if (Installed(state, kInterface3)) Load(state, kInterface3);
}
void BM_QpdfCheckInterface3(benchmark::State& state) {
  if (!Installed(state, kInterface3)) return;
  if (!qf::testutil::HaveCommand("qpdf")) return state.SkipWithError("qpdf is not installed (tools/install-deps)");
  QpdfCheck(state, kInterface3);
}

// The manuals first: their memory is measured before the large made files
// have grown the process.
BENCHMARK(BM_LoadSource2e)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfCheckSource2e)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadInterface3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfCheckInterface3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadClassic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfCheckClassic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadObjectStreams)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfCheckObjectStreams)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
