/*
 * Implements the PDF value objects. Arrays and dictionaries own their values, store a null object
 * wherever nil is given, and deep-copy through Clone. A dictionary key is a KeyRef: either a name
 * shared by the whole process through SharedKeys or a name of its own marked by the kOwned bit, so
 * common keys need no allocation per entry. Streams always hold a dictionary and a memory stream.
 * An indirect object can be packed: its value is dropped and read again from a shared source at a
 * stored offset when Unpack runs.
 */
#include "pdf/kqPDFObjects.h"

#include <algorithm>
#include <atomic>

#include "pdf/kqPDFConsts.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/CodePages.h"

namespace {

// Containers hold no nil: a missing value reads as PDF null.
std::unique_ptr<TkqPDFObject> OrNull(std::unique_ptr<TkqPDFObject> obj) {
  // Add(nullptr), for example, stores a TkqPDFNullObject, so stored values can be used without a
  // nil check.
  if (!obj) return std::make_unique<TkqPDFNullObject>();
  return obj;
}

// The dictionary keys shared by the whole process: an open-addressing table
// that threads fill and read without a lock. A slot, once set, never
// changes, so a reader sees either nil or a finished name. The table takes
// keys of up to kMaxLength characters until half of it is used: the names
// that a damaged file makes up fill it at most once, and later keys are then
// held by their entries.
class SharedKeys {
 public:
  static SharedKeys& Instance() {
    // A function-local static: the language creates it once, on first use, even with several
    // threads.
    static SharedKeys keys;
    return keys;
  }

  // The shared name for `text`, nil when it is not shared.
  const TkqPDFNameObject* Find(std::string_view text) {
    // Keys over 40 characters are never shared, so the caller gives them a name of their own.
    if (text.size() > kMaxLength) return nullptr;
    std::unique_ptr<TkqPDFNameObject> made;
    // Linear probing from the hash, wrapping with the mask and stopping after kSlots probes; as
    // slots are never cleared, an empty slot means the name is not in the table.
    for (std::size_t i = Hash(text) & (kSlots - 1), probes = 0; probes < kSlots; i = (i + 1) & (kSlots - 1), ++probes) {
      const TkqPDFNameObject* name = slots_[i].load(std::memory_order_acquire);
      if (name == nullptr) {
        // Past half full no more names are added, but names already stored are still found along
        // their probe chains.
        if (used_.load(std::memory_order_relaxed) >= kSlots / 2) return nullptr;
        // The name is made once per call and reused if another thread wins a slot and probing goes
        // on; if nothing is stored, unique_ptr frees it.
        if (!made) made = std::make_unique<TkqPDFNameObject>(std::string(text));
        // On failure compare_exchange_strong loads the slot's current value into name, which the
        // test below then compares.
        if (slots_[i].compare_exchange_strong(name, made.get(), std::memory_order_acq_rel)) {
          used_.fetch_add(1, std::memory_order_relaxed);
          return made.release();  // the table keeps it for the process
        }
        // Another thread took the slot first: `name` is now what it stored.
      }
      if (name->Value == text) return name;
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 4096;  // a power of two
  static constexpr std::size_t kMaxLength = 40;

  static std::size_t Hash(std::string_view text) {
    // Only the low 12 bits select a slot, so the shift folds the high bits into them.
    std::uint64_t h = 0xCBF29CE484222325u;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3u;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  // Slots start nil and their names are never freed.
  std::atomic<const TkqPDFNameObject*> slots_[kSlots] = {};
  std::atomic<std::size_t> used_ = 0;
};

}  // namespace

std::string_view TkqPDFObject::GetTypeName() const { return kqObjectTypeNames[type_]; }

// --- Strings and names

std::string TkqPDFStringObject::GetContent() const {
  // Value keeps its delimiters, which are dropped: "(abc)" gives "abc" and "<4142>" gives "4142";
  // fewer than 2 characters give an empty string.
  if (Value.size() < 2) return {};
  return Value.substr(1, Value.size() - 2);
}

std::string TkqPDFStringObject::GetDecodedContent() const {
  if (!IsHex) return GetContent();
  std::string content = GetContent();
  std::string bytes = kqHexToStr(content);
  // UTF-16 text marked with its byte order mark becomes text of the ANSI code page.
  if (bytes.starts_with("\xFE\xFF")) return qf::WideToAnsi(HexStrToText(content));
  return bytes;
}

std::string_view TkqPDFNameObject::GetBareName() const {
  std::string_view name = Value;
  // "/Type" gives "Type"; the view points into Value and is valid only while this name is
  // unchanged.
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  return name;
}

// --- Arrays

TkqPDFArrayObject::TkqPDFArrayObject(const TkqPDFArrayObject& other) : TkqPDFObject(other) {
  items_.reserve(other.items_.size());
  // Each item is cloned, so the copy shares no objects with the original.
  for (const auto& item : other.items_) items_.push_back(item->Clone());
}

TkqPDFObject* TkqPDFArrayObject::GetItem(int index) const {
  // Out of range gives nil here, while Insert and SetItem throw.
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

void TkqPDFArrayObject::Reserve(int count) {
  if (count > 0) items_.reserve(static_cast<std::size_t>(count));
}

void TkqPDFArrayObject::Add(std::unique_ptr<TkqPDFObject> obj) { items_.push_back(OrNull(std::move(obj))); }

void TkqPDFArrayObject::AddInteger(std::int32_t value) {
  items_.push_back(std::make_unique<TkqPDFIntegerObject>(value));
}

void TkqPDFArrayObject::Insert(int index, std::unique_ptr<TkqPDFObject> obj) {
  // index may equal the count, which appends.
  if (index < 0 || index > GetCount()) throw EInvalidIndex();
  items_.insert(items_.begin() + index, OrNull(std::move(obj)));
}

std::unique_ptr<TkqPDFObject> TkqPDFArrayObject::SetItem(int index, std::unique_ptr<TkqPDFObject> obj) {
  if (index < 0 || index >= GetCount()) throw EInvalidIndex();
  // The old value goes back to the caller, who then owns it.
  return std::exchange(items_[static_cast<std::size_t>(index)], OrNull(std::move(obj)));
}

// --- Dictionaries

TkqPDFDictObject::KeyRef::KeyRef(std::string_view text) {
  // A shared name is used when SharedKeys gives one; otherwise a new name is owned and marked with
  // kOwned in bits_.
  if (const TkqPDFNameObject* shared = SharedKeys::Instance().Find(text)) {
    bits_ = reinterpret_cast<std::uintptr_t>(shared);
  } else {
    bits_ = reinterpret_cast<std::uintptr_t>(new TkqPDFNameObject(std::string(text))) | kOwned;
  }
}

TkqPDFDictObject::KeyRef::KeyRef(std::unique_ptr<TkqPDFNameObject> name) {
  // When the text is shared, the passed name is freed with its unique_ptr on return.
  if (const TkqPDFNameObject* shared = SharedKeys::Instance().Find(name->Value)) {
    bits_ = reinterpret_cast<std::uintptr_t>(shared);
  } else {
    bits_ = reinterpret_cast<std::uintptr_t>(name.release()) | kOwned;
  }
}

TkqPDFDictObject::KeyRef& TkqPDFDictObject::KeyRef::operator=(KeyRef&& other) noexcept {
  if (this != &other) {
    // The own name is freed first; other is left 0 so its destructor frees nothing.
    Free();
    bits_ = std::exchange(other.bits_, 0);
  }
  return *this;
}

TkqPDFDictObject::KeyRef::~KeyRef() { Free(); }

void TkqPDFDictObject::KeyRef::Free() {
  // Shared names are never deleted.
  if (bits_ & kOwned) delete Name();
}

TkqPDFDictObject::KeyRef TkqPDFDictObject::KeyRef::Copy() const {
  // A shared name is shared again; an owned one is copied, so no two KeyRefs own the same name.
  if (!(bits_ & kOwned)) return KeyRef(bits_);
  return KeyRef(reinterpret_cast<std::uintptr_t>(new TkqPDFNameObject(Name()->Value)) | kOwned);
}

TkqPDFDictObject::TkqPDFDictObject(const TkqPDFDictObject& other) : TkqPDFObject(other) {
  entries_.reserve(other.entries_.size());
  for (const Entry& entry : other.entries_) entries_.push_back({entry.Key.Copy(), entry.Value->Clone()});
}

void TkqPDFDictObject::Reserve(int count) {
  if (count > 0) entries_.reserve(static_cast<std::size_t>(count));
}

std::size_t TkqPDFDictObject::Checked(int index) const {
  if (index < 0 || index >= GetCount()) throw EInvalidIndex();
  return static_cast<std::size_t>(index);
}

// A linear scan giving the first match; Append does not check for duplicates, so a later entry
// with the same key is not reached by key.
int TkqPDFDictObject::IndexOf(std::string_view key) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].Key.Name()->Value == key) return static_cast<int>(i);
  }
  return -1;
}

TkqPDFObject* TkqPDFDictObject::GetValueByName(std::string_view key) const {
  int index = IndexOf(key);
  return index < 0 ? nullptr : entries_[static_cast<std::size_t>(index)].Value.get();
}

const TkqPDFNameObject* TkqPDFDictObject::GetKey(int index) const { return entries_[Checked(index)].Key.Name(); }

TkqPDFObject* TkqPDFDictObject::GetValue(int index) const { return entries_[Checked(index)].Value.get(); }

void TkqPDFDictObject::Append(KeyRef key, std::unique_ptr<TkqPDFObject> value) {
  entries_.push_back({std::move(key), OrNull(std::move(value))});
}

void TkqPDFDictObject::Add(std::unique_ptr<TkqPDFNameObject> key, std::unique_ptr<TkqPDFObject> value) {
  if (!key) throw EUnexpectedObjectError();
  Append(KeyRef(std::move(key)), std::move(value));
}

void TkqPDFDictObject::AddObject(std::string key, std::unique_ptr<TkqPDFObject> value) {
  Append(KeyRef(key), std::move(value));
}
void TkqPDFDictObject::AddName(std::string key, std::string value) {
  // An empty value adds nothing at all, not even the key.
  if (value.empty()) return;
  AddObject(std::move(key), std::make_unique<TkqPDFNameObject>(std::move(value)));
}

void TkqPDFDictObject::AddInteger(std::string key, std::int32_t value) {
  AddObject(std::move(key), std::make_unique<TkqPDFIntegerObject>(value));
}

void TkqPDFDictObject::AddInt64(std::string key, std::int64_t value) {
  AddObject(std::move(key), std::make_unique<TkqPDFInt64Object>(value));
}

void TkqPDFDictObject::AddReal(std::string key, double value) {
  AddObject(std::move(key), std::make_unique<TkqPDFRealObject>(value));
}

// An existing key keeps its position and gets the new value, and the old value is freed; a new key
// is appended.
void TkqPDFDictObject::SetValue(std::string_view key, std::unique_ptr<TkqPDFObject> value) {
  int index = IndexOf(key);
  if (index < 0) {
    Append(KeyRef(key), std::move(value));
  } else {
    entries_[static_cast<std::size_t>(index)].Value = OrNull(std::move(value));
  }
}

void TkqPDFDictObject::SetName(std::string_view key, std::string value) {
  SetValue(key, std::make_unique<TkqPDFNameObject>(std::move(value)));
}

void TkqPDFDictObject::SetBoolean(std::string_view key, bool value) {
  SetValue(key, std::make_unique<TkqPDFBooleanObject>(value));
}

void TkqPDFDictObject::SetInteger(std::string_view key, std::int32_t value) {
  SetValue(key, std::make_unique<TkqPDFIntegerObject>(value));
}

// The previous value goes back to the caller.
std::unique_ptr<TkqPDFObject> TkqPDFDictObject::SetValueAt(int index, std::unique_ptr<TkqPDFObject> value) {
  return std::exchange(entries_[Checked(index)].Value, OrNull(std::move(value)));
}

void TkqPDFDictObject::Delete(int index) {
  // Later entries move down by one, so their indexes change.
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(Checked(index)));
}

void TkqPDFDictObject::DeleteKey(std::string_view key) {
  int index = IndexOf(key);
  // Only the first entry with this key is removed.
  if (index >= 0) Delete(index);
}

void TkqPDFDictObject::Merge(const TkqPDFDictObject* source) {
  if (!source) return;
  // Work on a copy: the source may be this dictionary or one of its values,
  // which the SetValue calls would change or free while they walk it.
  std::unique_ptr<TkqPDFDictObject> copy = source->Clone();
  // Keys in both dictionaries take the source's value in place; other keys are appended in the
  // source's order.
  for (Entry& entry : copy->entries_) SetValue(entry.Key.Name()->Value, std::move(entry.Value));
}

// --- Streams

TkqPDFStreamObject::TkqPDFStreamObject(std::unique_ptr<TkqPDFDictObject> dict)
    : TkqPDFStreamObject(std::move(dict), nullptr) {}

// A nil dictionary or data becomes an empty one, so dict_ and data_ are never nil.
TkqPDFStreamObject::TkqPDFStreamObject(std::unique_ptr<TkqPDFDictObject> dict, std::unique_ptr<qf::TMemoryStream> data)
    : TkqPDFObject(otStream),
      dict_(dict ? std::move(dict) : std::make_unique<TkqPDFDictObject>()),
      data_(data ? std::move(data) : std::make_unique<qf::TMemoryStream>()) {}

TkqPDFStreamObject::TkqPDFStreamObject(const TkqPDFStreamObject& other)
    : TkqPDFObject(other), dict_(other.dict_->Clone()), data_(std::make_unique<qf::TMemoryStream>()) {
  // The whole data, whatever the source's position; the copy starts at 0.
  if (std::int64_t size = other.data_->Size(); size > 0) data_->WriteBuffer(other.data_->Memory(), size);
  data_->SetPosition(0);
}

std::unique_ptr<qf::TMemoryStream> TkqPDFStreamObject::SetData(std::unique_ptr<qf::TMemoryStream> data) {
  // refusal_ is cleared with every change of data; the old data goes back to the caller.
  refusal_.reset();
  return std::exchange(data_, data ? std::move(data) : std::make_unique<qf::TMemoryStream>());
}

// --- Indirect objects

TkqPDFIndirectObject::TkqPDFIndirectObject(std::int32_t docNumber, std::unique_ptr<TkqPDFObject> obj,
                                           std::int32_t objectNumber, std::uint16_t generation, bool addRef)
    : TkqPDFObject(otIndirectObject),
      DocNumber(docNumber),
      ObjectNumber(objectNumber),
      Generation(generation),
      RefCount(addRef ? 1 : 0),
      obj_(OrNull(std::move(obj))) {}

// A packed original gives a packed copy that shares its source and reads its own value at the same
// offset; otherwise the value is cloned.
TkqPDFIndirectObject::TkqPDFIndirectObject(const TkqPDFIndirectObject& other)
    : TkqPDFObject(other),
      DocNumber(other.DocNumber),
      ObjectNumber(other.ObjectNumber),
      Generation(other.Generation),
      RefCount(other.RefCount),
      packedOffset_(other.packedOffset_),
      obj_(other.source_ ? nullptr : other.obj_->Clone()),
      source_(other.source_) {}

std::unique_ptr<TkqPDFObject> TkqPDFIndirectObject::SetObj(std::unique_ptr<TkqPDFObject> obj) {
  // Unpacking first makes the returned value the stored one, and drops the source so a later read
  // cannot replace the new value.
  if (source_) Unpack();
  return std::exchange(obj_, OrNull(std::move(obj)));
}

void TkqPDFIndirectObject::Pack(std::shared_ptr<TkqPDFObjectSource> source, std::int64_t offset) {
  // A nil source or an offset outside 0 to INT32_MAX leaves the object unchanged. Once packed, the
  // value in memory is freed, so changes made to it and not in the source are gone.
  if (!source || offset < 0 || offset > INT32_MAX) return;
  packedOffset_ = static_cast<std::int32_t>(offset);
  source_ = std::move(source);
  obj_.reset();
}

// A const method, so obj_ and source_ are changed as mutable members; a nil read is stored as a
// null object.
void TkqPDFIndirectObject::Unpack() const {
  // The source stays until the value is there: a failed read leaves the
  // object packed.
  obj_ = OrNull(source_->ReadObjectAt(packedOffset_));
  source_.reset();
}
