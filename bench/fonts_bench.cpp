// Text measuring as the metafile processor and the engine do it: many
// extents of short strings in a few fonts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "platform/fonts/FontService.h"
#include "tests/support/FontRequest.h"

namespace {

constexpr char kText[] = "The quick brown fox jumps over the dog..";  // 40 characters
static_assert(sizeof kText - 1 == 40);

qf::LOGFONTW Arial(qf::LONG height) { return qf::testfonts::Request(u"Arial", height, qf::FW_DONTCARE); }

// The extent through a font the caller holds (a selected font).
void BM_TextExtentW(benchmark::State& state) {
  const qf::FontInstancePtr font = qf::CreateFontInstance(Arial(-13));
  const std::u16string text(std::begin(kText), std::end(kText) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(font->TextExtent(text));
}
BENCHMARK(BM_TextExtentW)->Iterations(100000);

void BM_TextExtentA(benchmark::State& state) {
  const qf::FontInstancePtr font = qf::CreateFontInstance(Arial(-13));
  const std::string text(kText);
  for (auto _ : state) benchmark::DoNotOptimize(font->TextExtentA(text));
}
BENCHMARK(BM_TextExtentA)->Iterations(100000);

// Font made from its request for every call, as code that creates and
// selects a font per measurement does: the cache must make this cheap too.
void BM_CreateFontAndTextExtent(benchmark::State& state) {
  const std::u16string text(std::begin(kText), std::end(kText) - 1);
  const qf::LOGFONTW request = Arial(-13);
  for (auto _ : state) benchmark::DoNotOptimize(qf::CreateFontInstance(request)->TextExtent(text));
}
BENCHMARK(BM_CreateFontAndTextExtent)->Iterations(100000);

// A new size every call (more sizes than the cache keeps): the face is
// loaded once, the match and the instance are made every time.
void BM_CreateFontNewSize(benchmark::State& state) {
  qf::LONG height = -8;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qf::CreateFontInstance(Arial(height)));
    height = height <= -16000 ? -8 : height - 1;
  }
}
BENCHMARK(BM_CreateFontNewSize);

}  // namespace
