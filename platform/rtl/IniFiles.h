#pragma once
// A settings file of sections and Key=Value lines, held in memory and
// written back whole by UpdateFile. Section and key names compare ignoring
// ASCII case; sections and keys keep their order.
//
// Values may hold any byte: a backslash and bytes below 32 or 127 are
// written as "\\" and "\xNN", so a value always stays on its line.
#include <string>
#include <utility>
#include <vector>

namespace qf {

class TMemIniFile {
 public:
  // Reads the file when it exists; a missing file is an empty one.
  explicit TMemIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void EraseSection(const std::string& section);
  // Writes the file, making its folders first; raises
  // EFCreateError when it cannot.
  void UpdateFile() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  const Section* Find(const std::string& section) const;
  void Load();

  std::string fileName_;
  std::vector<Section> sections_;
};

}  // namespace qf
