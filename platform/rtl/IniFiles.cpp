/*
 * Keeps a settings file in memory as an ordered vector of sections, each holding an ordered list
 * of key/value pairs. The constructor loads the whole file. Lookups scan linearly and compare
 * names with CompareText. WriteString and EraseSection change only memory. UpdateFile writes
 * everything back, escaping values, through a temporary file that is renamed over the original.
 */
#include "platform/rtl/IniFiles.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

namespace qf {

namespace {

bool Same(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

// A backslash is doubled and a control byte becomes "\x" plus two lowercase hex digits: a newline
// becomes "\x0a". Bytes of 128 and above pass unchanged.
std::string Escape(const std::string& value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 32 || c == 127) {
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The inverse of Escape; a backslash that starts no escape stays as it is.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
               HexDigit(text[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 2]) << 4 | HexDigit(text[i + 3]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) { Load(); }

void TMemIniFile::Load() {
  std::ifstream in(fileName_, std::ios::binary);
  // A missing or unreadable file leaves sections_ empty.
  if (!in) return;
  std::string line;
  Section* current = nullptr;
  while (std::getline(in, line)) {
    // Strips the CR of CRLF line ends, so headers and values do not keep it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // The brackets must be the line's first and last characters, with no trimming. A repeated
      // header adds another section, but Find only ever returns the first one.
      sections_.push_back({line.substr(1, line.size() - 2), {}});
      current = &sections_.back();
      continue;
    }
    const std::size_t eq = line.find('=');
    // Lines before any section, lines without "=" and lines with an empty key are dropped. Only
    // the first "=" splits, so "a=b=c" gives key "a" and value "b=c"; neither side is trimmed.
    if (!current || eq == std::string::npos || eq == 0) continue;
    current->values.emplace_back(line.substr(0, eq), Unescape(line.substr(eq + 1)));
  }
}

const TMemIniFile::Section* TMemIniFile::Find(const std::string& section) const {
  // The first section whose name matches, ignoring case, wins.
  for (const auto& s : sections_)
    if (Same(s.name, section)) return &s;
  return nullptr;
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const Section* s = Find(section);
  if (!s) return false;
  for (const auto& [k, v] : s->values)
    if (Same(k, key)) return true;
  return false;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
  const Section* s = Find(section);
  if (!s) return fallback;
  for (const auto& [k, v] : s->values)
    if (Same(k, key)) return v;
  return fallback;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // Find only reads; the pointer it returns points into this object's own non-const sections_.
  auto* s = const_cast<Section*>(Find(section));
  if (!s) {
    sections_.push_back({section, {}});
    // The pointer is taken after push_back, because the push may move the vector's storage.
    s = &sections_.back();
  }
  for (auto& [k, v] : s->values) {
    if (Same(k, key)) {
      // The stored key keeps its original spelling; only the value changes.
      v = value;
      return;
    }
  }
  s->values.emplace_back(key, value);
}

void TMemIniFile::EraseSection(const std::string& section) {
  // Every section with a matching name goes, duplicates included.
  std::erase_if(sections_, [&](const Section& s) { return Same(s.name, section); });
}

void TMemIniFile::UpdateFile() const {
  namespace fs = std::filesystem;
  const fs::path path(fileName_);
  std::error_code error;
  // A failure to make folders is ignored here; it surfaces when the temporary file cannot be
  // written.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  std::ostringstream text;
  for (const auto& s : sections_) {
    text << '[' << s.name << "]\n";
    for (const auto& [k, v] : s.values) text << k << '=' << Escape(v) << '\n';
    // Each section is followed by a blank line, which Load skips because it has no "=".
    text << '\n';
  }
  // Written beside the file and renamed over it, so a failed write never
  // leaves half a file.
  const std::string temporary = fileName_ + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
    if (!out.flush()) throw EFCreateError("Cannot create file \"" + fileName_ + "\"");
  }
  // A failed rename removes the temporary file, so no ".new" file is left behind.
  if (::rename(temporary.c_str(), fileName_.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw EFCreateError("Cannot create file \"" + fileName_ + "\"");
  }
}

}  // namespace qf
