/*
 * Pure string routines that split and rebuild "/"-separated file names, plus two stat-based checks
 * for whether a path exists as a file or as a folder.
 */
#include "platform/rtl/FileNames.h"

#include <sys/stat.h>

namespace qf {

namespace {

// The position of the extension's dot, or npos when the last name has none.
std::size_t ExtensionDot(std::string_view fileName) {
  // Searching for both "." and "/" makes a dot inside a folder name count for nothing: "a.b/c"
  // finds the "/" first, so it has no extension.
  std::size_t at = fileName.find_last_of("./");
  return at != std::string_view::npos && fileName[at] == '.' ? at : std::string_view::npos;
}

std::size_t AfterLastDelimiter(std::string_view fileName) {
  std::size_t at = fileName.rfind(PathDelim);
  // With no "/", the whole string is the name and the path is empty.
  return at == std::string_view::npos ? 0 : at + 1;
}

bool EndsWithDelimiter(std::string_view path) { return !path.empty() && path.back() == PathDelim; }

}  // namespace

std::string ExtractFileExt(std::string_view fileName) {
  std::size_t dot = ExtensionDot(fileName);
  return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

std::string ExtractFileName(std::string_view fileName) {
  return std::string(fileName.substr(AfterLastDelimiter(fileName)));
}

std::string ExtractFilePath(std::string_view fileName) {
  return std::string(fileName.substr(0, AfterLastDelimiter(fileName)));
}

std::string ExtractFileDir(std::string_view fileName) {
  // Example: "/a" gives length 1 and keeps "/". "a/b" gives length 2; "a" precedes the "/", so the
  // result is "a".
  std::size_t length = AfterLastDelimiter(fileName);
  // The delimiter goes unless it is the root's or one of a run ("a//b" keeps "a/").
  if (length > 1 && fileName[length - 2] != PathDelim) --length;
  return std::string(fileName.substr(0, length));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
  std::size_t dot = ExtensionDot(fileName);
  // When there is no dot, substr(0, npos) keeps the whole name, so the extension is appended.
  std::string result(fileName.substr(0, dot));
  result += extension;
  return result;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  if (!EndsWithDelimiter(result)) result += PathDelim;
  return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  if (EndsWithDelimiter(result)) result.pop_back();
  return result;
}

bool FileExists(const std::string& fileName) {
  struct stat info;
  // stat follows symbolic links, so a link to a file counts as a file. An empty name is rejected
  // before any system call.
  return !fileName.empty() && ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace qf
