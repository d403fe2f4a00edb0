// The converting page's frame animation (550 x 21, 11 frames, 100 ms) on the
// real clock without a display: CPU use while it runs and the compositions
// and copies per frame step, and the CPU use of the same form with the animation
// stopped. Aims: one composition and one copy per frame, below 3 % of a core
// running, nothing while stopped.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "platform/user/HeadlessBackend.h"
#include "platform/vcl/Forms.h"
#include "ui/ZKTBaseController.h"
#include "ui/ZKTImage.h"

namespace {

using namespace qf;
using Steady = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// An item of 11 pictures of 550 x 21, each a horizontal ramp of its own.
class Frames : public TZKTBaseController, public IZKTPictureList {
 public:
  Frames() : TZKTBaseController(nullptr) {
    for (int i = 0; i < 11; ++i) {
      strips_[i].SetSize(550, 21);
      for (int x = 0; x < 550; x += 10) {
        strips_[i].Canvas().Brush().SetColor(static_cast<TColor>(RGB((x / 2 + 23 * i) & 255, 120, 200)));
        strips_[i].Canvas().FillRect(TRect{x, 0, x + 10, 21});
      }
    }
  }
  int PictureCount(int listIndex) override { return listIndex == 0 ? 11 : 0; }
  SIZE PictureSize(int) override { return {550, 21}; }
  bool PictureTransparent(int) override { return false; }
  TColor PicturePixel(int, int, int, int) override { return clNone; }
  TRect DrawPicture(TCanvas& canvas, const TRect& rect, int, int imageIndex, unsigned) override {
    canvas.Draw(rect.left, rect.top, &strips_[imageIndex]);
    return Rect(rect.left, rect.top, rect.left + 550, rect.top + 21);
  }

 private:
  TBitmap strips_[11];
};

// Runs the application's blocking message loop for `seconds` of wall time
// (a timer of `window` wakes it at the end); the share of a core used.
double RunLoop(HWND window, double seconds) {
  double cpu0 = ProcessCpuSeconds();
  auto end = Steady::now() + std::chrono::duration<double>(seconds);
  SetTimer(window, 77, static_cast<UINT>(seconds * 1000), nullptr);
  while (Steady::now() < end) Application().HandleMessage();
  KillTimer(window, 77);
  return 100.0 * (ProcessCpuSeconds() - cpu0) / seconds;
}

void BM_FrameAnimation(benchmark::State& state) {
  bool running = state.range(0) != 0;
  InstallBackend(std::make_unique<HeadlessBackend>(true));
  Application().Initialize();
  {
    Frames frames;
    TForm form(nullptr);
    form.SetBounds(0, 0, 600, 100);
    TZKTAniCtrl ani(&form);
    ani.SetParent(&form);
    ani.SetBounds(10, 10, 550, 21);
    ani.SetImageList(&frames);
    ani.ImageListChange(0);
    ani.SetInterval(100);
    ani.SetTransparent(false);
    form.Show();
    Application().ProcessMessages();
    // Each step of the animation announces itself; a step that composed or
    // copied more than once would show as more than 1 per frame below.
    int steps = 0;
    ani.OnAnimate = [&](TObject*) { ++steps; };
    if (running) ani.SetAnimate(true);
    for (auto _ : state) {
      int frames0 = ani.FramesDrawn(), blits0 = ani.Blits(), steps0 = steps;
      state.counters["cpu_percent"] = RunLoop(form.Handle(), 2.0);
      int drawn = ani.FramesDrawn() - frames0, stepped = steps - steps0;
      state.counters["frames"] = stepped;
      state.counters["composes_per_frame"] = stepped == 0 ? 0.0 : static_cast<double>(drawn) / stepped;
      state.counters["blits_per_frame"] = stepped == 0 ? 0.0 : static_cast<double>(ani.Blits() - blits0) / stepped;
    }
    ani.SetAnimate(false);
  }
  ShutdownWindowing();
}
// Argument 1: the animation runs; 0: the form idles with it stopped.
BENCHMARK(BM_FrameAnimation)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
