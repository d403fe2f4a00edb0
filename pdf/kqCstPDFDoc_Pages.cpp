// The page tree: a flat page list in document order, each page with the
// inheritable attributes of its ancestors copied down; page access and page
// geometry.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFUtils.h"
#include "platform/rtl/Format.h"

namespace {

constexpr std::string_view kInheritable[] = {"/Rotate", "/MediaBox", "/Resources", "/CropBox"};

void RemoveAll(TkqPDFDictObject& dict, std::string_view key) {
  while (dict.IndexOf(key) >= 0) dict.DeleteKey(key);
}

bool IsPage(const TkqPDFObject* value) {
  const auto* dict = dynamic_cast<const TkqPDFDictObject*>(value);
  const auto* type = dict ? dynamic_cast<const TkqPDFNameObject*>(dict->GetValueByName("/Type")) : nullptr;
  return type != nullptr && type->Value == "/Page";
}

}  // namespace

// --- TkqPageList

std::size_t TkqPageList::Checked(int index) const {
  if (index < 0 || index >= Count()) qf::RaiseListIndexError(index);
  return static_cast<std::size_t>(index);
}

void TkqPageList::NoteNil(std::size_t at) {
  nilFirst_ = std::min(nilFirst_, at);
  nilLast_ = std::max(nilLast_, at);
}

void TkqPageList::Put(int index, TkqPDFIndirectObject* page) {
  const std::size_t at = head_ + Checked(index);
  items_[at] = page;
  if (page == nullptr) NoteNil(at);
}

int TkqPageList::Add(TkqPDFIndirectObject* page) {
  items_.push_back(page);
  if (page == nullptr) NoteNil(items_.size() - 1);
  return Count() - 1;
}

void TkqPageList::Pack() {
  if (nilFirst_ > nilLast_) return;
  const std::size_t first = nilFirst_, last = nilLast_;
  nilFirst_ = SIZE_MAX;
  nilLast_ = 0;
  if (last - head_ <= items_.size() - first) {
    // Fewer items before the last nil than after the first: those move
    // towards the end and the list starts later.
    std::size_t write = last + 1;
    for (std::size_t i = last + 1; i-- > head_;) {
      if (items_[i] != nullptr) items_[--write] = items_[i];
    }
    head_ = write;
    // The space before the head is given back once it is half the list, so
    // that this costs constant time per removed page on average.
    if (head_ > 64 && head_ > items_.size() / 2) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  } else {
    std::size_t write = first;
    for (std::size_t i = first; i < items_.size(); ++i) {
      if (items_[i] != nullptr) items_[write++] = items_[i];
    }
    items_.resize(write);
  }
}

void TkqPageList::Clear() {
  items_.clear();
  items_.shrink_to_fit();
  head_ = 0;
  nilFirst_ = SIZE_MAX;
  nilLast_ = 0;
}

// --- TkqPageObjectList

TkqPDFIndirectObject* TkqPageObjectList::Take(std::unique_ptr<TkqPDFIndirectObject> obj) {
  TkqPDFIndirectObject* taken = obj.get();
  numbers_.emplace(taken->DocNumber, taken->ObjectNumber, taken->Generation);
  owned_.push_back(std::move(obj));
  Add(MakeObjectKey(taken->DocNumber, taken->ObjectNumber, taken->Generation), taken);
  return taken;
}

bool TkqPageObjectList::Holds(std::int32_t docNumber, std::int32_t objectNumber, std::uint16_t generation) const {
  return numbers_.count({docNumber, objectNumber, generation}) != 0;
}

void TkqCustomPDFDocument::ReadPageTree(std::int32_t objectNumber, const TkqPDFDictObject* inherited,
                                        std::uint16_t generation) {
  std::set<std::int32_t> visited;
  ReadPageTreeNode(objectNumber, generation, inherited, 0, visited);
}

void TkqCustomPDFDocument::ReadPageTreeNode(std::int32_t objectNumber, std::uint16_t generation,
                                            const TkqPDFDictObject* inherited, int depth,
                                            std::set<std::int32_t>& visited) {
  // A node met again (a cycle, or a page listed twice) and the part of a
  // tree deeper than any real file are not read.
  if (depth > kqMaxTreeDepth || !visited.insert(objectNumber).second) return;
  std::unique_ptr<TkqPDFIndirectObject> unstored;
  TkqPDFIndirectObject* node = LoadObject(objectNumber, generation, false, &unstored);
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
          ReadPageTreeNode(kid->ObjectNumber, kid->Generation, attributes.get(), depth + 1, visited);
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

// --- Page access

const TkqPDFDictObject& TkqCustomPDFDocument::CheckedPage(int pageNo) const {
  if (pageNo < 1 || pageNo > PageCount()) throw EInvalidPageError(qf::Format(SkqInvalidPageNumber, {pageNo}));
  static const TkqPDFDictObject empty;
  const auto* dict = dynamic_cast<const TkqPDFDictObject*>(Pages[pageNo - 1]->Obj());
  return dict ? *dict : empty;
}

std::unique_ptr<TkqPageObjectList> TkqCustomPDFDocument::GetPage(int pageNo) {
  CheckedPage(pageNo);
  auto list = std::make_unique<TkqPageObjectList>();
  TkqPDFIndirectObject* page = list->Take(Pages[pageNo - 1]->Clone());
  CollectReferences(*list, page->Obj());
  return list;
}

void TkqCustomPDFDocument::CollectReferences(TkqPageObjectList& list, const TkqPDFObject* obj) {
  // A work list instead of recursion: a chain of objects each referring to
  // the next can be as long as the file. Items are taken in the order a
  // depth-first walk meets them, so the list comes out in that order.
  std::vector<const TkqPDFObject*> pending{obj};
  while (!pending.empty()) {
    const TkqPDFObject* next = pending.back();
    pending.pop_back();
    if (next == nullptr) continue;
    switch (next->ObjectType()) {
      case otArray: {
        const auto* array = static_cast<const TkqPDFArrayObject*>(next);
        for (int i = array->GetCount(); i-- > 0;) pending.push_back(array->GetItem(i));
        break;
      }
      case otDict: {
        const auto* dict = static_cast<const TkqPDFDictObject*>(next);
        for (int i = dict->GetCount(); i-- > 0;) pending.push_back(dict->GetValue(i));
        break;
      }
      case otStream: pending.push_back(static_cast<const TkqPDFStreamObject*>(next)->Dict()); break;
      case otIndirectReference: {
        const TkqPDFIndirectObject* stored = ObjectStore->Find(next);
        if (stored == nullptr || list.Holds(stored->DocNumber, stored->ObjectNumber, stored->Generation)) break;
        if (IsPage(stored->Obj())) break;  // another page is never collected
        pending.push_back(list.Take(stored->Clone())->Obj());
        break;
      }
      default: break;
    }
  }
}

// --- Page geometry

namespace {

// The four numbers of a box entry, each followed through the store. False
// when the page has no such entry; a box that is not four numbers raises
// EUnexpectedObjectError.
bool ReadBox(const TkqPDFObjectStore& store, const TkqPDFDictObject& page, std::string_view key, double box[4]) {
  TkqPDFObject* value = store.Dereference(page.GetValueByName(key));
  if (value == nullptr || value->IsNull()) return false;
  const auto* array = dynamic_cast<const TkqPDFArrayObject*>(value);
  if (array == nullptr || array->GetCount() < 4) throw EUnexpectedObjectError();
  for (int i = 0; i < 4; ++i) box[i] = NumberObjectToFloat(store.Dereference(array->GetItem(i)));
  return true;
}

// A page without a media box of its own or inherited is taken as Letter.
void ReadMediaBox(const TkqPDFObjectStore& store, const TkqPDFDictObject& page, double box[4]) {
  if (!ReadBox(store, page, "/MediaBox", box)) {
    box[0] = 0;
    box[1] = 0;
    box[2] = 612;
    box[3] = 792;
  }
}

void ReadCropOrMediaBox(const TkqPDFObjectStore& store, const TkqPDFDictObject& page, double box[4]) {
  if (!ReadBox(store, page, "/CropBox", box)) ReadMediaBox(store, page, box);
}

TkqPageRect ToRect(TkqMeasurementUnit unit, const double box[4]) {
  return {TkqCustomPDFDocument::PointsToUnit(unit, box[0]), TkqCustomPDFDocument::PointsToUnit(unit, box[1]),
          TkqCustomPDFDocument::PointsToUnit(unit, box[2]), TkqCustomPDFDocument::PointsToUnit(unit, box[3])};
}

// A page of the list by number, where the list's own index error applies.
const TkqPDFDictObject& ListedPage(const TkqPageList& pages, int pageNo) {
  static const TkqPDFDictObject empty;
  const auto* dict = dynamic_cast<const TkqPDFDictObject*>(pages[pageNo - 1]->Obj());
  return dict ? *dict : empty;
}

}  // namespace

TkqPageRect TkqCustomPDFDocument::GetPageMediaBox(TkqMeasurementUnit unit, int pageNo) const {
  double box[4];
  ReadMediaBox(*ObjectStore, CheckedPage(pageNo), box);
  return ToRect(unit, box);
}

int TkqCustomPDFDocument::GetPageRotation(int pageNo) const {
  const TkqPDFObject* value = ObjectStore->Dereference(CheckedPage(pageNo).GetValueByName("/Rotate"));
  if (value == nullptr) return 0;
  double rotation = 0;
  if (value->IsInteger()) return static_cast<const TkqPDFIntegerObject*>(value)->Value;
  if (value->IsInt64()) {
    rotation = static_cast<double>(static_cast<const TkqPDFInt64Object*>(value)->Value);
  } else if (value->IsReal()) {
    rotation = std::nearbyint(static_cast<const TkqPDFRealObject*>(value)->Value);
  }
  if (!std::isfinite(rotation)) return 0;
  return static_cast<int>(
      std::clamp<double>(rotation, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

TkqPageSize TkqCustomPDFDocument::GetPageSize(int pageNo, TkqMeasurementUnit unit) const {
  double box[4];
  ReadCropOrMediaBox(*ObjectStore, ListedPage(Pages, pageNo), box);
  return {PointsToUnit(unit, box[2] - box[0]), PointsToUnit(unit, box[3] - box[1])};
}

TkqPageRect TkqCustomPDFDocument::GetPageRect(int pageNo, TkqMeasurementUnit unit) const {
  double box[4];
  ReadCropOrMediaBox(*ObjectStore, ListedPage(Pages, pageNo), box);
  return ToRect(unit, box);
}
