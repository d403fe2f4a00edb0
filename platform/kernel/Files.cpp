#include "platform/kernel/Files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qf {

bool DeleteFile(const std::string& fileName) {
  struct stat info;
  if (::lstat(fileName.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return ::unlink(fileName.c_str()) == 0;
}

}  // namespace qf
