// The ordered walk of the catalog. The status messages and progress values
// are what the events receive, in this order.
#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFStreamReader.h"
#include "pdf/kqPDFUtils.h"

namespace {

// The position of a name value in a table of names, 0 when absent or unknown.
template <std::size_t N>
int NameIndex(const TkqPDFObject* value, const std::array<std::string_view, N>& names) {
  const auto* name = dynamic_cast<const TkqPDFNameObject*>(value);
  if (name == nullptr) return 0;
  int index = IndexOfString(names, name->Value);
  return index < 0 ? 0 : index;
}

}  // namespace

void TkqCustomPDFDocument::ReadCatalog() {
  // 1. The document information, unless an object stream already gave it.
  if (Info->Dict()->GetCount() == 0 && Trailer->Info && Trailer->Info->IsIndirectReference()) {
    auto info = ResolveDict(Trailer->Info.get(), false);
    if (info && info->IndexOf("/Producer") >= 0) Info->SetDict(info->Clone());
  }

  // 2. The catalog itself.
  std::unique_ptr<TkqPDFIndirectObject> unstoredCatalog;
  TkqPDFIndirectObject* catalogObject =
      LoadObject(Trailer->RootObjectNumber, Trailer->RootGeneration, false, &unstoredCatalog);
  auto* catalog = catalogObject ? dynamic_cast<TkqPDFDictObject*>(catalogObject->Obj()) : nullptr;
  if (catalog == nullptr) throw EPDFFileCorruptedError(SkqFileCorrupted);

  // 3.-5. Display settings, viewer preferences, metadata.
  PageMode = static_cast<TkqPageMode>(NameIndex(catalog->GetValueByName("/PageMode"), kqPageModeNames));
  PageLayout = static_cast<TkqPageLayout>(NameIndex(catalog->GetValueByName("/PageLayout"), kqPageLayoutNames));
  if (auto preferences = ResolveDict(catalog->GetValueByName("/ViewerPreferences"), false)) {
    Catalog->SetViewerPreferences(preferences->Clone());
  }
  if (TkqPDFObject* metadata = catalog->GetValueByName("/Metadata")) {
    LoadObjectReferences(metadata);
    Catalog->Metadata = metadata->Clone();
  }

  // 6. The pages.
  IOProgress(10);
  StatusMessage(SkqTraversingPages);
  const auto* pages = dynamic_cast<const TkqPDFIndirectReference*>(catalog->GetValueByName("/Pages"));
  if (pages == nullptr) throw EPDFFileCorruptedError(SkqFileCorrupted);
  {
    // A page tree whose root cannot be read leaves no document to read.
    std::unique_ptr<TkqPDFIndirectObject> unstoredRoot;
    TkqPDFIndirectObject* root = LoadObject(pages->ObjectNumber, pages->Generation, false, &unstoredRoot);
    if (root == nullptr || !root->Obj()->IsDict()) throw EPDFFileCorruptedError(SkqFileCorrupted);
  }
  ReadPageTree(pages->ObjectNumber, nullptr, pages->Generation);
  IOProgress(75);

  // 7. Named destinations of the /Dests dictionary.
  if (TkqPDFObject* dests = catalog->GetValueByName("/Dests")) {
    StatusMessage(SkqProcessingDestinations);
    ReadDestinations(dests);
  }
  IOProgress(30);

  // 8. Annotations of every page.
  StatusMessage(SkqProcessingAnnotations);
  for (TkqPDFIndirectObject* page : Pages) {
    if (auto* dict = dynamic_cast<TkqPDFDictObject*>(page->Obj())) {
      if (TkqPDFObject* annots = dict->GetValueByName("/Annots")) LoadObjectReferences(annots);
    }
    StatusMessage(SkqProcessingAnnotations);
  }
  IOProgress(90);

  // 9.-11. Forms, actions, name trees.
  if (TkqPDFObject* acroForm = catalog->GetValueByName("/AcroForm")) {
    Catalog->AcroForm = acroForm->Clone();
    ReadAcroForm(acroForm);
    StatusMessage(SkqAcroFormsProcessed);
  }
  if (TkqPDFObject* openAction = catalog->GetValueByName("/OpenAction")) {
    LoadObjectReferences(openAction);
    Catalog->OpenAction = openAction->Clone();
  }
  if (TkqPDFObject* aa = catalog->GetValueByName("/AA")) {
    LoadObjectReferences(aa);
    Catalog->AA = aa->Clone();
  }
  if (TkqPDFObject* names = catalog->GetValueByName("/Names")) {
    StatusMessage(SkqProcessingNameTree);
    Catalog->Names = names->Clone();
    ReadNames(names);
  }

  // 12. Outlines.
  IOProgress(60);
  StatusMessage(SkqReadingOutlines);
  if (TkqPDFObject* outlines = catalog->GetValueByName("/Outlines")) ReadOutlines(outlines);

  // 13. Done: the file is no longer needed.
  IOProgress(100);
  unstoredCatalog.reset();
  Reader.reset();
}
