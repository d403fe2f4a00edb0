// Timer events as one thread each, sleeping on a condition variable so that
// killing an event wakes its thread at once.
#include "platform/kernel/Multimedia.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace qf {

namespace {

// The period bounds, in milliseconds, that timeGetDevCaps reports and that every delay passed to
// timeSetEvent must fall within.
constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;
// A bound on threads a careless caller can start.
constexpr std::size_t kMaxEvents = 64;

using Clock = std::chrono::steady_clock;

// Shared by the registry and the event's own thread through shared_ptr, so a killed or detached
// event's data lives until its thread ends; `mutex` guards `stop`, which the thread's wait checks.
struct TimeEvent {
  UINT id = 0;
  std::chrono::milliseconds delay{0};
  bool periodic = false;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;
};

struct Registry {
  std::mutex mutex;
  std::map<UINT, std::shared_ptr<TimeEvent>> events;
  UINT nextId = 1;
  // Events nobody killed end with the program rather than outlive it.
  ~Registry() {
    for (auto& [id, event] : events) {
      {
        std::lock_guard lock(event->mutex);
        event->stop = true;
      }
      event->wake.notify_all();
      if (event->thread.joinable()) event->thread.join();
    }
  }
};

// A function-local static: made on first use and destroyed at program exit, when its destructor
// stops and joins the events still registered.
Registry& Events() {
  static Registry r;
  return r;
}

void Run(std::shared_ptr<TimeEvent> event) {
  Clock::time_point due = Clock::now() + event->delay;
  for (;;) {
    {
      std::unique_lock lock(event->mutex);
      // wait_until returns true only when `stop` was set; a timeout with `stop` still false falls
      // through to fire the callback.
      if (event->wake.wait_until(lock, due, [&] { return event->stop; })) return;
    }
    // Called with no lock held, so a callback that calls timeKillEvent on its own event can take
    // the event's mutex without deadlocking.
    event->callback(event->id, 0, event->user, 0, 0);
    if (!event->periodic) return;
    // Due times follow the schedule rather than the callback's end, so periods do not drift; with
    // delay 10, a callback ending at 35 finds due 20 past and moves it to 45.
    due += event->delay;
    Clock::time_point now = Clock::now();
    if (due <= now) due = now + event->delay;
  }
}

bool ValidPeriod(UINT period) { return period >= kPeriodMin && period <= kPeriodMax; }

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (caps == nullptr || size < sizeof(TIMECAPS)) return MMSYSERR_INVALPARAM;
  caps->wPeriodMin = kPeriodMin;
  caps->wPeriodMax = kPeriodMax;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) { return ValidPeriod(period) ? TIMERR_NOERROR : TIMERR_NOCANDO; }

MMRESULT timeEndPeriod(UINT period) { return ValidPeriod(period) ? TIMERR_NOERROR : TIMERR_NOCANDO; }

MMRESULT timeSetEvent(UINT delay, UINT /*resolution*/, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (callback == nullptr || !ValidPeriod(delay)) return 0;
  Registry& r = Events();
  std::lock_guard lock(r.mutex);
  if (r.events.size() >= kMaxEvents) return 0;
  auto event = std::make_shared<TimeEvent>();
  // Skips 0, which means failure, and ids still in use; with at most 64 events the search soon
  // finds a free one.
  UINT id = r.nextId;
  while (id == 0 || r.events.count(id) != 0) ++id;
  r.nextId = id + 1;
  event->id = id;
  event->delay = std::chrono::milliseconds(delay);
  event->periodic = (flags & TIME_PERIODIC) != 0;
  event->callback = callback;
  event->user = user;
  event->thread = std::thread(Run, event);
  r.events.emplace(id, event);
  return id;
}

MMRESULT timeKillEvent(UINT timerId) {
  std::shared_ptr<TimeEvent> event;
  {
    Registry& r = Events();
    std::lock_guard lock(r.mutex);
    auto it = r.events.find(timerId);
    if (it == r.events.end()) return MMSYSERR_INVALPARAM;
    // Taken out of the registry first, so the registry lock is released before the join below.
    event = it->second;
    r.events.erase(it);
  }
  {
    std::lock_guard lock(event->mutex);
    event->stop = true;
  }
  event->wake.notify_all();
  if (event->thread.get_id() == std::this_thread::get_id())
    event->thread.detach();  // killed from its own callback: it ends when the callback returns
  else
    event->thread.join();
  return TIMERR_NOERROR;
}

int RunningTimeEvents() {
  Registry& r = Events();
  std::lock_guard lock(r.mutex);
  return static_cast<int>(r.events.size());
}

BOOL sndPlaySoundA(const char* sound, UINT /*flags*/) { return sound == nullptr ? 1 : 0; }

}  // namespace qf
