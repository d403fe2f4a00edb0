/*
 * Exercises the multimedia timer functions: timeSetEvent runs Count with a Probe passed as user
 * data, and the test thread watches that Probe's atomic fields to see when a callback is running
 * and how often it ran. The tests check which requests are refused, that killing waits for a
 * running callback and leaves no thread, that slow callbacks skip missed periods, that a callback
 * may kill its own event, and that a one-shot event fires once.
 */
#include "platform/kernel/Multimedia.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace qf {
namespace {

using namespace std::chrono_literals;

int ThreadsOfProcess() {
  int n = 0;
  // Each entry of /proc/self/task is one thread of this process.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

struct Probe {
  std::atomic<int> calls{0};
  std::atomic<bool> inside{false};
  std::chrono::milliseconds work{0};
  // Holds the id Count kills from inside itself; 0 matches no event because ids are never 0.
  std::atomic<UINT> killOwn{0};
};

void Count(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* p = reinterpret_cast<Probe*>(user);
  // `inside` stays true while the callback sleeps for `work`, so a test can catch a callback
  // mid-run.
  p->inside = true;
  ++p->calls;
  std::this_thread::sleep_for(p->work);
  if (p->killOwn == id) timeKillEvent(id);
  p->inside = false;
}

template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 2000ms) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(MultimediaTimer, RefusesWhatItCannotRun) {
  Probe p;
  struct Case {
    UINT delay;
    LPTIMECALLBACK callback;
  } cases[] = {{0, &Count}, {1000001, &Count}, {10, nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(timeSetEvent(c.delay, 0, c.callback, reinterpret_cast<DWORD_PTR>(&p), TIME_PERIODIC), 0u);
  EXPECT_EQ(timeKillEvent(12345), MMSYSERR_INVALPARAM);
  TIMECAPS caps;
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(0), TIMERR_NOCANDO);
}

TEST(MultimediaTimer, KillWaitsForARunningCallbackAndLeavesNoThread) {
  int before = ThreadsOfProcess();
  Probe p;
  p.work = 60ms;
  UINT id = timeSetEvent(5, 5, &Count, reinterpret_cast<DWORD_PTR>(&p), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(WaitFor([&] { return p.inside.load(); }));
  // The kill lands during the 60 ms sleep, so `inside` being false right after shows the kill
  // waited for the callback.
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_FALSE(p.inside);
  int calls = p.calls;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(p.calls, calls);
  EXPECT_EQ(RunningTimeEvents(), 0);
  EXPECT_EQ(ThreadsOfProcess(), before);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST(MultimediaTimer, SlowCallbackSkipsMissedPeriods) {
  Probe p;
  p.work = 50ms;
  UINT id = timeSetEvent(5, 5, &Count, reinterpret_cast<DWORD_PTR>(&p), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(220ms);
  timeKillEvent(id);
  // Fired back to back the missed periods would make about 40 calls.
  EXPECT_GE(p.calls, 2);
  // In 220 ms, 50 ms callbacks fit about 4 calls, hence the bounds of 2 to 6.
  EXPECT_LE(p.calls, 6);
}

TEST(MultimediaTimer, CallbackMayKillItsOwnEvent) {
  Probe p;
  UINT id = timeSetEvent(5, 5, &Count, reinterpret_cast<DWORD_PTR>(&p), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  p.killOwn = id;
  ASSERT_TRUE(WaitFor([&] { return RunningTimeEvents() == 0; }));
  ASSERT_TRUE(WaitFor([&] { return !p.inside.load(); }));
  int calls = p.calls;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(p.calls, calls);
}

TEST(MultimediaTimer, OneShotFiresOnce) {
  Probe p;
  UINT id = timeSetEvent(5, 5, &Count, reinterpret_cast<DWORD_PTR>(&p), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(p.calls, 1);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

TEST(Sound, StoppingSucceedsAndPlayingReportsFailure) {
  // Stopping with a null sound succeeds, while playing a file is reported as failed.
  EXPECT_TRUE(sndPlaySoundA(nullptr, 0));
  EXPECT_FALSE(sndPlaySoundA("/usr/share/sounds/ding.wav", SND_ASYNC | SND_NODEFAULT));
}

}  // namespace
}  // namespace qf
