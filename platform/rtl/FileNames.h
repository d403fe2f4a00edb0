#pragma once
// The runtime's file-name routines, for "/"-separated Linux paths.
#include <string>
#include <string_view>

namespace qf {

inline constexpr char PathDelim = '/';

// The extension with its dot: the text from the last "." after the last "/",
// "" when there is none.
std::string ExtractFileExt(std::string_view fileName);
std::string ExtractFileName(std::string_view fileName);  // after the last "/"
std::string ExtractFilePath(std::string_view fileName);  // up to and with the last "/"
std::string ExtractFileDir(std::string_view fileName);   // without the last "/" (but "/" stays)
// Replaces the extension (or appends one when there is none).
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

bool FileExists(const std::string& fileName);  // an existing file that is not a folder
bool DirectoryExists(const std::string& path);

}  // namespace qf
