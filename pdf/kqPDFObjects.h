#pragma once
// The in-memory form of every PDF value: twelve kinds of object, each owning
// what it contains. A document is a forest of such objects kept in the object
// store (kqPDFTypes.h).
//
// Conventions that hold for every class here:
// - Names keep their leading slash ("/Type") and strings their delimiters
//   ("(abc)", "<616263>").
// - Containers never hold a null pointer: a missing value handed to an array,
//   a dictionary, a stream or an indirect object is stored as a null object,
//   so that walks over objects need no nil checks.
// - Pointers handed out by getters are borrowed; they stay valid until the
//   container that owns them is changed or freed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Streams.h"

enum TkqPDFObjectType : std::uint8_t {
  otBoolean,
  otInteger,
  otInt64,
  otReal,
  otString,
  otName,
  otArray,
  otDict,
  otStream,
  otNull,
  otIndirectReference,
  otIndirectObject,
};

class TkqPDFObject {
 public:
  virtual ~TkqPDFObject() = default;

  TkqPDFObjectType ObjectType() const { return type_; }

  // A deep copy of the same class. Each class also has a Clone of its own
  // that returns its own type.
  std::unique_ptr<TkqPDFObject> Clone() const { return CloneObject(); }

  bool IsBoolean() const { return type_ == otBoolean; }
  bool IsInteger() const { return type_ == otInteger; }
  bool IsInt64() const { return type_ == otInt64; }
  bool IsReal() const { return type_ == otReal; }
  bool IsString() const { return type_ == otString; }
  bool IsName() const { return type_ == otName; }
  bool IsArray() const { return type_ == otArray; }
  bool IsDict() const { return type_ == otDict; }
  bool IsStream() const { return type_ == otStream; }
  bool IsNull() const { return type_ == otNull; }
  bool IsIndirectReference() const { return type_ == otIndirectReference; }
  bool IsIndirectObject() const { return type_ == otIndirectObject; }

  // "Dictionary Object", "Int64 Object", ...
  std::string_view GetTypeName() const;

 protected:
  explicit TkqPDFObject(TkqPDFObjectType type) : type_(type) {}
  // Copies only between objects of one class (through Clone or the classes'
  // own copies), never by slicing.
  TkqPDFObject(const TkqPDFObject&) = default;
  TkqPDFObject& operator=(const TkqPDFObject&) = default;
  virtual std::unique_ptr<TkqPDFObject> CloneObject() const = 0;

 private:
  TkqPDFObjectType type_;
};

// Each concrete class has Clone() returning its own type and forwards the
// polymorphic copy to it.
#define KQ_PDF_OBJECT_CLONE(Class)                                                \
  std::unique_ptr<Class> Clone() const { return std::make_unique<Class>(*this); } \
                                                                                  \
 protected:                                                                       \
  std::unique_ptr<TkqPDFObject> CloneObject() const override { return Clone(); }  \
                                                                                  \
 public:

class TkqPDFBooleanObject final : public TkqPDFObject {
 public:
  explicit TkqPDFBooleanObject(bool value) : TkqPDFObject(otBoolean), Value(value) {}
  KQ_PDF_OBJECT_CLONE(TkqPDFBooleanObject)

  bool Value;
};

class TkqPDFIntegerObject final : public TkqPDFObject {
 public:
  explicit TkqPDFIntegerObject(std::int32_t value) : TkqPDFObject(otInteger), Value(value) {}
  KQ_PDF_OBJECT_CLONE(TkqPDFIntegerObject)

  std::int32_t Value;
};

class TkqPDFInt64Object final : public TkqPDFObject {
 public:
  explicit TkqPDFInt64Object(std::int64_t value) : TkqPDFObject(otInt64), Value(value) {}
  KQ_PDF_OBJECT_CLONE(TkqPDFInt64Object)

  std::int64_t Value;
};

class TkqPDFRealObject final : public TkqPDFObject {
 public:
  explicit TkqPDFRealObject(double value) : TkqPDFObject(otReal), Value(value) {}
  KQ_PDF_OBJECT_CLONE(TkqPDFRealObject)

  double Value;
};

// A string as written, with its delimiters. IsHex is set by the reader for the
// angle-bracket form.
class TkqPDFStringObject final : public TkqPDFObject {
 public:
  explicit TkqPDFStringObject(std::string value) : TkqPDFObject(otString), Value(std::move(value)) {}
  KQ_PDF_OBJECT_CLONE(TkqPDFStringObject)

  // Value without its delimiters; no escape or hex processing.
  std::string GetContent() const;
  // The bytes of a hex string (UTF-16 text marked with FEFF converted to the
  // ANSI code page); GetContent for a literal string.
  std::string GetDecodedContent() const;

  std::string Value;
  bool IsHex = false;
};

class TkqPDFNameObject final : public TkqPDFObject {
 public:
  explicit TkqPDFNameObject(std::string value) : TkqPDFObject(otName), Value(std::move(value)) {}
  KQ_PDF_OBJECT_CLONE(TkqPDFNameObject)

  // The name without its leading slash.
  std::string_view GetBareName() const;

  std::string Value;
};

class TkqPDFNullObject final : public TkqPDFObject {
 public:
  TkqPDFNullObject() : TkqPDFObject(otNull) {}
  KQ_PDF_OBJECT_CLONE(TkqPDFNullObject)
};

class TkqPDFArrayObject final : public TkqPDFObject {
 public:
  TkqPDFArrayObject() : TkqPDFObject(otArray) {}
  TkqPDFArrayObject(const TkqPDFArrayObject& other);
  std::unique_ptr<TkqPDFArrayObject> Clone() const { return std::make_unique<TkqPDFArrayObject>(*this); }

  int GetCount() const { return static_cast<int>(items_.size()); }
  // The item at `index`, nil outside 0..Count-1.
  TkqPDFObject* GetItem(int index) const;

  // Makes room for `count` items in all, so that adding up to that many
  // allocates nothing more (a reader that knows the count builds the array
  // with no room to spare).
  void Reserve(int count);

  void Add(std::unique_ptr<TkqPDFObject> obj);
  void AddInteger(std::int32_t value);
  // `index` in 0..Count (Count appends), else EInvalidIndex.
  void Insert(int index, std::unique_ptr<TkqPDFObject> obj);
  // Puts `obj` at `index` (0..Count-1, else EInvalidIndex) and hands back the
  // item it replaces.
  std::unique_ptr<TkqPDFObject> SetItem(int index, std::unique_ptr<TkqPDFObject> obj);

 protected:
  std::unique_ptr<TkqPDFObject> CloneObject() const override { return Clone(); }

 private:
  std::vector<std::unique_ptr<TkqPDFObject>> items_;
};

// An ordered list of (name, value) pairs. Keys compare on their full text,
// slash included, byte for byte; a key may occur more than once (as written in
// the file) and every lookup finds the first.
class TkqPDFDictObject final : public TkqPDFObject {
 public:
  TkqPDFDictObject() : TkqPDFObject(otDict) {}
  TkqPDFDictObject(const TkqPDFDictObject& other);
  std::unique_ptr<TkqPDFDictObject> Clone() const { return std::make_unique<TkqPDFDictObject>(*this); }

  int GetCount() const { return static_cast<int>(entries_.size()); }
  // Makes room for `count` pairs in all (see TkqPDFArrayObject::Reserve).
  void Reserve(int count);
  // Index of the first pair with this key, -1 when absent.
  int IndexOf(std::string_view key) const;
  // The value of the first pair with this key as stored (a reference is not
  // followed), nil when absent.
  TkqPDFObject* GetValueByName(std::string_view key) const;
  // Key and value at `index` (0..Count-1, else EInvalidIndex).
  const TkqPDFNameObject* GetKey(int index) const;
  TkqPDFObject* GetValue(int index) const;

  // Appends the pair without looking for an existing key. A nil key raises
  // EUnexpectedObjectError.
  void Add(std::unique_ptr<TkqPDFNameObject> key, std::unique_ptr<TkqPDFObject> value);
  void AddObject(std::string key, std::unique_ptr<TkqPDFObject> value);
  // Appends a name value, only when `value` is not empty.
  void AddName(std::string key, std::string value);
  void AddInteger(std::string key, std::int32_t value);
  void AddInt64(std::string key, std::int64_t value);
  void AddReal(std::string key, double value);

  // Replaces the value of the first pair with this key (freeing the old one),
  // or appends the pair when the key is absent.
  void SetValue(std::string_view key, std::unique_ptr<TkqPDFObject> value);
  void SetValueForKey(const TkqPDFNameObject& key, std::unique_ptr<TkqPDFObject> value) {
    SetValue(key.Value, std::move(value));
  }
  void SetName(std::string_view key, std::string value);
  void SetBoolean(std::string_view key, bool value);
  void SetInteger(std::string_view key, std::int32_t value);
  // Puts `value` at `index` (0..Count-1, else EInvalidIndex) and hands back
  // the value it replaces.
  std::unique_ptr<TkqPDFObject> SetValueAt(int index, std::unique_ptr<TkqPDFObject> value);

  // Frees the pair at `index` (0..Count-1, else EInvalidIndex).
  void Delete(int index);
  // Frees the first pair with this key; nothing when it is absent.
  void DeleteKey(std::string_view key);
  void RemoveKey(std::string_view key) { DeleteKey(key); }

  // SetValue of a clone of every pair of `source`, in order; nil does nothing.
  void Merge(const TkqPDFDictObject* source);

 protected:
  std::unique_ptr<TkqPDFObject> CloneObject() const override { return Clone(); }

 private:
  // A key as one pointer. Documents name the same few dozen keys hundreds of
  // thousands of times, so most keys point to a name shared by every
  // dictionary of the process, which is never freed; a key that is not
  // shared (a long one, or one met after the shared names filled their
  // table) is a name of the entry's own, marked in the pointer's lowest bit.
  class KeyRef {
   public:
    explicit KeyRef(std::string_view text);
    // Takes `name`, or frees it when the shared name serves.
    explicit KeyRef(std::unique_ptr<TkqPDFNameObject> name);
    KeyRef(KeyRef&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    KeyRef& operator=(KeyRef&& other) noexcept;
    ~KeyRef();
    KeyRef Copy() const;

    const TkqPDFNameObject* Name() const { return reinterpret_cast<const TkqPDFNameObject*>(bits_ & ~kOwned); }

   private:
    static constexpr std::uintptr_t kOwned = 1;
    explicit KeyRef(std::uintptr_t bits) : bits_(bits) {}
    void Free();

    std::uintptr_t bits_;
  };
  struct Entry {
    KeyRef Key;
    std::unique_ptr<TkqPDFObject> Value;
  };
  std::size_t Checked(int index) const;
  void Append(KeyRef key, std::unique_ptr<TkqPDFObject> value);

  std::vector<Entry> entries_;
};

// A stream: its dictionary and its bytes as read from the file, still
// encoded by its /Filter.
class TkqPDFStreamObject final : public TkqPDFObject {
 public:
  // Takes the dictionary (nil gives an empty one); the data starts empty.
  explicit TkqPDFStreamObject(std::unique_ptr<TkqPDFDictObject> dict);
  TkqPDFStreamObject(std::unique_ptr<TkqPDFDictObject> dict, std::unique_ptr<qf::TMemoryStream> data);
  // Clones the dictionary and copies all of the data.
  TkqPDFStreamObject(const TkqPDFStreamObject& other);
  std::unique_ptr<TkqPDFStreamObject> Clone() const { return std::make_unique<TkqPDFStreamObject>(*this); }

  TkqPDFDictObject* Dict() const { return dict_.get(); }
  qf::TMemoryStream* Data() const { return data_.get(); }
  // Replaces the data (nil gives empty data) and hands back the old one;
  // a refusal to decode the old data is forgotten.
  std::unique_ptr<qf::TMemoryStream> SetData(std::unique_ptr<qf::TMemoryStream> data);

  // Why decoding the data failed, kept with it by the stream decoders
  // (OpenDecodedStream in kqFilterStreams.h) so that the data is not decoded
  // again: it failed for every limit up to Limit (TooLarge: it decodes to
  // more), or for any limit (the data itself does not decode). Not copied
  // with the stream.
  struct TDecodeRefusal {
    std::string Message;
    std::int64_t Limit = 0;
    bool TooLarge = false;
  };
  const TDecodeRefusal* DecodeRefusal() const { return refusal_.get(); }
  void SetDecodeRefusal(TDecodeRefusal refusal) const {
    refusal_ = std::make_unique<TDecodeRefusal>(std::move(refusal));
  }

 protected:
  std::unique_ptr<TkqPDFObject> CloneObject() const override { return Clone(); }

 private:
  std::unique_ptr<TkqPDFDictObject> dict_;
  std::unique_ptr<qf::TMemoryStream> data_;
  mutable std::unique_ptr<TDecodeRefusal> refusal_;
};

// "n g R": names an object of document DocNumber.
class TkqPDFIndirectReference final : public TkqPDFObject {
 public:
  TkqPDFIndirectReference(std::int32_t docNumber, std::int32_t objectNumber, std::uint16_t generation)
      : TkqPDFObject(otIndirectReference), DocNumber(docNumber), ObjectNumber(objectNumber), Generation(generation) {}
  KQ_PDF_OBJECT_CLONE(TkqPDFIndirectReference)

  std::int32_t DocNumber;
  std::int32_t ObjectNumber;
  std::uint16_t Generation;
};

// Bytes that objects can be parsed from again: the decoded data of an object
// stream, whose members are kept packed until they are first asked for.
class TkqPDFObjectSource {
 public:
  virtual ~TkqPDFObjectSource() = default;
  // The object that starts at `offset`, parsed as it was the first time.
  virtual std::unique_ptr<TkqPDFObject> ReadObjectAt(std::int64_t offset) = 0;
};

// "n g obj ... endobj": a numbered object of document DocNumber. RefCount
// counts how often the document handed the object out; nothing frees the
// object when it reaches 0. Outline items derive from it; a clone of one is a
// plain indirect object.
//
// The value may be packed: held only as the place in a source where it is
// written, and parsed from there when Obj() first asks for it. A document
// names hundreds of thousands of objects (link annotations, destinations)
// that a conversion never looks at; packed, they take the bytes of their
// text instead of a tree of objects. Reading a packed value changes the
// object, so one document is not read from two threads at once.
class TkqPDFIndirectObject : public TkqPDFObject {
 public:
  // With addRef (the document's CreateReferenced) RefCount starts at 1.
  TkqPDFIndirectObject(std::int32_t docNumber, std::unique_ptr<TkqPDFObject> obj, std::int32_t objectNumber,
                       std::uint16_t generation, bool addRef = false);
  // Clones Obj and copies the numbers and RefCount.
  TkqPDFIndirectObject(const TkqPDFIndirectObject& other);
  std::unique_ptr<TkqPDFIndirectObject> Clone() const { return std::make_unique<TkqPDFIndirectObject>(*this); }

  // The value; a packed one is parsed now and kept from then on.
  TkqPDFObject* Obj() const {
    if (source_) Unpack();
    return obj_.get();
  }
  // Replaces the value (nil gives a null object) and hands back the old one.
  std::unique_ptr<TkqPDFObject> SetObj(std::unique_ptr<TkqPDFObject> obj);

  // Frees the value, which reads back from `source` at `offset` when it is
  // next asked for. The caller vouches that the value is what parsing there
  // gives. An offset beyond 32 bits keeps the value as it is.
  void Pack(std::shared_ptr<TkqPDFObjectSource> source, std::int64_t offset);
  bool IsPacked() const { return source_ != nullptr; }

  void IncRefCount() { ++RefCount; }
  void DecRefCount() { --RefCount; }

  std::int32_t DocNumber;
  std::int32_t ObjectNumber;
  std::uint16_t Generation;
  std::int32_t RefCount = 0;

 protected:
  std::unique_ptr<TkqPDFObject> CloneObject() const override { return Clone(); }

 private:
  void Unpack() const;

  // Declared first, so that it fills the room after RefCount.
  std::int32_t packedOffset_ = 0;
  // Nil while packed.
  mutable std::unique_ptr<TkqPDFObject> obj_;
  // Set while packed.
  mutable std::shared_ptr<TkqPDFObjectSource> source_;
};

#undef KQ_PDF_OBJECT_CLONE

// What a routine hands out when the result is sometimes an object it only
// lends (one stored elsewhere) and sometimes a new one that the caller now
// owns. The holder frees only what it owns.
template <class T>
class TkqMaybeOwned {
 public:
  TkqMaybeOwned() = default;
  static TkqMaybeOwned Borrowed(T* object) { return TkqMaybeOwned(object, nullptr); }
  static TkqMaybeOwned Owned(std::unique_ptr<T> object) {
    T* raw = object.get();
    return TkqMaybeOwned(raw, std::move(object));
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  bool IsOwned() const { return owned_ != nullptr; }

 private:
  TkqMaybeOwned(T* ptr, std::unique_ptr<T> owned) : ptr_(ptr), owned_(std::move(owned)) {}

  T* ptr_ = nullptr;
  std::unique_ptr<T> owned_;
};
