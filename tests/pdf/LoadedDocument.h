#pragma once
// A document loaded from a file that a test built; the file lives in a
// private folder that is removed when the test ends.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "pdf/kqCstPDFDoc.h"
#include "tests/support/PdfBuilder.h"
#include "tests/support/TempFolder.h"

namespace testpdf {

class LoadedDocument {
  // First, so that the document is gone before its folder.
  qf::testutil::TempFolder folder_{"qf-pdf"};

 public:
  std::unique_ptr<TkqCustomPDFDocument> doc = std::make_unique<TkqCustomPDFDocument>(nullptr);
  std::string path;

  // Writes the file and loads it; LoadFromFile's answer. Errors of loading
  // are thrown as LoadFromFile throws them.
  bool Load(const PdfBuilder& pdf, const std::string& stem = "doc") { return LoadBytes(pdf.str(), stem); }
  bool LoadBytes(const std::string& bytes, const std::string& stem = "doc") {
    // A file loaded before may still be open: it is replaced, not overwritten.
    if (!path.empty()) std::remove(path.c_str());
    path = folder_.Write(stem + ".pdf", bytes);
    return doc->LoadFromFile(path);
  }

  // The stored object, nil when it was not loaded.
  TkqPDFIndirectObject* Stored(int number, int generation = 0) const {
    const int index = doc->ObjectStore->IndexOf(doc->DocNumber, number, static_cast<std::uint16_t>(generation));
    return index < 0 ? nullptr : doc->ObjectStore->GetObject(index);
  }
  // The stored object's value, nil when the object was not loaded.
  TkqPDFObject* StoredValue(int number, int generation = 0) const {
    TkqPDFIndirectObject* stored = Stored(number, generation);
    return stored ? stored->Obj() : nullptr;
  }
};

// Catalog 1 (with `catalogExtra` inside) and page tree 2 with `count` pages
// numbered from `firstPage`; `page(i)` gives the inside of page i's
// dictionary (i from 1).
template <class PageBody>
void PagesDocument(PdfBuilder& pdf, int count, PageBody page, const std::string& catalogExtra = "",
                   int firstPage = 10) {
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
  std::string kids;
  for (int i = 0; i < count; ++i) kids += std::to_string(firstPage + i) + " 0 R ";
  pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  for (int i = 0; i < count; ++i) {
    pdf.Object(firstPage + i, "<< /Type /Page /Parent 2 0 R " + page(i + 1) + " >>");
  }
}

}  // namespace testpdf
