/*
 * Tests the high-resolution timer in both of its modes: multimedia callbacks and a worker thread,
 * chosen by SetUseThread and covered by the parameterised suite. Ticks reach the main thread
 * through the headless session's message queue or through CheckSynchronize, so Serve pumps both
 * for a stretch of real time. The checks cover interval clamping, starting only when both enabled
 * and given a handler, leaving no thread or time event after destruction, and collapsing ticks
 * missed during a slow handler or a busy main thread instead of queuing them.
 */
#include "ui/ZKTTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/rtl/Exceptions.h"
#include "tests/support/user/Headless.h"

using namespace qf;
using namespace std::chrono_literals;

namespace {

// Counts the entries of /proc/self/task, one for each thread of this process on Linux.
int ThreadsOfProcess() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Pumps the queue and the worker's synchronised calls for `ms` of real time.
void Serve(testkit::HeadlessSession& session, std::chrono::milliseconds ms) {
  auto end = std::chrono::steady_clock::now() + ms;
  // Keeps pumping until the deadline, so ticks that arrive at any moment in the period are
  // handled.
  while (std::chrono::steady_clock::now() < end) {
    session.PumpUntilIdle();
    CheckSynchronize(1);
  }
}

class HiTimer : public ::testing::TestWithParam<bool> {
 protected:
  testkit::HeadlessSession session;
};

TEST_P(HiTimer, StartsOnlyWithAHandlerAndClampsTheInterval) {
  TZKTHiTimer timer(nullptr);
  timer.SetUseThread(GetParam());
  timer.SetInterval(0);
  // An interval of 0 is raised to 1, and 70000 is stored as given.
  EXPECT_EQ(timer.Interval(), 1u);
  timer.SetInterval(70000);  // beyond 16 bits
  EXPECT_EQ(timer.Interval(), 70000u);
  timer.SetInterval(20);
  timer.SetEnabled(true);
  // Enabled alone does not start the timer; setting a handler does.
  EXPECT_FALSE(timer.Running());
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  EXPECT_TRUE(timer.Running());
  Serve(session, 150ms);
  // 150 ms at a 20 ms interval allows about seven ticks; asking for 2 leaves room for scheduling
  // delays.
  EXPECT_GE(ticks, 2);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());
  int stopped = ticks;
  Serve(session, 60ms);
  // Another 60 ms of serving after disabling adds no ticks, so no tick posted earlier runs late.
  EXPECT_EQ(ticks, stopped);
}

TEST_P(HiTimer, DestroyingAnEnabledTimerLeavesNoThread) {
  int before = ThreadsOfProcess();
  {
    TZKTHiTimer timer(nullptr);
    timer.SetUseThread(GetParam());
    timer.SetInterval(5);
    int ticks = 0;
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    timer.SetEnabled(true);
    Serve(session, 40ms);
    EXPECT_GT(ticks, 0);
  }
  // After destruction no time events remain and the thread count is back to its earlier value.
  EXPECT_EQ(RunningTimeEvents(), 0);
  EXPECT_EQ(ThreadsOfProcess(), before);
  session.PumpUntilIdle();  // a tick posted before the end finds no timer
}

TEST_P(HiTimer, TicksDuringASlowHandlerAreDropped) {
  TZKTHiTimer timer(nullptr);
  timer.SetUseThread(GetParam());
  timer.SetInterval(20);
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) {
    if (++ticks == 1) std::this_thread::sleep_for(300ms);
  });
  timer.SetEnabled(true);
  // This loop ends only after the first handler call, including its 300 ms sleep, has returned.
  while (ticks == 0) {
    session.PumpUntilIdle();
    CheckSynchronize(1);
  }
  // Fifteen periods passed inside the handler; queued, they would run now.
  session.PumpUntilIdle();
  CheckSynchronize();
  // At most 2: the first tick plus at most one for all the periods missed during the sleep.
  EXPECT_LE(ticks, 2);
}

// Names the instances "Threaded" and "Multimedia" after the parameter.
INSTANTIATE_TEST_SUITE_P(Modes, HiTimer, ::testing::Values(false, true),
                         [](const auto& testInfo) { return testInfo.param ? "Threaded" : "Multimedia"; });

TEST(HiTimerMultimedia, TicksWhileTheMainThreadIsBusyWaitAsOne) {
  testkit::HeadlessSession session;
  TZKTHiTimer timer(nullptr);
  timer.SetUseThread(false);
  timer.SetInterval(20);
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  timer.SetEnabled(true);
  // The main thread sleeps without pumping for 300 ms, about 15 intervals, yet at most 2 ticks
  // follow.
  std::this_thread::sleep_for(300ms);
  session.PumpUntilIdle();
  EXPECT_GE(ticks, 1);
  EXPECT_LE(ticks, 2);
}

TEST(HiTimerThreaded, WithoutSynchronizeTheHandlerRunsOnTheWorker) {
  testkit::HeadlessSession session;
  TZKTHiTimer timer(nullptr);
  // With Synchronize off the handler does not wait for the main thread, so the test only sleeps
  // and never pumps; atomics are used because the handler writes them from another thread.
  timer.Synchronize = false;
  timer.SetInterval(5);
  std::atomic<bool> onWorker{false};
  std::atomic<int> ticks{0};
  timer.SetOnTimer([&](TObject*) {
    onWorker = !IsMainThread();
    ++ticks;
  });
  timer.SetEnabled(true);
  // A 2-second deadline keeps the wait bounded if no tick ever comes.
  auto end = std::chrono::steady_clock::now() + 2s;
  while (ticks == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  timer.SetEnabled(false);
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(onWorker);
}

}  // namespace
