#pragma once
// Running the independent tools some tests compare with (qpdf, pdfinfo,
// emf2svg, ImageMagick) through the shell.
#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qf::testutil {

// Single quotes for the shell; the paths are the tests' own.
inline std::string Quote(std::string_view s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The exit status of a shell command, -1 when it did not exit normally.
inline int Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The standard output of a shell command; `status` gets its exit status
// (-1 when it did not exit normally).
inline std::string Output(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int raw = ::pclose(pipe);
  status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

inline bool HaveCommand(std::string_view name) { return Run("command -v " + Quote(name) + " >/dev/null 2>&1") == 0; }

// The commands among `names` that are not installed, separated by blanks;
// empty when all are there.
inline std::string MissingCommands(std::initializer_list<std::string_view> names) {
  std::string missing;
  for (std::string_view name : names) {
    if (HaveCommand(name)) continue;
    if (!missing.empty()) missing += ' ';
    missing += name;
  }
  return missing;
}

}  // namespace qf::testutil
