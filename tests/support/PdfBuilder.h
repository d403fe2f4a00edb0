#pragma once
// Builds small PDF files for tests, with correct byte offsets: objects,
// classic cross-reference sections (also incremental updates chained by
// /Prev), cross-reference streams, and the startxref trailer.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace testpdf {

// One entry of a classic cross-reference section, "0000000123 00000 n\r\n":
// always 20 bytes.
inline std::string XRefLine(std::int64_t offset, int generation = 0, char type = 'n') {
  char line[32];
  std::snprintf(line, sizeof line, "%010lld %05d %c\r\n", static_cast<long long>(offset), generation, type);
  return line;
}

struct XRefEntry {
  int number;
  std::int64_t offset;
  int generation = 0;
  char type = 'n';
};

class PdfBuilder {
 public:
  explicit PdfBuilder(std::string header = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") : data_(std::move(header)) {}

  // "n g obj\n<body>\nendobj\n"; remembers where it starts.
  void Object(int number, const std::string& body, int generation = 0) {
    offsets_[number] = static_cast<std::int64_t>(data_.size());
    generations_[number] = generation;
    data_ += std::to_string(number) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
  }
  // A stream object whose /Length is right (`dict` is the dictionary's inside).
  void Stream(int number, const std::string& dict, const std::string& bytes) {
    Object(number, "<< " + dict + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream");
  }
  void Raw(const std::string& text) { data_ += text; }
  std::int64_t Offset(int number) const { return offsets_.at(number); }
  std::int64_t Size() const { return static_cast<std::int64_t>(data_.size()); }

  // Entries for every object written since the last section.
  std::vector<XRefEntry> NewEntries() {
    std::vector<XRefEntry> entries;
    for (const auto& [number, offset] : offsets_) {
      if (offset >= sectionStart_) entries.push_back({number, offset, generations_[number], 'n'});
    }
    return entries;
  }

  // A classic section of the given entries (grouped into subsections of
  // consecutive numbers; object 0 is added as the head of the free list when
  // `withZero`), the trailer, startxref and %%EOF. Returns the section's offset.
  std::int64_t XRefTable(const std::string& trailerInside, std::vector<XRefEntry> entries, bool withZero = true) {
    if (withZero) entries.insert(entries.begin(), {0, 0, 65535, 'f'});
    const std::int64_t at = Size();
    data_ += "xref\n";
    std::size_t i = 0;
    while (i < entries.size()) {
      std::size_t j = i + 1;
      while (j < entries.size() && entries[j].number == entries[j - 1].number + 1) ++j;
      data_ += std::to_string(entries[i].number) + " " + std::to_string(j - i) + "\n";
      for (std::size_t k = i; k < j; ++k) data_ += XRefLine(entries[k].offset, entries[k].generation, entries[k].type);
      i = j;
    }
    data_ += "trailer\n<< " + trailerInside + " >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    sectionStart_ = Size();
    return at;
  }
  std::int64_t XRefTable(const std::string& trailerInside) { return XRefTable(trailerInside, NewEntries()); }

  // A cross-reference stream object `number` holding `rows` (already encoded
  // with the widths of /W), with `dictInside` added to its dictionary.
  std::int64_t XRefStream(int number, const std::string& dictInside, const std::string& rows) {
    const std::int64_t at = Size();
    Stream(number, "/Type /XRef " + dictInside, rows);
    data_ += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
    sectionStart_ = Size();
    return at;
  }

  const std::string& str() const { return data_; }

 private:
  std::string data_;
  std::map<int, std::int64_t> offsets_;
  std::map<int, int> generations_;
  std::int64_t sectionStart_ = 0;
};

// Big-endian field bytes for cross-reference stream rows.
inline std::string Field(std::int64_t value, int width) {
  std::string bytes;
  for (int i = width - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A minimal valid document body: catalog 1 (with `catalogExtra` inside),
// page tree 2, one page 3.
inline void MinimalDocument(PdfBuilder& pdf, const std::string& catalogExtra = "") {
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R " + (catalogExtra.empty() ? "" : catalogExtra + " ") + ">>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R >>");
}

}  // namespace testpdf
