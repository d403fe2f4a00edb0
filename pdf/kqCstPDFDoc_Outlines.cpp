// Named destinations (the catalog's /Dests dictionary and the /Dests name
// tree), destinations and actions, and the outline tree.
#include <algorithm>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFUtils.h"

namespace {

// Raised by the readers below when a value has a type that neither a destination nor a tree node
// can have; being noreturn, callers need no value after calling it.
[[noreturn]] void UnexpectedObject() { throw kqCstPDFDoc::EUnexpectedObjectError(SkqUnexpectedObject); }

// Deletes until IndexOf finds no entry, so a key present more than once in a dictionary is gone
// entirely.
void RemoveAll(TkqPDFDictObject& dict, std::string_view key) {
  while (dict.IndexOf(key) >= 0) dict.DeleteKey(key);
}

}  // namespace

// --- Named destinations

TkqPDFObject* TkqCustomPDFDocument::LoadStoredValue(TkqPDFObject* obj) {
  std::unique_ptr<TkqPDFIndirectObject> unstored;  // stays empty: what is read is stored
  TkqPDFObject* value = FollowForLookup(obj, true, unstored);
  return value;
}

// Unlike LoadStoredValue, this hands `copy` to the lookup. When the object is read into `copy`,
// the returned pointer can point into it, as AddDestinationArray's test `copy->Obj() == &array`
// expects. The caller must keep `copy` alive while using the result.
TkqPDFObject* TkqCustomPDFDocument::ReadStoredValue(TkqPDFObject* obj, std::unique_ptr<TkqPDFIndirectObject>& copy) {
  return FollowForLookup(obj, true, copy, true);
}

namespace {

// The target page is an object of this document.
void SetTargetDocument(TkqPDFObject* destination, std::int32_t docNumber) {
  // Only an array whose first item is an indirect reference is changed. A page given by number, or
  // a null destination, is left as it is.
  if (auto* array = dynamic_cast<TkqPDFArrayObject*>(destination)) {
    if (auto* page = dynamic_cast<TkqPDFIndirectReference*>(array->GetItem(0))) page->DocNumber = docNumber;
  }
}

}  // namespace

// Appends unsorted, with no packed object. FindDestination binary-searches, so SortDestinations
// must run after a batch of additions.
void TkqCustomPDFDocument::AddDestination(std::string name, std::unique_ptr<TkqPDFObject> destination) {
  SetTargetDocument(destination.get(), DocNumber);
  Destinations.push_back({std::move(name), std::move(destination), nullptr});
}

void TkqCustomPDFDocument::AddDestinationArray(std::string name, const TkqPDFObject* entry,
                                               const TkqPDFIndirectObject* copy, const TkqPDFDictObject* dict,
                                               const TkqPDFArrayObject& array) {
  // The array can be read again from the stored object `entry` names when
  // that object is packed, was read straight into `copy` (no reference in
  // between), and holds the array itself or as its direct /D.
  const TkqPDFIndirectObject* stored =
      entry != nullptr && entry->IsIndirectReference() ? ObjectStore->Find(entry) : nullptr;
  // All three of number, generation and document must match. Otherwise `copy` is some other
  // object, and the stored one would not give this array again.
  const bool packed = stored != nullptr && stored->IsPacked() && copy != nullptr &&
                      copy->ObjectNumber == stored->ObjectNumber && copy->Generation == stored->Generation &&
                      copy->DocNumber == stored->DocNumber;
  // Without a dictionary, the array must be the copy's top object. With one, /D must hold the
  // array itself and not reach it through a reference.
  const bool direct = dict == nullptr ? copy != nullptr && copy->Obj() == &array : dict->GetValueByName("/D") == &array;
  if (packed && direct) {
    // Keeps a clone of the packed stored object instead of the array. The last field records
    // whether the array sat in /D of a dictionary.
    Destinations.push_back({std::move(name), nullptr, stored->Clone(), dict != nullptr});
  } else {
    // Any other case keeps a clone of the array as read now.
    AddDestination(std::move(name), array.Clone());
  }
}

// Returns a fresh clone, or null when no entry has exactly this name. It relies on Destinations
// being sorted by Name, as SortDestinations leaves it.
std::unique_ptr<TkqPDFObject> TkqCustomPDFDocument::FindDestination(std::string_view name) const {
  auto it = std::lower_bound(Destinations.begin(), Destinations.end(), name,
                             [](const NamedDestination& d, std::string_view n) { return d.Name < n; });
  // lower_bound gives the first entry not less than the name; only an equal name is a hit.
  if (it == Destinations.end() || it->Name != name) return nullptr;
  if (it->Destination) return it->Destination->Clone();
  // Read again from a copy of the packed object: the same bytes give the
  // same array as when the destination was read.
  std::unique_ptr<TkqPDFIndirectObject> copy = it->PackedIn->Clone();
  TkqPDFObject* array = copy->Obj();
  // InD was set when the destination was found as /D of a dictionary, so the array is taken from
  // that key of the copy.
  if (it->InD) array = static_cast<TkqPDFDictObject*>(array)->GetValueByName("/D");
  std::unique_ptr<TkqPDFObject> destination = array->Clone();
  // The fresh clone gets this document's number on its page reference, as AddDestination gives it.
  SetTargetDocument(destination.get(), DocNumber);
  return destination;
}

void TkqCustomPDFDocument::SortDestinations() {
  // Byte order; among equal names the one read first stays first, and is
  // the one FindDestination finds.
  std::stable_sort(Destinations.begin(), Destinations.end(),
                   [](const NamedDestination& a, const NamedDestination& b) { return a.Name < b.Name; });
}

// /Dests may be given directly or as a reference to a stored dictionary. Anything that is not a
// dictionary gives no destinations and raises nothing.
void TkqCustomPDFDocument::ReadDestinations(TkqPDFObject* dests) {
  const TkqPDFDictObject* dict = nullptr;
  if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(dests)) {
    TkqPDFIndirectObject* stored = LoadObject(ref->ObjectNumber, ref->Generation, true, nullptr);
    if (stored == nullptr) return;
    // Counts this use of the stored /Dests dictionary, which is read from the store rather than
    // from a copy.
    stored->IncRefCount();
    dict = dynamic_cast<const TkqPDFDictObject*>(stored->Obj());
  } else {
    dict = dynamic_cast<const TkqPDFDictObject*>(dests);
  }
  if (dict == nullptr) return;
  ReadDestsDictionary(*dict);
  // Each read ends with a sort, so lookups work no matter which source filled the list.
  SortDestinations();
}

void TkqCustomPDFDocument::ReadDestsDictionary(const TkqPDFDictObject& dests) {
  for (int i = 0; i < dests.GetCount(); ++i) {
    // Declared inside the loop, so each copy holds only this entry's packed object while the entry
    // is read.
    std::unique_ptr<TkqPDFIndirectObject> valueCopy, arrayCopy;
    TkqPDFObject* entry = dests.GetValue(i);
    TkqPDFObject* value = ReadStoredValue(entry, valueCopy);
    if (value == nullptr || value->IsNull()) continue;  // a missing object is absent
    // The key is kept in its bare form. ResolveDestination also looks name objects up by
    // GetBareName, so both sides use the same form.
    std::string name(dests.GetKey(i)->GetBareName());
    if (const auto* dict = dynamic_cast<const TkqPDFDictObject*>(value)) {
      const auto* array =
          dynamic_cast<const TkqPDFArrayObject*>(ReadStoredValue(dict->GetValueByName("/D"), arrayCopy));
      if (array != nullptr) {
        AddDestinationArray(std::move(name), entry, valueCopy.get(), dict, *array);
      } else {
        // A dictionary without an array /D still records the name, with a null destination, so a
        // lookup of it succeeds.
        AddDestination(std::move(name), std::make_unique<TkqPDFNullObject>());
      }
    } else if (const auto* array = dynamic_cast<const TkqPDFArrayObject*>(value)) {
      AddDestinationArray(std::move(name), entry, valueCopy.get(), nullptr, *array);
    } else {
      // A value that is neither dictionary nor array throws and ends the whole read.
      UnexpectedObject();
    }
  }
}

void TkqCustomPDFDocument::ReadNames(TkqPDFObject* names) {
  TkqPDFDictObject* dict = nullptr;
  // One set serves the whole tree, so a node shared by two parents is read once.
  VisitedObjects visited;
  if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(names)) {
    TkqPDFIndirectObject* stored = LoadObject(ref->ObjectNumber, ref->Generation, true, nullptr);
    if (stored == nullptr) return;
    stored->IncRefCount();
    dict = dynamic_cast<TkqPDFDictObject*>(stored->Obj());
  } else {
    dict = dynamic_cast<TkqPDFDictObject*>(names);
  }
  if (dict == nullptr) return;
  // Loads what the /Names dictionary refers to before its /Dests entry is looked at.
  LoadObjectReferences(dict);

  // Only the /Dests tree gives destinations; a /Names dictionary may hold
  // only other trees.
  TkqPDFObject* dests = dict->GetValueByName("/Dests");
  if (dests == nullptr) return;
  if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(dests)) {
    // The root's own reference is marked as seen, so a kid that points back at the root is
    // skipped.
    visited.insert({ref->ObjectNumber, ref->Generation});
  } else if (!dests->IsDict()) {
    UnexpectedObject();
  }
  TkqPDFObject* root = LoadStoredValue(dests);
  // A null root, or one that cannot be read, gives no destinations and no error.
  if (root == nullptr || root->IsNull()) return;
  if (!root->IsDict()) UnexpectedObject();
  ReadNameTreeNode(*static_cast<TkqPDFDictObject*>(root), 0, visited);
  SortDestinations();
}

void TkqCustomPDFDocument::ReadNameTreeNode(const TkqPDFDictObject& node, int depth, VisitedObjects& visited) {
  // Nodes and destinations are only copied from: those still packed are
  // read into copies and stay packed.
  std::unique_ptr<TkqPDFIndirectObject> kidsCopy;
  if (const auto* kids =
          dynamic_cast<const TkqPDFArrayObject*>(ReadStoredValue(node.GetValueByName("/Kids"), kidsCopy))) {
    // Example: when depth reaches kqMaxTreeDepth, a node with /Kids returns without reading any of
    // them.
    if (depth >= kqMaxTreeDepth) return;  // the deeper part is not read
    for (int i = 0; i < kids->GetCount(); ++i) {
      const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(kids->GetItem(i));
      // Kids that are not references are skipped. insert returns false for a node seen before,
      // which ends cycles.
      if (ref == nullptr || !visited.insert({ref->ObjectNumber, ref->Generation}).second) continue;
      std::unique_ptr<TkqPDFIndirectObject> kidCopy;
      // kidCopy stays in scope across the recursive call, since `kid` may point into it.
      if (const auto* kid = dynamic_cast<const TkqPDFDictObject*>(ReadStoredValue(kids->GetItem(i), kidCopy))) {
        ReadNameTreeNode(*kid, depth + 1, visited);
      }
    }
    // A node with /Kids is taken as intermediate; its /Names, if any, is not read.
    return;
  }

  std::unique_ptr<TkqPDFIndirectObject> pairsCopy;
  const auto* pairs = dynamic_cast<const TkqPDFArrayObject*>(ReadStoredValue(node.GetValueByName("/Names"), pairsCopy));
  if (pairs == nullptr) return;
  // Pairs of (key string, destination); a dangling key and keys that are
  // not strings are passed over.
  for (int i = 0; i + 1 < pairs->GetCount(); i += 2) {
    const auto* key = dynamic_cast<const TkqPDFStringObject*>(pairs->GetItem(i));
    if (key == nullptr) continue;
    TkqPDFObject* entry = pairs->GetItem(i + 1);
    TkqPDFObject* value = entry;
    std::unique_ptr<TkqPDFIndirectObject> valueCopy, arrayCopy;
    // Only a reference is followed. A direct value is used as it stands, and `entry` still names
    // where it came from.
    if (value->IsIndirectReference()) value = ReadStoredValue(value, valueCopy);
    if (value == nullptr || value->IsNull()) {
      // A value that is null, or a reference that leads nowhere, records the key with a null
      // destination.
      AddDestination(key->GetContent(), std::make_unique<TkqPDFNullObject>());
    } else if (const auto* array = dynamic_cast<const TkqPDFArrayObject*>(value)) {
      AddDestinationArray(key->GetContent(), entry, valueCopy.get(), nullptr, *array);
    } else if (const auto* dict = dynamic_cast<const TkqPDFDictObject*>(value)) {
      const auto* destination =
          dynamic_cast<const TkqPDFArrayObject*>(ReadStoredValue(dict->GetValueByName("/D"), arrayCopy));
      if (destination != nullptr) {
        AddDestinationArray(key->GetContent(), entry, valueCopy.get(), dict, *destination);
      } else {
        AddDestination(key->GetContent(), std::make_unique<TkqPDFNullObject>());
      }
    } else {
      // A value of any other type throws, as in ReadDestsDictionary.
      UnexpectedObject();
    }
  }
}

// --- Destinations and actions

std::unique_ptr<TkqPDFObject> TkqCustomPDFDocument::ResolveDestination(const TkqPDFObject* obj) const {
  // Strings and names are looked up, and arrays are cloned. A null obj, or any other type, reaches
  // the last branch and throws.
  std::unique_ptr<TkqPDFObject> found;
  if (const auto* s = dynamic_cast<const TkqPDFStringObject*>(obj)) {
    found = FindDestination(s->GetContent());
  } else if (const auto* n = dynamic_cast<const TkqPDFNameObject*>(obj)) {
    found = FindDestination(n->GetBareName());
  } else if (obj != nullptr && obj->IsArray()) {
    return obj->Clone();
  } else {
    throw EUnexpectedError();
  }
  // A name that is not found keeps its own form, as a clone of the string or name given.
  return found ? std::move(found) : obj->Clone();
}

void TkqCustomPDFDocument::ProcessAction(TkqPDFDictObject& action) {
  const int d = action.IndexOf("/D");
  // An array /D is already a destination and is left alone.
  if (d >= 0 && !action.GetValue(d)->IsArray()) {
    const TkqPDFObject* target = action.GetValue(d);
    std::unique_ptr<TkqPDFObject> loaded;
    if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(target)) {
      // LoadReferencedObject gives an owned copy; `target` points into `loaded` only while this
      // block runs.
      loaded = LoadReferencedObject(*ref);
      target = loaded.get();
    }
    // A reference that leads nowhere leaves /D as it is.
    if (target != nullptr) action.SetValueAt(d, ResolveDestination(target));
  }
  if (TkqPDFObject* uri = action.GetValueByName("/URI")) LoadObjectReferences(uri);

  // /S is followed through the store, so a type given by reference is still recognised. Without a
  // name type, only the steps above apply.
  const auto* type = dynamic_cast<const TkqPDFNameObject*>(ObjectStore->Dereference(action.GetValueByName("/S")));
  if (type == nullptr) return;
  auto load = [&](std::string_view key) {
    if (TkqPDFObject* value = action.GetValueByName(key)) LoadObjectReferences(value);
  };
  // Each action type loads the references of the keys it uses. /D was already resolved above when
  // it was not an array.
  if (type->Value == "/GoToR") {
    load("/F");
    load("/D");
  } else if (type->Value == "/Launch") {
    load("/F");
  } else if (type->Value == "/GoTo") {
    load("/D");
  } else if (type->Value == "/JavaScript") {
    load("/JS");
  }
}

// --- Outlines

TkqPDFOutline::TkqPDFOutline(TkqCustomPDFDocument* document, std::unique_ptr<TkqPDFDictObject> obj,
                             std::uint16_t generation, std::int32_t objectNumber, std::int32_t docNumber,
                             const TkqPageList* pages)
    : TkqPDFIndirectObject(docNumber, std::move(obj), objectNumber, generation), Document(document), Pages(pages) {}

TkqPDFOutline::~TkqPDFOutline() {
  // Every item below and after this one is detached and freed in a loop:
  // ten thousand siblings must not nest ten thousand destructor calls.
  std::vector<std::unique_ptr<TkqPDFOutline>> pending;
  // Moving the links out leaves this item's own unique_ptrs empty, so their destructors have
  // nothing left to free.
  if (First) pending.push_back(std::move(First));
  if (Next) pending.push_back(std::move(Next));
  while (!pending.empty()) {
    // The item is freed at the end of this iteration, after its child and sibling were moved out
    // of it.
    std::unique_ptr<TkqPDFOutline> item = std::move(pending.back());
    pending.pop_back();
    if (item->First) pending.push_back(std::move(item->First));
    if (item->Next) pending.push_back(std::move(item->Next));
  }
}

void TkqCustomPDFDocument::ReadOutlines(TkqPDFObject* outlines) {
  const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(outlines);
  // Only a reference is read; a direct outlines dictionary gives no outline tree.
  if (ref == nullptr) return;
  VisitedObjects visited;
  // The outline root is read as the first item of a chain, with no parent and no previous item.
  Outlines = ReadOutlineChain(ref->ObjectNumber, ref->Generation, nullptr, nullptr, 0, visited);
}

std::unique_ptr<TkqPDFOutline> TkqCustomPDFDocument::ReadOutlineItem(std::int32_t objectNumber, TkqPDFOutline* parent,
                                                                     TkqPDFOutline* prev) {
  VisitedObjects visited;
  // Generation 0 and a fresh visited set: a chain started here does not know the items that were
  // already read.
  return ReadOutlineChain(objectNumber, 0, parent, prev, 0, visited);
}

std::unique_ptr<TkqPDFOutline> TkqCustomPDFDocument::ReadOutlineChain(std::int32_t objectNumber,
                                                                      std::uint16_t generation, TkqPDFOutline* parent,
                                                                      TkqPDFOutline* prev, int depth,
                                                                      VisitedObjects& visited) {
  // Siblings are followed in a loop and children one level deeper, up to
  // the tree-depth limit; an item met again ends its chain.
  std::unique_ptr<TkqPDFOutline> head;
  TkqPDFOutline* last = nullptr;
  // These are reused for each sibling; ReadOneOutlineItem clears them before filling them again.
  std::unique_ptr<TkqPDFIndirectReference> first, next;
  // insert returns false for an object already read, which ends the chain with the items gathered
  // so far.
  while (visited.insert({objectNumber, generation}).second) {
    std::unique_ptr<TkqPDFOutline> item = ReadOneOutlineItem(objectNumber, generation, parent, prev, first, next);
    // An item that cannot be read also ends the chain; the siblings before it are kept.
    if (!item) break;
    TkqPDFOutline* current = item.get();
    // At the depth limit an item is kept, but its children are not read.
    if (first && depth < kqMaxTreeDepth) {
      // Each child chain starts with no previous item and has the current item as its parent.
      current->First = ReadOutlineChain(first->ObjectNumber, first->Generation, current, nullptr, depth + 1, visited);
    }
    if (last != nullptr) {
      last->Next = std::move(item);
    } else {
      head = std::move(item);
    }
    last = current;
    // Example: for siblings A, B and C, head is A, A->Next is B, B->Next is C, and C->Prev is B.
    prev = current;
    if (!next) break;
    objectNumber = next->ObjectNumber;
    generation = next->Generation;
  }
  return head;
}

std::unique_ptr<TkqPDFOutline> TkqCustomPDFDocument::ReadOneOutlineItem(
    std::int32_t objectNumber, std::uint16_t generation, TkqPDFOutline* parent, TkqPDFOutline* prev,
    std::unique_ptr<TkqPDFIndirectReference>& first, std::unique_ptr<TkqPDFIndirectReference>& next) {
  first.reset();
  next.reset();
  // Counted before the object is read, so an item that cannot be read is counted as well.
  ++OutlineCount;
  std::unique_ptr<TkqPDFIndirectObject> unstored;
  TkqPDFIndirectObject* object = LoadObject(objectNumber, generation, false, &unstored);
  const auto* source = object ? dynamic_cast<const TkqPDFDictObject*>(object->Obj()) : nullptr;
  if (source == nullptr) return nullptr;
  // The item holds a clone, so the edits below never touch the loaded dictionary.
  auto item = std::make_unique<TkqPDFOutline>(this, source->Clone(), generation, objectNumber, DocNumber, &Pages);
  // Only an object that came from the store has its count raised; a copy read into `unstored` is
  // freed on return.
  if (!unstored) object->IncRefCount();
  auto* dict = static_cast<TkqPDFDictObject*>(item->Obj());

  if (const auto* count =
          dynamic_cast<const TkqPDFIntegerObject*>(ObjectStore->Dereference(dict->GetValueByName("/Count")))) {
    // A negative /Count marks the item closed. The key itself is removed further down.
    item->Collapsed = count->Value < 0;
  }
  if (TkqPDFObject* title = dict->GetValueByName("/Title"); title != nullptr && !title->IsString()) {
    if (TkqMaybeOwned<TkqPDFStringObject> text = ResolveString(title)) {
      // A title given any other way is resolved to a string; one that cannot be resolved is
      // removed.
      dict->SetValue("/Title", text->Clone());
    } else {
      RemoveAll(*dict, "/Title");
    }
  }
  if (TkqPDFObject* dest = dict->GetValueByName("/Dest"); dest != nullptr && !dest->IsArray()) {
    std::unique_ptr<TkqPDFObject> loaded;
    if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(dest)) {
      loaded = LoadReferencedObject(*ref);
      dest = loaded.get();
    }
    if (dest != nullptr) {
      // A destination that is not an array is resolved. A type other than string or name throws
      // from ResolveDestination.
      dict->SetValue("/Dest", ResolveDestination(dest));
    } else {
      RemoveAll(*dict, "/Dest");  // a reference that leads nowhere
    }
  }
  if (TkqPDFObject* action = dict->GetValueByName("/A")) {
    if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(action)) {
      std::unique_ptr<TkqPDFObject> loaded = LoadReferencedObject(*ref);
      if (!loaded) {
        // A reference to an action that leads nowhere drops /A.
        RemoveAll(*dict, "/A");
      } else if (auto* loadedAction = dynamic_cast<TkqPDFDictObject*>(loaded.get())) {
        ProcessAction(*loadedAction);
        // The loaded action replaces the reference, so the item holds the action itself.
        dict->SetValue("/A", std::move(loaded));
      } else {
        throw EUnexpectedError();
      }
    } else if (auto* direct = dynamic_cast<TkqPDFDictObject*>(action)) {
      ProcessAction(*direct);
    } else {
      throw EUnexpectedError();
    }
  }

  // These keys describe the tree in the file. The item's Parent and Prev fields, together with
  // First and Next, hold the tree from now on.
  for (std::string_view key : {"/Parent", "/Prev", "/Count", "/Last"}) RemoveAll(*dict, key);
  item->Parent = parent;
  item->Prev = prev;
  if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(dict->GetValueByName("/First"))) {
    // Cloned before the keys are removed, so ReadOutlineChain can follow them.
    first = ref->Clone();
  }
  if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(dict->GetValueByName("/Next"))) {
    next = ref->Clone();
  }
  RemoveAll(*dict, "/First");
  RemoveAll(*dict, "/Next");
  // An item whose dictionary is left empty keeps no object.
  if (dict->GetCount() == 0) item->SetObj(nullptr);
  return item;
}
