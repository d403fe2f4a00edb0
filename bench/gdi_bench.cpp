// Recording and enumerating a page of 1,000,000 polygon records, in MB/s.
#include <benchmark/benchmark.h>

#include "platform/gdi/Gdi.h"

namespace {

// Each polygon is a 10 by 10 square. For example, i = 123456 gives x = 456 and y = 123, so every
// corner stays within 0..1009.
constexpr int kPolygons = 1'000'000;

// Records all kPolygons squares on one metafile DC and returns the closed metafile, which the
// caller must free with DeleteEnhMetaFile.
qf::HENHMETAFILE RecordPolygons() {
  qf::HDC dc = qf::CreateEnhMetaFileW(nullptr, nullptr, nullptr, u"bench");
  qf::POINT pts[4];
  for (int i = 0; i < kPolygons; ++i) {
    int x = i % 1000, y = (i / 1000) % 1000;
    pts[0] = {x, y}, pts[1] = {x + 10, y}, pts[2] = {x + 10, y + 10}, pts[3] = {x, y + 10};
    qf::Polygon(dc, pts, 4);
  }
  return qf::CloseEnhMetaFile(dc);
}

void BM_RecordPolygons(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    qf::HENHMETAFILE emf = RecordPolygons();
    // A size query with no buffer: bytes keeps the size of the last recording, and both the byte
    // count and the MB/s rate use it.
    bytes = qf::GetEnhMetaFileBits(emf, 0, nullptr);
    qf::DeleteEnhMetaFile(emf);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordPolygons)->Unit(benchmark::kMillisecond);

void BM_EnumeratePolygons(benchmark::State& state) {
  // Recorded once outside the timed loop, so only the enumeration is measured.
  qf::HENHMETAFILE emf = RecordPolygons();
  std::size_t bytes = qf::GetEnhMetaFileBits(emf, 0, nullptr);
  for (auto _ : state) {
    long long points = 0;
    qf::EnumEnhMetaFile(
        nullptr, emf,
        [&](qf::HDC, qf::HANDLETABLE*, const qf::ENHMETARECORD* r, int, qf::LPARAM) {
          // Only polygon16 records add their point counts, and returning 1 lets the enumeration go
          // on to the next record.
          if (r->iType == qf::EMR_POLYGON16) points += reinterpret_cast<const qf::EMRPOLY*>(r)->cpts;
          return 1;
        },
        0, nullptr);
    benchmark::DoNotOptimize(points);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  qf::DeleteEnhMetaFile(emf);
}
BENCHMARK(BM_EnumeratePolygons)->Unit(benchmark::kMillisecond);

}  // namespace
