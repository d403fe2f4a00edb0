// The windowing layer's loop and painting: CPU use of an idle GTK loop,
// latency of a post from another thread, the rate of a 50 ms timer, and a
// full repaint of a form with 20 child windows.
//
// The GTK cases need a display (run under xvfb-run); without one they are
// skipped with a message. Aims: idle below 1 % of a core, wake below 10 ms,
// 20 +- 1 ticks per second, repaint below 5 ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/gtk/GtkBackend.h"
#include "platform/user/HeadlessBackend.h"

namespace {

using namespace qf;
using Steady = std::chrono::steady_clock;

LRESULT Plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

// Installs the backend a case asks for: 0 headless on the real clock, 1 GTK.
bool Install(benchmark::State& state) {
  if (state.range(0) == 0) {
    InstallBackend(std::make_unique<HeadlessBackend>(true));
  } else {
    std::string error;
    if (!InstallGtkBackend(&error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
  }
  WNDCLASSA wc;
  wc.lpfnWndProc = Plain;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "Bench";
  RegisterClassA(&wc);
  return true;
}

HWND ShownForm(int width, int height) {
  HWND form = CreateWindowExA(0, "Bench", "Bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, width, height,
                              nullptr, nullptr, nullptr, nullptr);
  ShowWindow(form, SW_SHOW);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  return form;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_IdleLoopCpu(benchmark::State& state) {
  if (!Install(state)) return;
  HWND form = ShownForm(300, 200);
  for (auto _ : state) {
    // One second with nothing to do but a timer at its end.
    SetTimer(form, 1, 1000, nullptr);
    double cpu0 = ProcessCpuSeconds();
    auto t0 = Steady::now();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER) DispatchMessageA(&msg);
    double wall = std::chrono::duration<double>(Steady::now() - t0).count();
    KillTimer(form, 1);
    state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
  }
  ShutdownWindowing();
}
BENCHMARK(BM_IdleLoopCpu)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CrossThreadWake(benchmark::State& state) {
  if (!Install(state)) return;
  HWND form = ShownForm(200, 100);
  std::mutex m;
  std::condition_variable cv;
  bool go = false, stop = false;
  std::thread poster([&] {
    for (;;) {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return go || stop; });
      if (stop) return;
      go = false;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the main thread is waiting by now
      auto sent = Steady::now().time_since_epoch().count();
      PostMessageA(form, WM_APP, 0, static_cast<LPARAM>(sent));
    }
  });
  double worst = 0;
  for (auto _ : state) {
    {
      std::lock_guard lock(m);
      go = true;
    }
    cv.notify_one();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_APP) DispatchMessageA(&msg);
    double latency = std::chrono::duration<double>(Steady::now().time_since_epoch() -
                                                   Steady::duration(static_cast<Steady::rep>(msg.lParam)))
                         .count();
    worst = std::max(worst, latency);
    state.SetIterationTime(latency);
  }
  {
    std::lock_guard lock(m);
    stop = true;
  }
  cv.notify_one();
  poster.join();
  state.counters["worst_ms"] = worst * 1000;
  ShutdownWindowing();
}
BENCHMARK(BM_CrossThreadWake)->Arg(0)->Arg(1)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_TimerTickRate(benchmark::State& state) {
  if (!Install(state)) return;
  HWND form = ShownForm(200, 100);
  for (auto _ : state) {
    SetTimer(form, 1, 50, nullptr);
    int ticks = 0;
    auto end = Steady::now() + std::chrono::seconds(2);
    MSG msg;
    while (Steady::now() < end && GetMessageA(&msg, nullptr, 0, 0) > 0) {
      ticks += msg.message == WM_TIMER;
      DispatchMessageA(&msg);
    }
    KillTimer(form, 1);
    state.counters["ticks_per_s"] = ticks / 2.0;
  }
  ShutdownWindowing();
}
BENCHMARK(BM_TimerTickRate)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RepaintTwentyChildren(benchmark::State& state) {
  InstallBackend(std::make_unique<HeadlessBackend>());
  WNDCLASSA wc;
  wc.lpfnWndProc = Plain;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "Bench";
  RegisterClassA(&wc);
  HWND form = ShownForm(568, 407);
  for (int i = 0; i < 20; ++i) {
    int x = 8 + (i % 5) * 110, y = 8 + (i / 5) * 98;
    CreateWindowExA(i % 2 ? WS_EX_CLIENTEDGE : 0, "Bench", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, x,
                    y, 100, 88, form, nullptr, nullptr, nullptr);
  }
  UpdateWindow(form);
  for (auto _ : state)
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ShutdownWindowing();
}
BENCHMARK(BM_RepaintTwentyChildren)->Unit(benchmark::kMillisecond);

}  // namespace
