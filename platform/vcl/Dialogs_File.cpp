/*
 * Parses filter text into entries, matches file names against their patterns, and runs the open
 * and save dialogs. Execute copies the dialog's properties into a request and asks the installed
 * hook for a name. It adds the default extension to that name and has Accepts check it. A rejected
 * name goes back to the hook as the next suggestion. The hook is one function-local static shared
 * by every dialog and swapped by SetFileDialogHook.
 */
#include <fnmatch.h>

#include <utility>

#include "platform/rtl/FileNames.h"
#include "platform/vcl/Dialogs.h"

namespace qf {

namespace {

TFileDialogHook& FileHook() {
  static TFileDialogHook hook;
  return hook;
}

// Keeps empty pieces: "a||b" split on '|' gives "a", "", "b".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// Strips spaces only, not tabs; an all-space string becomes empty.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A chooser that cannot be satisfied would otherwise be asked forever.
constexpr int kMaxAttempts = 64;

}  // namespace

// Parts pair up as description then patterns, and a trailing unpaired part is ignored:
// "Text|*.txt; *.log|Odd" gives one entry with "*.txt" and "*.log".
std::vector<TFileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<TFileFilter> filters;
  if (filter.empty()) return filters;
  const std::vector<std::string> parts = Split(filter, '|');
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilter entry{parts[i], {}};
    for (const std::string& pattern : Split(parts[i + 1], ';')) {
      std::string p = Trimmed(pattern);
      if (!p.empty()) entry.Patterns.push_back(std::move(p));
    }
    if (!entry.Patterns.empty()) filters.push_back(std::move(entry));
  }
  return filters;
}

bool FileFilterMatches(const TFileFilter& filter, const std::string& fileName) {
  const std::string name = ExtractFileName(fileName);
  for (const std::string& pattern : filter.Patterns) {
    // "*.*" is taken literally because fnmatch would demand a dot, so names without an extension
    // still match.
    if (pattern == "*.*" || fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

TFileDialogHook SetFileDialogHook(TFileDialogHook hook) { return std::exchange(FileHook(), std::move(hook)); }

// Drops one leading dot, so ".pdf" and "pdf" both store "pdf".
void TOpenDialog::SetDefaultExt(const std::string& v) { defaultExt_ = !v.empty() && v[0] == '.' ? v.substr(1) : v; }

// With "pdf", "a" and "a." both become "a.pdf", while "a.txt" stays as it is.
std::string TOpenDialog::WithDefaultExt(const std::string& fileName) const {
  if (defaultExt_.empty() || fileName.empty()) return fileName;
  const std::string ext = ExtractFileExt(fileName);
  if (!ext.empty() && ext != ".") return fileName;
  if (fileName.back() == '.') return fileName + defaultExt_;
  return fileName + "." + defaultExt_;
}

// Checks run in order: the folder, then the file's existence (open only), then overwrite (save
// only). Each failure is reported through MessageDlg, and answering No to the overwrite question
// rejects the name.
bool TOpenDialog::Accepts(const std::string& fileName) const {
  if (Options.Contains(ofPathMustExist) || Options.Contains(ofFileMustExist)) {
    const std::string path = ExtractFilePath(fileName);
    // A bare name without a folder skips the folder check.
    if (!path.empty() && !DirectoryExists(path)) {
      MessageDlg(fileName + "\nThe path does not exist.\nCheck the path and try again.", mtWarning, {mbOK}, 0);
      return false;
    }
  }
  if (!IsSave() && Options.Contains(ofFileMustExist) && !FileExists(fileName)) {
    MessageDlg(fileName + "\nFile not found.\nCheck the file name and try again.", mtWarning, {mbOK}, 0);
    return false;
  }
  if (IsSave() && Options.Contains(ofOverwritePrompt) && FileExists(fileName)) {
    return MessageDlg(fileName + " already exists.\nDo you want to replace it?", mtWarning, {mbYes, mbNo}, 0) == mrYes;
  }
  return true;
}

bool TOpenDialog::Execute() {
  if (!FileHook()) return false;
  TFileDialogRequest request;
  request.Save = IsSave();
  request.Title = Title;
  request.InitialDir = InitialDir;
  request.FileName = FileName;
  request.Filters = ParseFileFilter(Filter);
  request.FilterIndex = FilterIndex;
  request.Options = Options;
  // After kMaxAttempts rejected answers Execute gives up as if cancelled.
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    std::string chosen;
    // A declined or empty answer cancels and leaves FileName untouched.
    if (!FileHook()(request, chosen) || chosen.empty()) return false;
    chosen = WithDefaultExt(chosen);
    if (Accepts(chosen)) {
      FileName = chosen;
      return true;
    }
    request.FileName = chosen;
  }
  return false;
}

}  // namespace qf
