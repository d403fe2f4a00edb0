// 100,000 filled paths of 8 Bezier curves each, drawn through the GDI+
// layer onto a metafile page: paths per second.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/gdiplus/GdiPlus.h"

namespace {

constexpr int kPaths = 100'000;
constexpr int kCurves = 8;

// GDI+ is started before any Gdip call and shut down only after the brush and path are deleted.
// The path and brush are made once and reused for every path of every iteration.
void BM_RecordBezierPaths(benchmark::State& state) {
  qf::ULONG_PTR token = 0;
  qf::GdiplusStartupInput input;
  qf::GdiplusStartup(&token, &input, nullptr);
  qf::GpPath* path = nullptr;
  qf::GdipCreatePath(qf::FillModeWinding, &path);
  qf::GpSolidFill* brush = nullptr;
  // An ARGB colour whose alpha is 0xFF, so the fill is opaque.
  qf::GdipCreateSolidFill(0xFF336699, &brush);
  std::size_t bytes = 0;
  for (auto _ : state) {
    qf::RECT frame{0, 0, 21000, 29700};
    qf::HDC dc = qf::CreateEnhMetaFileW(nullptr, nullptr, &frame, u"bench");
    qf::GpGraphics* graphics = nullptr;
    qf::GdipCreateFromHDC(dc, &graphics);
    qf::GdipSetPageUnit(graphics, qf::UnitPoint);
    qf::GdipSetSmoothingMode(graphics, qf::SmoothingModeAntiAlias);
    qf::GdipSetPixelOffsetMode(graphics, qf::PixelOffsetModeHalf);
    for (int i = 0; i < kPaths; ++i) {
      // A star-like closed outline of eight curves around a centre on the page.
      const float cx = 40.0f + static_cast<float>(i % 50) * 10, cy = 40.0f + static_cast<float>((i / 50) % 70) * 10;
      // Clearing the reused path also resets its fill mode, so winding is set again for each path.
      qf::GdipResetPath(path);
      qf::GdipSetPathFillMode(path, qf::FillModeWinding);
      for (int k = 0; k < kCurves; ++k) {
        // Curve k spans one eighth of the circle. For k = 0, a0 = 0, a1 ≈ 0.785 and am ≈ 0.393.
        // The ends lie at radius 20 and the two control points at radius 35, 0.2 radians either
        // side of am, which bulges each curve outward around centres from 40 to 530 across and 40
        // to 730 down.
        const double a0 = k * 2 * M_PI / kCurves, a1 = (k + 1) * 2 * M_PI / kCurves, am = (a0 + a1) / 2;
        const float r = 20, rc = 35;
        qf::GdipAddPathBezier(
            path, cx + r * static_cast<float>(std::cos(a0)), cy + r * static_cast<float>(std::sin(a0)),
            cx + rc * static_cast<float>(std::cos(am - 0.2)), cy + rc * static_cast<float>(std::sin(am - 0.2)),
            cx + rc * static_cast<float>(std::cos(am + 0.2)), cy + rc * static_cast<float>(std::sin(am + 0.2)),
            cx + r * static_cast<float>(std::cos(a1)), cy + r * static_cast<float>(std::sin(a1)));
      }
      qf::GdipClosePathFigure(path);
      qf::GdipFillPath(graphics, brush, path);
    }
    // The Graphics is deleted before the DC is closed, so all its drawing is in the recording when
    // the metafile is made.
    qf::GdipDeleteGraphics(graphics);
    qf::HENHMETAFILE emf = qf::CloseEnhMetaFile(dc);
    bytes = qf::GetEnhMetaFileBits(emf, 0, nullptr);
    qf::DeleteEnhMetaFile(emf);
  }
  state.counters["paths/s"] =
      benchmark::Counter(static_cast<double>(kPaths) * state.iterations(), benchmark::Counter::kIsRate);
  // This is the size of the last page only, not a total over iterations.
  state.counters["EMF MB"] = static_cast<double>(bytes) / 1e6;
  qf::GdipDeleteBrush(brush);
  qf::GdipDeletePath(path);
  qf::GdiplusShutdown(token);
}
BENCHMARK(BM_RecordBezierPaths)->Unit(benchmark::kMillisecond);

}  // namespace
