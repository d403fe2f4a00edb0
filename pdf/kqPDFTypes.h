#pragma once
// What the document fills while it reads a file: cross-reference entries, the
// object store (object identity -> indirect object), the trailer values, the
// catalog values and the viewer preferences. The store only holds and finds
// objects; reading the file belongs to the document.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "pdf/kqPDFObjects.h"
#include "platform/rtl/Persistent.h"

// The version a file's header declares ("%PDF-1.4" is pvPDF14).
enum TkqPDFVersion { pvPDF10, pvPDF11, pvPDF12, pvPDF13, pvPDF14, pvPDF15, pvPDF16 };

// One entry of a classic cross-reference table.
struct TkqXRefItem {
  TkqXRefItem(std::int32_t offset, std::int32_t objectNumber, char entryType, std::int32_t generation)
      : Generation(generation), EntryType(entryType), ObjectNumber(objectNumber), Offset(offset) {}

  std::int32_t Generation;
  char EntryType;  // 'n' in use, 'f' free
  std::int32_t ObjectNumber;
  std::int32_t Offset;  // of the object's header in the file
};

// One entry of a cross-reference stream. Note the order of the constructor's
// arguments: type, field 3, field 2.
struct TkqXRefStmItem {
  TkqXRefStmItem(std::int32_t entryType, std::int32_t field3, std::int32_t field2)
      : EntryType(entryType), Field2(field2), Field3(field3) {}

  std::int32_t EntryType;  // 0 free, 1 at a byte offset, 2 inside an object stream
  std::int32_t Field2;     // the offset, or the object stream's number
  std::int32_t Field3;     // the generation, or the index inside the object stream
};

// The identity of a stored object.
struct TkqPDFObjectKey {
  std::int32_t DocNumber;
  std::int32_t ObjectNumber;
  std::uint16_t Generation;

  bool operator==(const TkqPDFObjectKey&) const = default;
};

// The document's indirect objects, owned, in the order they were added, found
// by (document, object, generation) in constant time on average. An object
// added under a key that is already stored is kept but never found: the first
// one wins, as in a search from the front.
class TkqPDFObjectStore {
 public:
  TkqPDFObjectStore();
  ~TkqPDFObjectStore();
  TkqPDFObjectStore(const TkqPDFObjectStore&) = delete;
  TkqPDFObjectStore& operator=(const TkqPDFObjectStore&) = delete;

  // The highest object number handed out; the document sets it after loading.
  std::int32_t LastObjectNumber = 0;
  // LastObjectNumber + 1, which it becomes. EInvalidObjectNo when the numbers
  // are used up.
  std::int32_t NextObjectNumber();

  // Takes `obj` under the key of its three numbers; nil raises
  // ENullObjectError. Returns the stored object.
  TkqPDFIndirectObject* Add(std::unique_ptr<TkqPDFIndirectObject> obj);

  int Count() const { return static_cast<int>(objects_.size()); }
  // The object at `index` in adding order; the list-index error outside
  // 0..Count-1.
  TkqPDFIndirectObject* GetObject(int index) const;
  // Adding-order index of the object stored under the key, -1 when absent.
  int IndexOf(std::int32_t docNumber, std::int32_t objectNumber, std::uint16_t generation) const {
    return IndexOfKey({docNumber, objectNumber, generation});
  }
  int IndexOfKey(const TkqPDFObjectKey& key) const;

  // The stored object with the numbers of `ref` (a reference or an indirect
  // object); nil when absent and for nil or any other kind.
  TkqPDFIndirectObject* Find(const TkqPDFObject* ref) const;

  // Follows references and indirect objects down to a direct object. Nil for
  // nil, for a reference that is not stored, and for a chain of more than
  // kqMaxReferenceHops references or one that comes back to itself.
  TkqPDFObject* Dereference(TkqPDFObject* obj) const;

  // Typed getters: nil gives nil; an object of the wanted kind is returned
  // itself; a reference is followed through the store (nil when it is not
  // stored, runs too long or in a circle); any other kind raises
  // EUnexpectedObjectError.
  TkqPDFDictObject* GetDict(TkqPDFObject* obj) const;
  TkqPDFIntegerObject* GetInteger(TkqPDFObject* obj) const;
  TkqPDFNameObject* GetName(TkqPDFObject* obj) const;
  TkqPDFStreamObject* GetStream(TkqPDFObject* obj) const;
  TkqPDFStringObject* GetString(TkqPDFObject* obj) const;
  // As the others, and also: a null object gives nil; a name gives a new
  // one-item array holding a copy of it (a single /Filter read as a list),
  // which the holder owns.
  TkqMaybeOwned<TkqPDFArrayObject> GetArray(TkqPDFObject* obj) const;

 private:
  // Open addressing over (key, adding-order index); the store never removes.
  struct Slot {
    TkqPDFObjectKey Key;
    std::int32_t Index;  // -1: empty
  };
  std::size_t SlotOf(const TkqPDFObjectKey& key) const;
  void Grow();
  // Follows references (and, when asked, indirect objects to their values)
  // with the hop limit and the circle check; nil where the chain must end.
  TkqPDFObject* Follow(TkqPDFObject* obj, bool intoIndirectObjects) const;

  std::vector<std::unique_ptr<TkqPDFIndirectObject>> objects_;
  std::vector<Slot> slots_;  // a power of two long, at most half full
  std::size_t keyCount_ = 0;
};

// The trailer values, taken from the newest trailer that has each.
class TkqPDFTrailer {
 public:
  // The object number of /Root once read, -1 before.
  std::int32_t RootObjectNumber = -1;
  std::unique_ptr<TkqPDFObject> Encrypt;  // the /Encrypt value, nil when absent
  std::unique_ptr<TkqPDFObject> Info;     // the /Info reference, nil when absent
  std::unique_ptr<TkqPDFObject> ID;       // the /ID array, nil when absent
};

// The catalog's /ViewerPreferences dictionary behind Boolean properties.
// Reading a key that is absent or not a Boolean gives false; setting true
// stores true, setting false removes the key.
class TkqPDFViewerPreferences : public qf::TPersistent {
 public:
  TkqPDFViewerPreferences();

  bool HideToolbar() const { return Get("/HideToolbar"); }
  void SetHideToolbar(bool value) { Set("/HideToolbar", value); }
  bool HideMenubar() const { return Get("/HideMenubar"); }
  void SetHideMenubar(bool value) { Set("/HideMenubar", value); }
  bool HideWindowUI() const { return Get("/HideWindowUI"); }
  void SetHideWindowUI(bool value) { Set("/HideWindowUI", value); }
  bool FitWindow() const { return Get("/FitWindow"); }
  void SetFitWindow(bool value) { Set("/FitWindow", value); }
  bool CenterWindow() const { return Get("/CenterWindow"); }
  void SetCenterWindow(bool value) { Set("/CenterWindow", value); }
  bool DisplayDocTitle() const { return Get("/DisplayDocTitle"); }
  void SetDisplayDocTitle(bool value) { Set("/DisplayDocTitle", value); }

  TkqPDFDictObject* Dict() const { return dict_.get(); }
  // Frees the dictionary held and keeps `dict` (nil gives an empty one).
  void SetDict(std::unique_ptr<TkqPDFDictObject> dict);

 private:
  bool Get(std::string_view key) const;
  void Set(std::string_view key, bool value);

  std::unique_ptr<TkqPDFDictObject> dict_;
};

// The catalog entries the document keeps (clones), and its viewer
// preferences.
class TkqPDFCatalog {
 public:
  TkqPDFViewerPreferences& ViewerPreferences() { return viewerPreferences_; }
  const TkqPDFViewerPreferences& ViewerPreferences() const { return viewerPreferences_; }
  void SetViewerPreferences(std::unique_ptr<TkqPDFDictObject> dict) { viewerPreferences_.SetDict(std::move(dict)); }

  std::unique_ptr<TkqPDFObject> Names;
  std::unique_ptr<TkqPDFObject> OpenAction;
  std::unique_ptr<TkqPDFObject> AcroForm;
  std::unique_ptr<TkqPDFObject> Metadata;  // the /Metadata reference
  std::unique_ptr<TkqPDFObject> AA;

 private:
  TkqPDFViewerPreferences viewerPreferences_;
};
