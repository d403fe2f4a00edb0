/*
 * Tests TThread's Synchronize, destruction, exception passing and self-freeing. Synchronize runs a
 * worker's call on the main thread, and an exception thrown there comes back as the thread's
 * FatalException. The tests compare the process's thread count before and after, to catch threads
 * left running.
 */
#include "platform/rtl/Thread.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "platform/rtl/Exceptions.h"

namespace qf {
namespace {

// Counts the entries of /proc/self/task other than "." and "..". Returns -1 when the directory
// cannot be opened.
int ThreadsOfProcess() {
  int count = 0;
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count;
}

// Synchronises a few times and counts what the main thread ran for it.
class Synchroniser : public TThread {
 public:
  explicit Synchroniser(int calls) : calls_(calls) {}
  // Derived destructors run before the base's, so this stops the thread while calls_ and ranOnMain
  // still exist.
  ~Synchroniser() override { TerminateAndWait(); }
  int ranOnMain = 0;

 protected:
  void Execute() override {
    for (int i = 0; i < calls_; ++i) Synchronize([this] { ranOnMain += IsMainThread() ? 1 : 0; });
    SetReturnValue(calls_);
  }

 private:
  int calls_;
};

TEST(Thread, SynchronizeWhileTheMainThreadWaitsDoesNotDeadlock) {
  int before = ThreadsOfProcess();
  for (int run = 0; run < 200; ++run) {
    Synchroniser thread(3);
    thread.Resume();
    // WaitFor returns the value given to SetReturnValue, 3 here, even though the main thread
    // blocks here while the worker's three Synchronize calls still need it.
    ASSERT_EQ(thread.WaitFor(), 3);
    ASSERT_EQ(thread.ranOnMain, 3);
  }
  EXPECT_EQ(ThreadsOfProcess(), before);
}

class UntilTerminated : public TThread {
 public:
  ~UntilTerminated() override { TerminateAndWait(); }
  std::atomic<int> loops{0};

 protected:
  void Execute() override {
    while (!Terminated()) ++loops;
  }
};

TEST(Thread, DestroyingEndsTheThreadWhetherStartedOrNot) {
  int before = ThreadsOfProcess();
  {
    UntilTerminated running;
    running.Resume();
    while (running.loops == 0) std::this_thread::yield();
    UntilTerminated neverStarted;
    EXPECT_TRUE(neverStarted.Suspended());
  }
  EXPECT_EQ(ThreadsOfProcess(), before);
}

class Failing : public TThread {
 protected:
  void Execute() override {
    Synchronize([] { throw EInvalidOperation("refused"); });
  }
};

TEST(Thread, AnExceptionOfTheSynchronisedCallReachesTheThread) {
  Failing thread;
  thread.Resume();
  thread.WaitFor();
  ASSERT_TRUE(thread.FatalException());
  EXPECT_THROW(std::rethrow_exception(thread.FatalException()), EInvalidOperation);
}

class SelfFreeing : public TThread {
 protected:
  void Execute() override {}
};

TEST(Thread, FreeOnTerminateRunsOnTerminateOnTheMainThreadAndGoes) {
  int before = ThreadsOfProcess();
  bool terminatedOnMain = false;
  auto* thread = new SelfFreeing;
  thread->FreeOnTerminate = true;
  thread->OnTerminate = [&](TObject*) { terminatedOnMain = IsMainThread(); };
  thread->Resume();
  // Drives pending synchronised calls for at most 500 rounds; OnTerminate runs during one of them.
  for (int i = 0; i < 500 && !terminatedOnMain; ++i) CheckSynchronize(10);
  EXPECT_TRUE(terminatedOnMain);
  // The thread frees itself after OnTerminate, so the count may drop a little later.
  for (int i = 0; i < 500 && ThreadsOfProcess() != before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(ThreadsOfProcess(), before);
}

}  // namespace
}  // namespace qf
