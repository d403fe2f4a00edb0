#include "platform/kernel/Process.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cerrno>

namespace qf {

namespace {

int processToken = 0;
unsigned errorMode = 0;

}  // namespace

void EmptyWorkingSet() { malloc_trim(0); }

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
