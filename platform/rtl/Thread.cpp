#include "platform/rtl/Thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace qf {

namespace {

struct SyncRequest {
  const std::function<void()>* method;
  bool done = false;
  std::exception_ptr error;
};

// One lock and one signal for the queue of synchronised calls and for the
// ends of threads, so that WaitFor on the main thread wakes for either.
struct SyncQueue {
  std::mutex lock;
  std::condition_variable signal;
  std::deque<SyncRequest*> waiting;
  std::function<void()> wake;
};

SyncQueue& Queue() {
  static SyncQueue queue;
  return queue;
}

// Static initialisation runs on the thread that starts the program.
const std::thread::id mainThreadId = std::this_thread::get_id();

}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == mainThreadId; }

void SetWakeMainThread(std::function<void()> wake) {
  std::lock_guard<std::mutex> guard(Queue().lock);
  Queue().wake = std::move(wake);
}

bool CheckSynchronize(int timeoutMs) {
  SyncQueue& q = Queue();
  std::deque<SyncRequest*> batch;
  {
    std::unique_lock<std::mutex> guard(q.lock);
    if (q.waiting.empty() && timeoutMs > 0)
      q.signal.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return !q.waiting.empty(); });
    batch.swap(q.waiting);
  }
  for (SyncRequest* request : batch) {
    try {
      (*request->method)();
    } catch (...) {
      request->error = std::current_exception();
    }
    std::lock_guard<std::mutex> guard(q.lock);
    request->done = true;
  }
  if (!batch.empty()) q.signal.notify_all();
  return !batch.empty();
}

void TThread::Synchronize(const std::function<void()>& method) {
  if (IsMainThread()) {
    method();
    return;
  }
  SyncQueue& q = Queue();
  SyncRequest request{&method, false, nullptr};
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.waiting.push_back(&request);
    wake = q.wake;
  }
  q.signal.notify_all();
  if (wake) wake();
  std::unique_lock<std::mutex> guard(q.lock);
  q.signal.wait(guard, [&] { return request.done; });
  if (request.error) std::rethrow_exception(request.error);
}

TThread::TThread() = default;

TThread::~TThread() {
  if (started_ && !FreeOnTerminate) TerminateAndWait();
}

void TThread::Resume() {
  if (started_.exchange(true)) return;
  thread_ = std::thread([this] { Run(); });
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    fatal_ = std::current_exception();
  }
  if (OnTerminate) {
    try {
      Synchronize([this] { OnTerminate(this); });
    } catch (...) {
      if (!fatal_) fatal_ = std::current_exception();
    }
  }
  SyncQueue& q = Queue();
  if (FreeOnTerminate) {
    thread_.detach();
    delete this;
    return;
  }
  {
    std::lock_guard<std::mutex> guard(q.lock);
    finished_ = true;
  }
  q.signal.notify_all();
}

int TThread::WaitFor() {
  if (!started_) return returnValue_;
  SyncQueue& q = Queue();
  bool onMain = IsMainThread();
  for (;;) {
    std::unique_lock<std::mutex> guard(q.lock);
    q.signal.wait(guard, [&] { return finished_ || (onMain && !q.waiting.empty()); });
    if (finished_) break;
    guard.unlock();
    CheckSynchronize();
  }
  Join();
  return returnValue_;
}

void TThread::TerminateAndWait() {
  Terminate();
  Resume();
  WaitFor();
}

void TThread::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TThread::SetPriority(TThreadPriority priority) {
  // Kept for the caller to read back: an ordinary Linux user may lower a
  // thread's priority but not raise it, and lowering alone buys nothing here.
  priority_ = priority;
}

}  // namespace qf
