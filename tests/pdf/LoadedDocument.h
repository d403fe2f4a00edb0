#pragma once
// A document loaded from a file that a test built, removed when the test ends.
#include <cstdio>
#include <memory>
#include <string>

#include "pdf/kqCstPDFDoc.h"
#include "tests/pdf/PdfBuilder.h"

namespace testpdf {

struct LoadedDocument {
  std::unique_ptr<TkqCustomPDFDocument> doc = std::make_unique<TkqCustomPDFDocument>(nullptr);
  std::string path;

  LoadedDocument() = default;
  LoadedDocument(const LoadedDocument&) = delete;
  LoadedDocument& operator=(const LoadedDocument&) = delete;
  ~LoadedDocument() {
    if (!path.empty()) std::remove(path.c_str());
  }

  bool Load(const PdfBuilder& pdf, const char* stem = "doc") {
    if (!path.empty()) std::remove(path.c_str());
    path = pdf.WriteTemp(stem);
    return doc->LoadFromFile(path);
  }
  // The stored object, nil when it was not loaded.
  TkqPDFIndirectObject* Stored(int number, int generation = 0) const {
    const int index = doc->ObjectStore->IndexOf(doc->DocNumber, number, static_cast<std::uint16_t>(generation));
    return index < 0 ? nullptr : doc->ObjectStore->GetObject(index);
  }
  TkqPDFDictObject* Page(int pageNo) const {
    return dynamic_cast<TkqPDFDictObject*>(doc->Pages[pageNo - 1]->Obj());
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
