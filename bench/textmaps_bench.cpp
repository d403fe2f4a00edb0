// Look-ups of text decoding: a CID through a character-collection map (in
// range and far past it) and a glyph name through the glyph list. Each is one
// binary search; the maps load before the timing starts.
#include <benchmark/benchmark.h>

#include "render/kqPDFTextMaps.h"

namespace {

void BM_CIDToUnicode(benchmark::State& state) {
  const unsigned stride = static_cast<unsigned>(state.range(0));
  benchmark::DoNotOptimize(kqPDFTextMaps::CIDToUnicode("AdobeJapan1", 1));
  unsigned cid = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kqPDFTextMaps::CIDToUnicode("AdobeJapan1", cid));
    cid = (cid + stride) % 23060;  // the CIDs of Adobe-Japan1-7
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CIDToUnicode)->Arg(7);

void BM_CIDToUnicodeHugeCIDs(benchmark::State& state) {
  benchmark::DoNotOptimize(kqPDFTextMaps::CIDToUnicode("AdobeGB1", 1));
  unsigned cid = 0x80000000u;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kqPDFTextMaps::CIDToUnicode("AdobeGB1", cid));
    cid += 0x10001u;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CIDToUnicodeHugeCIDs);

void BM_GlyphToUnicode(benchmark::State& state) {
  const char* names[] = {"A", "eacute", "quotedblleft", "dalethatafpatah", "uni0041", "zukatakana", "fi", "g123"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kqPDFTextMaps::GlyphToUnicode(names[i]));
    i = (i + 1) % std::size(names);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlyphToUnicode);

}  // namespace
