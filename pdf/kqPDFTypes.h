#pragma once
// What the document fills while it reads a file: cross-reference entries, the
// object store (object identity -> indirect object), the trailer values, the
// catalog values and the viewer preferences. The store only holds and finds
// objects; reading the file belongs to the document.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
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

// Cross-reference entries of one kind (TkqXRefItem or TkqXRefStmItem) by
// object number, in number order: find by number, iterate in order, store or
// replace. The entries are kept by value in sorted blocks of at most
// kBlockSize: a file's entries, which come in rising order, fill the blocks
// one after the other with no room to spare, and an entry that comes out of
// order costs at most one block's shift and, now and then, a split, however
// many entries a damaged file names.
template <class Item>
class TkqXRefEntries {
 public:
  using value_type = std::pair<std::int32_t, Item>;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TkqXRefEntries::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;
    reference operator*() const { return (*blocks_)[block_][index_]; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      if (++index_ == (*blocks_)[block_].size()) {
        ++block_;
        index_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return block_ == other.block_ && index_ == other.index_; }

   private:
    friend class TkqXRefEntries;
    const_iterator(const std::vector<std::vector<value_type>>* blocks, std::size_t block, std::size_t index)
        : blocks_(blocks), block_(block), index_(index) {}

    const std::vector<std::vector<value_type>>* blocks_ = nullptr;
    std::size_t block_ = 0;
    std::size_t index_ = 0;
  };

  static constexpr std::size_t kBlockSize = 512;

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  void clear() {
    blocks_.clear();
    count_ = 0;
  }

  const_iterator begin() const { return {&blocks_, 0, 0}; }
  const_iterator end() const { return {&blocks_, blocks_.size(), 0}; }

  // The entry of `number`, end() when there is none.
  const_iterator find(std::int32_t number) const {
    const std::size_t block = BlockFor(number);
    if (block == blocks_.size()) return end();
    const auto& entries = blocks_[block];
    auto at = LowerBound(entries, number);
    if (at == entries.end() || at->first != number) return end();
    return {&blocks_, block, static_cast<std::size_t>(at - entries.begin())};
  }

  // Stores `item` under `number`, replacing the entry that is there.
  void insert_or_assign(std::int32_t number, const Item& item) {
    if (blocks_.empty() || number > blocks_.back().back().first) {
      if (blocks_.empty() || blocks_.back().size() == kBlockSize) {
        blocks_.emplace_back();
        blocks_.back().reserve(kBlockSize);
      }
      blocks_.back().emplace_back(number, item);
      ++count_;
      return;
    }
    const std::size_t block = BlockFor(number);
    auto& entries = blocks_[block];
    auto at = LowerBound(entries, number);
    if (at != entries.end() && at->first == number) {
      at->second = item;
      return;
    }
    entries.emplace(at, number, item);
    ++count_;
    if (entries.size() > kBlockSize) {
      // The upper half becomes a block of its own.
      const auto half = entries.begin() + static_cast<std::ptrdiff_t>(entries.size() / 2);
      std::vector<value_type> upper(half, entries.end());
      entries.erase(half, entries.end());
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(upper));
    }
  }

 private:
  static typename std::vector<value_type>::const_iterator LowerBound(const std::vector<value_type>& entries,
                                                                     std::int32_t number) {
    return std::lower_bound(entries.begin(), entries.end(), number,
                            [](const value_type& entry, std::int32_t n) { return entry.first < n; });
  }
  static typename std::vector<value_type>::iterator LowerBound(std::vector<value_type>& entries, std::int32_t number) {
    return std::lower_bound(entries.begin(), entries.end(), number,
                            [](const value_type& entry, std::int32_t n) { return entry.first < n; });
  }
  // The block where `number` is or belongs: the last one that starts at or
  // before it (the first block for a number below every entry); blocks_.size()
  // when there are none.
  std::size_t BlockFor(std::int32_t number) const {
    if (blocks_.empty()) return 0;
    auto after = std::upper_bound(blocks_.begin(), blocks_.end(), number,
                                  [](std::int32_t n, const std::vector<value_type>& b) { return n < b.front().first; });
    return after == blocks_.begin() ? 0 : static_cast<std::size_t>(after - blocks_.begin()) - 1;
  }

  std::vector<std::vector<value_type>> blocks_;  // each sorted and not empty; in order
  std::size_t count_ = 0;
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
  static constexpr std::int32_t kEmptySlot = -1;
  // The slot that holds the key's object, or the empty slot where it would go.
  std::size_t SlotOf(const TkqPDFObjectKey& key) const;
  void Grow();
  // Follows references (and, when asked, indirect objects to their values)
  // with the hop limit and the circle check; nil where the chain must end.
  TkqPDFObject* Follow(TkqPDFObject* obj, bool intoIndirectObjects) const;

  std::vector<std::unique_ptr<TkqPDFIndirectObject>> objects_;
  // Open addressing over adding-order indexes into objects_, whose numbers
  // are the keys (a stored object's numbers never change); the store never
  // removes. A power of two long, at most half full. An index is a quarter of
  // a copied key and index: documents hold hundreds of thousands of objects.
  std::vector<std::int32_t> slots_;
  std::size_t keyCount_ = 0;
};

// The trailer values, taken from the newest trailer that has each.
class TkqPDFTrailer {
 public:
  // The object number of /Root once read, -1 before.
  std::int32_t RootObjectNumber = -1;
  std::uint16_t RootGeneration = 0;       // the generation its reference gives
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
