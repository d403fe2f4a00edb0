/*
 * Answers the kernel's folder and user queries from the process environment, /proc and the
 * password database. UserConfigDirectory picks the configuration root that GetWindowsDirectory
 * extends with the program's folder name, and ProgramFolder is GetModuleFileName passed through
 * ExtractFilePath.
 */
#include "platform/kernel/SystemInfo.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/rtl/FileNames.h"

namespace qf {

namespace {

constexpr const char* kProgramFolder = "quirefold";

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string UserConfigDirectory() {
  std::string folder = EnvironmentValue("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated like an empty one, so a value such as "cfg" falls back
  // to $HOME/.config.
  if (folder.empty() || folder[0] != '/') {
    const std::string home = EnvironmentValue("HOME");
    folder = home.empty() ? std::string(".config") : home + "/.config";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Trailing slashes are trimmed, but a lone "/" keeps its slash: "/home/u//" becomes "/home/u".
  return folder;
}

std::string GetWindowsDirectory() { return UserConfigDirectory() + "/" + kProgramFolder; }

std::string GetSystemDirectory() { return "/usr/lib"; }

std::string GetModuleFileName() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink does not end the name with a NUL, so the string is built from the returned length;
  // failure or an empty link gives "".
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), PATH_MAX);
  if (length <= 0) return std::string();
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string ProgramFolder() { return ExtractFilePath(GetModuleFileName()); }

bool GetUserName(std::string& name) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit; the buffer then falls back to 16384 bytes.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // Fails when the lookup errs or the effective uid has no entry, which leaves found null.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
    return false;
  name = found->pw_name;
  return true;
}

}  // namespace qf
