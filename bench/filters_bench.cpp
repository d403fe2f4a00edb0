// Flate decoding of a stream object through the toolkit's filter chain (its
// /Filter and /DecodeParms read as the document reads them) next to zlib's
// own inflate of the same data. The chain adds a growing output stream; it
// must stay within 1.3 times raw zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdf/kqFilters.h"
#include "pdf/kqPDFObjects.h"
#include "tests/support/Deflate.h"

namespace {

// About 4 MB of page-content-like text: operators, numbers and strings.
const std::string& ContentStream() {
  static const std::string text = [] {
    std::string s;
    unsigned x = 12345;
    while (s.size() < 4 * 1024 * 1024) {
      x = x * 1103515245 + 12345;
      s += "BT /F" + std::to_string(x % 7) + " " + std::to_string(8 + x % 5) + " Tf " + std::to_string(x % 600) + " " +
           std::to_string((x >> 8) % 800) + " Td (Word" + std::to_string((x >> 4) % 1000) + " text) Tj ET\n";
      if (x % 3 == 0) s += std::to_string(x % 97) + ".5 0 0 1 0 0 cm 0.2 0.4 0.6 rg\n";
    }
    return s;
  }();
  return text;
}

const std::string& Compressed() {
  static const std::string z = qf::testutil::Deflate(ContentStream());
  return z;
}

// zlib's one-call inflate into a new buffer of the exact size, which only a
// caller that knows the size in advance can do; the chain has to find it out.
void BM_RawZlibInflate(benchmark::State& state) {
  const std::string& z = Compressed();
  const std::size_t size = ContentStream().size();
  for (auto _ : state) {
    std::unique_ptr<Bytef[]> out(new Bytef[size]);
    uLongf length = size;
    uncompress(out.get(), &length, reinterpret_cast<const Bytef*>(z.data()), z.size());
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ContentStream().size()));
}
BENCHMARK(BM_RawZlibInflate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FlateFilterChain(benchmark::State& state) {
  const std::string& z = Compressed();
  auto data = std::make_unique<qf::TMemoryStream>();
  data->WriteBuffer(z.data(), static_cast<std::int64_t>(z.size()));
  auto dict = std::make_unique<TkqPDFDictObject>();
  dict->AddName("/Filter", "/FlateDecode");
  dict->AddInteger("/Length", static_cast<std::int32_t>(z.size()));
  const TkqPDFStreamObject stream(std::move(dict), std::move(data));
  for (auto _ : state) {
    auto decoded = DecodeStream(stream);
    benchmark::DoNotOptimize(decoded->Memory());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ContentStream().size()));
}
BENCHMARK(BM_FlateFilterChain)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the usual table, then the chain's median time over raw zlib's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double raw = times_["BM_RawZlibInflate"], chain = times_["BM_FlateFilterChain"];
    if (raw > 0 && chain > 0) {
      std::printf("Flate filter chain / raw zlib inflate = %.2f (must stay within 1.30)\n", chain / raw);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
