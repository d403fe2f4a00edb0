/*
 * Implements the object store as an open-addressing table of adding-order indexes into the owned
 * object list, using linear probing and doubling whenever an add would make it more than half
 * full. Lookups hash a key to a slot and walk forward to either the matching object or an empty
 * slot. Follow walks reference chains through the store, bounded by a hop limit and a list of
 * targets already seen, and the typed getters build on it with a kind check. The viewer
 * preferences keep Boolean flags in a dictionary that always exists.
 */
#include "pdf/kqPDFTypes.h"

#include <algorithm>
#include <limits>

#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Generation goes in the high 32 bits and the object number in the low 32. The document number,
// multiplied by an odd constant, is XORed in so equal numbers from two documents land apart.
std::uint64_t HashKey(const TkqPDFObjectKey& key) {
  std::uint64_t z = (static_cast<std::uint64_t>(key.Generation) << 32 | static_cast<std::uint32_t>(key.ObjectNumber)) ^
                    static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.DocNumber)) * 0x9E3779B97F4A7C15u;
  // splitmix64's finaliser: consecutive object numbers spread over the table.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

TkqPDFObjectKey KeyOf(const TkqPDFIndirectObject& obj) { return {obj.DocNumber, obj.ObjectNumber, obj.Generation}; }

// `obj` as the wanted class: nil stays nil, another kind is an error.
template <class T>
T* As(TkqPDFObject* obj, TkqPDFObjectType kind) {
  if (!obj) return nullptr;
  if (obj->ObjectType() != kind) throw EUnexpectedObjectError();
  return static_cast<T*>(obj);
}

}  // namespace

// --- Object store

TkqPDFObjectStore::TkqPDFObjectStore() = default;
TkqPDFObjectStore::~TkqPDFObjectStore() = default;

std::int32_t TkqPDFObjectStore::NextObjectNumber() {
  if (LastObjectNumber == std::numeric_limits<std::int32_t>::max()) throw EInvalidObjectNo();
  return ++LastObjectNumber;
}

// The growth test keeps at least half the slots empty. From an empty table, (0+1)*2 > 0 grows it
// to 16; at 8 keys, (8+1)*2 = 18 > 16 grows it to 32.
TkqPDFIndirectObject* TkqPDFObjectStore::Add(std::unique_ptr<TkqPDFIndirectObject> obj) {
  if (!obj) throw ENullObjectError();
  // What can fail (allocation) comes first, so a failure changes nothing.
  if ((keyCount_ + 1) * 2 > slots_.size()) Grow();
  objects_.push_back(std::move(obj));
  // The object is already appended, so a duplicate key still costs a list entry even though its
  // slot stays unchanged.
  std::int32_t& slot = slots_[SlotOf(KeyOf(*objects_.back()))];
  if (slot == kEmptySlot) {  // a later object under a stored key is kept, not found
    slot = static_cast<std::int32_t>(objects_.size() - 1);
    ++keyCount_;
  }
  return objects_.back().get();
}

TkqPDFIndirectObject* TkqPDFObjectStore::GetObject(int index) const {
  if (index < 0 || index >= Count()) qf::RaiseListIndexError(index);
  return objects_[static_cast<std::size_t>(index)].get();
}

int TkqPDFObjectStore::IndexOfKey(const TkqPDFObjectKey& key) const {
  // Without this guard, the mask in SlotOf would be size-1 on an empty vector. An absent key
  // yields the empty slot's value, kEmptySlot, which is -1.
  if (slots_.empty()) return -1;
  return slots_[SlotOf(key)];
}

TkqPDFIndirectObject* TkqPDFObjectStore::Find(const TkqPDFObject* ref) const {
  if (!ref) return nullptr;
  int index = -1;
  if (ref->IsIndirectReference()) {
    auto* r = static_cast<const TkqPDFIndirectReference*>(ref);
    index = IndexOfKey({r->DocNumber, r->ObjectNumber, r->Generation});
  } else if (ref->IsIndirectObject()) {
    index = IndexOfKey(KeyOf(*static_cast<const TkqPDFIndirectObject*>(ref)));
  }
  return index < 0 ? nullptr : objects_[static_cast<std::size_t>(index)].get();
}

std::size_t TkqPDFObjectStore::SlotOf(const TkqPDFObjectKey& key) const {
  // The mask works only because the length is a power of two. The loop always ends because the
  // table is never full.
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = HashKey(key) & mask;; i = (i + 1) & mask) {
    const std::int32_t index = slots_[i];
    if (index == kEmptySlot || KeyOf(*objects_[static_cast<std::size_t>(index)]) == key) return i;
  }
}

void TkqPDFObjectStore::Grow() {
  // The swap leaves the new empty table in slots_, where SlotOf probes, and the old one in
  // `larger`. Only indexes that held a slot are re-placed, so a duplicate stays unfound.
  std::vector<std::int32_t> larger(std::max<std::size_t>(16, slots_.size() * 2), kEmptySlot);
  larger.swap(slots_);
  for (std::int32_t index : larger) {
    if (index != kEmptySlot) slots_[SlotOf(KeyOf(*objects_[static_cast<std::size_t>(index)]))] = index;
  }
}

TkqPDFObject* TkqPDFObjectStore::Follow(TkqPDFObject* obj, bool intoIndirectObjects) const {
  // Unwrapping an indirect object goes into what it owns, so only references
  // can lead back; they are counted and remembered.
  const TkqPDFIndirectObject* visited[kqMaxReferenceHops];
  int hops = 0;
  while (obj) {
    if (obj->IsIndirectReference()) {
      // A chain of exactly kqMaxReferenceHops references still resolves, and one hop more gives
      // nil.
      if (hops == kqMaxReferenceHops) return nullptr;
      const TkqPDFIndirectObject* target = Find(obj);
      // Example: object 5 holding a reference to 5 finds target 5 a second time in visited, so the
      // result is nil instead of an endless loop.
      if (!target || std::find(visited, visited + hops, target) != visited + hops) return nullptr;
      visited[hops++] = target;
      obj = target->Obj();
    } else if (intoIndirectObjects && obj->IsIndirectObject()) {
      obj = static_cast<TkqPDFIndirectObject*>(obj)->Obj();
    } else {
      break;
    }
  }
  return obj;
}

TkqPDFObject* TkqPDFObjectStore::Dereference(TkqPDFObject* obj) const { return Follow(obj, true); }

TkqPDFDictObject* TkqPDFObjectStore::GetDict(TkqPDFObject* obj) const {
  return As<TkqPDFDictObject>(Follow(obj, false), otDict);
}

TkqPDFIntegerObject* TkqPDFObjectStore::GetInteger(TkqPDFObject* obj) const {
  return As<TkqPDFIntegerObject>(Follow(obj, false), otInteger);
}

TkqPDFNameObject* TkqPDFObjectStore::GetName(TkqPDFObject* obj) const {
  return As<TkqPDFNameObject>(Follow(obj, false), otName);
}

TkqPDFStreamObject* TkqPDFObjectStore::GetStream(TkqPDFObject* obj) const {
  return As<TkqPDFStreamObject>(Follow(obj, false), otStream);
}

TkqPDFStringObject* TkqPDFObjectStore::GetString(TkqPDFObject* obj) const {
  return As<TkqPDFStringObject>(Follow(obj, false), otString);
}

TkqMaybeOwned<TkqPDFArrayObject> TkqPDFObjectStore::GetArray(TkqPDFObject* obj) const {
  TkqPDFObject* target = Follow(obj, false);
  // A null or absent value gives an empty holder, which is distinct from a borrowed empty array.
  if (!target || target->IsNull()) return {};
  if (target->IsName()) {
    auto list = std::make_unique<TkqPDFArrayObject>();
    list->Add(target->Clone());
    return TkqMaybeOwned<TkqPDFArrayObject>::Owned(std::move(list));
  }
  return TkqMaybeOwned<TkqPDFArrayObject>::Borrowed(As<TkqPDFArrayObject>(target, otArray));
}

// --- Viewer preferences

TkqPDFViewerPreferences::TkqPDFViewerPreferences() : dict_(std::make_unique<TkqPDFDictObject>()) {}

void TkqPDFViewerPreferences::SetDict(std::unique_ptr<TkqPDFDictObject> dict) {
  dict_ = dict ? std::move(dict) : std::make_unique<TkqPDFDictObject>();
}

bool TkqPDFViewerPreferences::Get(std::string_view key) const {
  TkqPDFObject* value = dict_->GetValueByName(key);
  // A present non-Boolean value, such as a name or a number, reads as false.
  return value && value->IsBoolean() && static_cast<TkqPDFBooleanObject*>(value)->Value;
}

void TkqPDFViewerPreferences::Set(std::string_view key, bool value) {
  if (value) {
    dict_->SetBoolean(key, true);
  } else {
    // Every copy of the key: a second one would otherwise become the answer.
    while (dict_->IndexOf(key) >= 0) dict_->DeleteKey(key);
  }
}
