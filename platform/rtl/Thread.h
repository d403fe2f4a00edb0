#pragma once
// Delphi's TThread: a worker whose Execute runs on a thread of its own, and
// which hands work to the main thread through Synchronize.
//
// The main thread serves synchronised calls from its message loop
// (CheckSynchronize) and while it waits for a thread in WaitFor, so a worker
// that synchronises while the main thread waits for it cannot deadlock.
//
// Delphi starts a thread created "not suspended" after its constructor ends;
// a C++ base constructor cannot know when the derived one has ended, so every
// thread here is created suspended and begins with Resume (or Start).
// A derived class whose Execute uses its own members calls TerminateAndWait
// in its destructor, before those members go away.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "platform/rtl/Object.h"

namespace qf {

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread : public TObject {
 public:
  TThread();
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts Execute; does nothing once the thread has started.
  void Resume();
  void Start() { Resume(); }
  bool Suspended() const { return !started_; }
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  bool Finished() const { return finished_; }
  // Waits until Execute has returned, serving synchronised calls meanwhile
  // when called on the main thread; returns ReturnValue. A thread that was
  // never started returns at once.
  int WaitFor();
  // Terminate, then WaitFor (starting a suspended thread first, so that it
  // sees Terminated and ends).
  void TerminateAndWait();

  TThreadPriority Priority() const { return priority_; }
  void SetPriority(TThreadPriority priority);
  // The object deletes itself after Execute and OnTerminate; it must then
  // have been made with new and never be deleted by anyone else.
  bool FreeOnTerminate = false;
  // Runs on the main thread after Execute ends.
  TNotifyEvent OnTerminate;
  int ReturnValue() const { return returnValue_; }
  // The exception that ended Execute, or none.
  std::exception_ptr FatalException() const { return fatal_; }

  // Runs `method` on the main thread and waits for it; on the main thread
  // itself it simply runs. An exception of `method` is raised again here.
  static void Synchronize(const std::function<void()>& method);

 protected:
  virtual void Execute() = 0;
  void SetReturnValue(int value) { returnValue_ = value; }

 private:
  void Run();
  void Join();

  std::thread thread_;
  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  TThreadPriority priority_ = tpNormal;
  int returnValue_ = 0;
  std::exception_ptr fatal_;
};

// Serves the synchronised calls that are waiting; true when one ran. Waits
// up to `timeoutMs` for one to arrive when none is waiting. Main thread only.
bool CheckSynchronize(int timeoutMs = 0);
// Whether the caller runs on the main thread (the one that started the program).
bool IsMainThread();
// Called by a worker that has just queued a synchronised call, so that a main
// loop asleep in its message wait wakes up; the message loop installs it.
void SetWakeMainThread(std::function<void()> wake);

}  // namespace qf
