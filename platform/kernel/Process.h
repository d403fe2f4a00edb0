#pragma once
// The running process: its memory, its scheduling priority and its failure
// policy, as the conversion road asks for them.

namespace qf {

// Gives the memory the process has freed back to the system, at most a few
// times a second; the wizard calls it after loading, after every page and at
// every status message so that a long conversion keeps a small footprint.
void EmptyWorkingSet();

// Priority classes, as the scheduling priority ("nice" value) they become.
enum : unsigned {
  NORMAL_PRIORITY_CLASS = 0x0020,
  IDLE_PRIORITY_CLASS = 0x0040,
  HIGH_PRIORITY_CLASS = 0x0080,
};
inline constexpr int kNormalPriorityNice = 0;
inline constexpr int kIdlePriorityNice = 19;
inline constexpr int kHighPriorityNice = -10;

// Stands for the running process.
void* GetCurrentProcess();
// Sets the running process's priority; false when the class is unknown,
// `process` is not the running one, or the system refuses (raising the
// priority needs a privilege ordinary users lack). errno tells why.
bool SetPriorityClass(void* process, unsigned priorityClass);

// Failure-mode flags; there are no system error dialogs here to suppress,
// so the mode is only remembered.
enum : unsigned { SEM_FAILCRITICALERRORS = 0x0001, SEM_NOGPFAULTERRORBOX = 0x0002 };
// Sets the failure mode and returns the previous one.
unsigned SetErrorMode(unsigned mode);

}  // namespace qf
