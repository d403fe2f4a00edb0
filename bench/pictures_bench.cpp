// The writer's picture encoders on a page-sized picture (A4 at 96 dpi): the
// PNG encoder and JPEG data at the wizard's quality. Reports megabytes of
// pixels (3 bytes each) encoded per second.
#include <benchmark/benchmark.h>

#include "export/kqCstDocEng.h"

namespace {

constexpr int kWidth = 794, kHeight = 1123;

// Colour ramps with a pattern of flat boxes: neither noise nor flat paper.
struct PagePicture {
  qf::TBitmap bitmap;
  PagePicture() {
    bitmap.SetPixelFormat(qf::pf24bit);
    bitmap.SetSize(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* line = bitmap.ScanLine(y);
      for (int x = 0; x < kWidth; ++x) {
        const bool box = (x / 64 + y / 64) % 3 == 0;
        line[3 * x] = box ? 255 : static_cast<std::uint8_t>(x * 255 / kWidth);
        line[3 * x + 1] = box ? 255 : static_cast<std::uint8_t>(y * 255 / kHeight);
        line[3 * x + 2] = box ? 255 : static_cast<std::uint8_t>((x + y) & 0xFF);
      }
    }
  }
};

void Report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 3);
}

void BM_PngPage(benchmark::State& state) {
  PagePicture page;
  for (auto _ : state) benchmark::DoNotOptimize(TkqCustomDocumentEngine::BitmapToPNG(page.bitmap, qf::clWhite));
  Report(state);
}
BENCHMARK(BM_PngPage)->Unit(benchmark::kMillisecond);

void BM_JpegPage(benchmark::State& state) {
  PagePicture page;
  for (auto _ : state) benchmark::DoNotOptimize(TkqCustomDocumentEngine::GraphicToJPEGStream(page.bitmap, 100));
  Report(state);
}
BENCHMARK(BM_JpegPage)->Unit(benchmark::kMillisecond);

}  // namespace
