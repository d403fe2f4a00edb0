// The page tree: a flat page list in document order, each page with the
// inheritable attributes of its ancestors copied down.
#include <set>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFUtils.h"

namespace {

constexpr std::string_view kInheritable[] = {"/Rotate", "/MediaBox", "/Resources", "/CropBox"};

void RemoveAll(TkqPDFDictObject& dict, std::string_view key) {
  while (dict.IndexOf(key) >= 0) dict.DeleteKey(key);
}

}  // namespace

void TkqCustomPDFDocument::ReadPageTree(std::int32_t objectNumber, const TkqPDFDictObject* inherited) {
  std::set<std::int32_t> visited;
  ReadPageTreeNode(objectNumber, inherited, 0, visited);
}

void TkqCustomPDFDocument::ReadPageTreeNode(std::int32_t objectNumber, const TkqPDFDictObject* inherited, int depth,
                                            std::set<std::int32_t>& visited) {
  // A node met again (a cycle, or a page listed twice) and the part of a
  // tree deeper than any real file are not read.
  if (depth > kqMaxTreeDepth || !visited.insert(objectNumber).second) return;
  std::unique_ptr<TkqPDFIndirectObject> unstored;
  TkqPDFIndirectObject* node = LoadObject(objectNumber, 0, false, &unstored);
  auto* dict = node ? dynamic_cast<TkqPDFDictObject*>(node->Obj()) : nullptr;
  if (dict == nullptr) return;  // a kid that cannot be read is skipped

  const auto* type = dynamic_cast<const TkqPDFNameObject*>(dict->GetValueByName("/Type"));
  if (type == nullptr || (type->Value != "/Pages" && type->Value != "/Page")) {
    throw EUnexpectedError();
  }

  if (type->Value == "/Pages") {
    auto kids = ResolveArray(dict->GetValueByName("/Kids"), false);
    // The nearest ancestor's value of an attribute wins.
    auto attributes = inherited ? inherited->Clone() : std::make_unique<TkqPDFDictObject>();
    for (std::string_view key : kInheritable) {
      if (const TkqPDFObject* value = dict->GetValueByName(key)) attributes->SetValue(key, value->Clone());
    }
    if (kids) {
      for (int i = 0; i < kids->GetCount(); ++i) {
        if (const auto* kid = dynamic_cast<const TkqPDFIndirectReference*>(kids->GetItem(i))) {
          ReadPageTreeNode(kid->ObjectNumber, attributes.get(), depth + 1, visited);
        }
        StatusMessage(SkqTraversingPages);
      }
    }
    return;
  }

  // A page: stored, without /Parent and /B, with the attributes it lacks.
  TkqPDFIndirectObject* page = unstored ? ObjectStore->Add(std::move(unstored)) : node;
  page->IncRefCount();
  RemoveAll(*dict, "/Parent");
  RemoveAll(*dict, "/B");
  if (inherited) {
    for (int i = 0; i < inherited->GetCount(); ++i) {
      const std::string& key = inherited->GetKey(i)->Value;
      if (dict->IndexOf(key) < 0) dict->AddObject(key, inherited->GetValue(i)->Clone());
    }
  }
  for (int i = 0; i < dict->GetCount(); ++i) {
    const std::string& key = dict->GetKey(i)->Value;
    if (key == "/Annots" || key == "/B") continue;
    LoadObjectReferences(dict->GetValue(i));
    StatusMessage(SkqTraversingPages);
  }
  Pages.Add(page);
}
