// The middle layer of the document class chain.
#include "pdf/kqExPDFDoc.h"

TkqExPDFDocument::TkqExPDFDocument(qf::TComponent* owner) : TkqCustomPDFDocument(owner) {
  // The base constructor set up only its own part.
  ExtraObjects = std::make_unique<qf::TList<std::unique_ptr<TkqPDFIndirectObject>>>();
}

TkqExPDFDocument::~TkqExPDFDocument() { ExtraObjects.reset(); }

void TkqExPDFDocument::ClearDocument() {
  // The form fields are freed by the base's ClearDocument, the one place
  // every reset passes; the extra objects are this layer's own.
  ExtraObjects.reset();
  TkqCustomPDFDocument::ClearDocument();
}

void TkqExPDFDocument::InitializeDocument() {
  TkqCustomPDFDocument::InitializeDocument();
  ExtraObjects = std::make_unique<qf::TList<std::unique_ptr<TkqPDFIndirectObject>>>();
}
