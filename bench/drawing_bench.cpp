// The cost of the control library's two heaviest paints, on the size of the
// wizard's page panels (568 x 407): one gradient fill of each style (the
// panels' 16-colour table, painted through a bitmap as the fill object
// does), and one alpha blend of a picture with a fill (the scan-line routine
// alone, and the whole effect with its fill painted).
#include <benchmark/benchmark.h>

#include "ui/ZKTBitmapEffectObject.h"
#include "ui/ZKTGradient.h"
#include "ui/ZKTScanLines.h"
#include "ui/ZKTUtils.h"

namespace {

constexpr int kWidth = 568, kHeight = 407;

void Sized(qf::TBitmap& bitmap, qf::TColor color) {
  bitmap.SetPixelFormat(qf::pf24bit);
  bitmap.SetSize(kWidth, kHeight);
  bitmap.Canvas().Brush().SetColor(color);
  bitmap.Canvas().FillRect(qf::Rect(0, 0, kWidth, kHeight));
}

void BM_GradientFill(benchmark::State& state) {
  const auto style = static_cast<TZKTGradientStyle>(state.range(0));
  TZKTGradient gradient;
  gradient.SetColor(qf::clBlue);
  gradient.SetEndColor(qf::clWhite);
  gradient.SetStyle(style);
  qf::TBitmap target;
  Sized(target, qf::clWhite);
  for (auto _ : state)
    ZKTFillGradient(target.Canvas(), qf::Rect(0, 0, kWidth, kHeight), style, 0, kZKTGradientOffScreen, nullptr,
                    gradient.Colors());
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_GradientFill)->DenseRange(gstHorizontal, gstTopRightDiagonal)->Unit(benchmark::kMillisecond);

void BM_AlphaBlendScanLines(benchmark::State& state) {
  qf::TBitmap image, fill;
  Sized(image, qf::clRed);
  Sized(fill, qf::clLime);
  for (auto _ : state) ZKTAlphaBlendBitmaps(image, fill, qf::Rect(0, 0, kWidth, kHeight), {0, 0}, 0.6, image, {0, 0});
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_AlphaBlendScanLines)->Unit(benchmark::kMillisecond);

void BM_AlphaBlendEffect(benchmark::State& state) {
  TZKTBitmapEffectObject effect;
  effect.AlphaBlend().FillObject().SetStyle(sfGradient);
  qf::TBitmap image;
  Sized(image, qf::clRed);
  for (auto _ : state) effect.Apply(image);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_AlphaBlendEffect)->Unit(benchmark::kMillisecond);

}  // namespace
