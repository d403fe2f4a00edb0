#include "platform/kernel/Shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "platform/rtl/StrUtils.h"

extern char** environ;

namespace qf {

std::intptr_t ShellExecuteA(void*, const char* operation, const char* file, const char*, const char*, int) {
  if (operation && *operation && !SameText(operation, "open")) return SE_ERR_NOASSOC;
  struct stat info;
  if (!file || ::stat(file, &info) != 0) return SE_ERR_FNF;
  // The shell puts xdg-open in the background and ends at once, so the
  // opener is never left as a child of ours to reap. The name travels as an
  // argument, never as part of the command text.
  std::string command = "xdg-open \"$1\" >/dev/null 2>&1 </dev/null &";
  const char* argv[] = {"sh", "-c", command.c_str(), "sh", file, nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return SE_ERR_NOASSOC;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 42 : SE_ERR_NOASSOC;
}

}  // namespace qf
