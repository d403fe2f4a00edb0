#pragma once
// Delphi's TCollection and TCollectionItem: an owned, ordered list of items of
// one class, each knowing its collection and index. Form resources store a
// collection as its items' properties (Columns = < item ... end >).
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Persistent.h"

namespace qf {

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  // Joins `collection` (when given) as its last item.
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return collection_; }
  // Moves the item to another collection (or none).
  void SetCollection(TCollection* collection);
  // The position in the collection, -1 without one.
  int Index() const;
  // Moves the item within its collection.
  virtual void SetIndex(int index);
  // A number unique within the collection, kept while the item moves.
  int ID() const { return id_; }
  // The name shown for the item; the class name unless a class says better.
  virtual std::string DisplayName() const;
  virtual void SetDisplayName(const std::string& name);

 protected:
  // Tells the collection that this item (or, with allItems, every item) changed.
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

class TCollection : public TPersistent {
 public:
  using TItemFactory = std::function<TCollectionItem*(TCollection*)>;

  // `factory` makes one item joined to the collection (ItemFactory<T>()).
  explicit TCollection(TItemFactory factory, TPersistent* owner = nullptr);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  template <class Item>
  static TItemFactory ItemFactory() {
    return [](TCollection* c) -> TCollectionItem* { return new Item(c); };
  }

  TPersistent* Owner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // The item at `index`; out of range raises the list-index error.
  TCollectionItem* Items(int index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  TCollectionItem* FindItemID(int id) const;

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Copies another collection's items (each through its Assign).
  void Assign(const TPersistent* source) override;

 protected:
  // Called when `item` changed, or with nullptr when the list or every item
  // did; not while an update is open (EndUpdate reports once).
  virtual void Update(TCollectionItem* item);
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);

  TItemFactory factory_;
  TPersistent* owner_;
  std::vector<TCollectionItem*> items_;
  int nextId_ = 0;
  int updateCount_ = 0;
};

}  // namespace qf
