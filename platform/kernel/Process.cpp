#include "platform/kernel/Process.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>

namespace qf {

namespace {

int processToken = 0;
unsigned errorMode = 0;

}  // namespace

void EmptyWorkingSet() {
  // Trimming walks the whole heap and hands back pages that the next page of
  // a conversion faults in again; asked for after every page and status
  // message, it costs more than a page of text takes to convert. A few times
  // a second keeps the footprint as small.
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last{};
  const Clock::time_point now = Clock::now();
  if (last != Clock::time_point{} && now - last < std::chrono::milliseconds(250)) return;
  last = now;
  malloc_trim(0);
}

void* GetCurrentProcess() { return &processToken; }

bool SetPriorityClass(void* process, unsigned priorityClass) {
  int nice = 0;
  switch (priorityClass) {
    case NORMAL_PRIORITY_CLASS: nice = kNormalPriorityNice; break;
    case IDLE_PRIORITY_CLASS: nice = kIdlePriorityNice; break;
    case HIGH_PRIORITY_CLASS: nice = kHighPriorityNice; break;
    default: errno = EINVAL; return false;
  }
  if (process != GetCurrentProcess()) {
    errno = ESRCH;
    return false;
  }
  return ::setpriority(PRIO_PROCESS, 0, nice) == 0;
}

unsigned SetErrorMode(unsigned mode) {
  const unsigned previous = errorMode;
  errorMode = mode;
  return previous;
}

}  // namespace qf
