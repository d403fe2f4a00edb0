// The RTF writer's share of a conversion: pages of text items, as a page of a
// manual gives them (about 400 runs of words on a page), written in either
// layout mode into a file, pages written one at a time as the wizard does;
// and pages that are one picture each (the third mode) holding a photograph
// of the page's size, their data written as hexadecimal text (the engine's
// default) or binary (the wizard's).
#include <benchmark/benchmark.h>

#include <string>

#include "export/kqRTFEng.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kPages = 20;
constexpr int kLines = 50;
constexpr int kRunsPerLine = 8;

void WriteDocument(benchmark::State& state, TkqRTFEncodingType mode) {
  qf::testutil::TempFolder folder("qf-rtf-bench");
  std::u16string words[kRunsPerLine];
  for (int run = 0; run < kRunsPerLine; ++run) words[run] = qf::AnsiToWide("word" + std::to_string(run) + " and more,");
  for (auto _ : state) {
    TkqRTFEngine engine(nullptr);
    engine.Preferences().SetShowSetupDialog(false);
    engine.Preferences().SetOpenAfterCreate(false);
    engine.Preferences().SetProcessAfterEachPage(true);
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.DocumentEncodingType = mode;
    engine.SetFileName(folder.File("bench.rtf"));
    engine.BeginDoc();
    for (int page = 0; page < kPages; ++page) {
      if (page > 0) engine.NewPage();
      for (int line = 0; line < kLines; ++line) {
        for (int run = 0; run < kRunsPerLine; ++run) engine.TextOut(60 + run * 80, 60 + line * 18, words[run]);
      }
    }
    engine.EndDoc();
  }
  state.SetItemsProcessed(state.iterations() * kPages * kLines * kRunsPerLine);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kPages), benchmark::Counter::kIsRate);
}

void BM_PositionedFrames(benchmark::State& state) { WriteDocument(state, etPositionalAccuracy); }
void BM_EaseOfEditingLines(benchmark::State& state) { WriteDocument(state, etEaseOfEditing); }

BENCHMARK(BM_PositionedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EaseOfEditingLines)->Unit(benchmark::kMillisecond);

// An A4 page at 96 dpi of colour ramps, as 24-bit pixels.
std::unique_ptr<qf::TBitmap> PagePhotograph() {
  auto bitmap = std::make_unique<qf::TBitmap>();
  bitmap->SetPixelFormat(qf::pf24bit);
  bitmap->SetSize(794, 1123);
  for (int y = 0; y < bitmap->Height(); ++y) {
    std::uint8_t* line = bitmap->ScanLine(y);
    for (int x = 0; x < bitmap->Width(); ++x, line += 3)
      line[0] = static_cast<std::uint8_t>(x), line[1] = static_cast<std::uint8_t>(y),
      line[2] = static_cast<std::uint8_t>(x + y);
  }
  return bitmap;
}

void BM_WholePagePictures(benchmark::State& state) {
  constexpr int kPicturePages = 4;
  qf::testutil::TempFolder folder("qf-rtf-bench");
  const std::unique_ptr<qf::TBitmap> photograph = PagePhotograph();
  for (auto _ : state) {
    TkqRTFEngine engine(nullptr);
    engine.Preferences().SetShowSetupDialog(false);
    engine.Preferences().SetOpenAfterCreate(false);
    engine.Preferences().SetProcessAfterEachPage(true);
    engine.Preferences().MetafileAsImage = true;
    engine.Preferences().GraphicDataInBinary = state.range(0) != 0;
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.SetFileName(folder.File("bench.rtf"));
    engine.BeginDoc();
    for (int page = 0; page < kPicturePages; ++page) {
      if (page > 0) engine.NewPage();
      engine.Canvas()->StretchDraw(qf::Rect(0, 0, photograph->Width(), photograph->Height()), photograph.get());
    }
    engine.EndDoc();
  }
  state.SetBytesProcessed(state.iterations() * kPicturePages * 794 * 1123 * 3);
}
BENCHMARK(BM_WholePagePictures)->Arg(0)->Arg(1)->ArgNames({"binary"})->Unit(benchmark::kMillisecond);

}  // namespace
