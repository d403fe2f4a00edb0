/*
 * Keeps an ordered vector of raw item pointers in TCollection, while each TCollectionItem holds a
 * back pointer and an ID. Joining and leaving go through SetCollection, InsertItem and RemoveItem,
 * so the list and the back pointer change together. Deleting an item takes it out of its
 * collection, and destroying the collection deletes its items last first. Changes reach the
 * virtual Update only while no BeginUpdate is open, and EndUpdate reports once when the count
 * returns to zero.
 */
#include "platform/rtl/Collection.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

namespace qf {

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() {
  // The item leaves the list before its memory goes, so the collection keeps no pointer to it.
  if (collection_ != nullptr) collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* collection) {
  // Joining the same collection again does nothing, so the item keeps its index and ID.
  if (collection == collection_) return;
  if (collection_ != nullptr) collection_->RemoveItem(this);
  // InsertItem appends and hands out a fresh ID, so a move to another collection puts the item
  // last with a new ID.
  if (collection != nullptr) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (collection_ == nullptr) return -1;
  const auto& items = collection_->items_;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  int current = Index();
  // An item without a collection ignores the call, and index == current returns before the range
  // check, so it never raises.
  if (current < 0 || index == current) return;
  auto& items = collection_->items_;
  if (index < 0 || index >= static_cast<int>(items.size())) RaiseListIndexError(index);
  // The item is erased and then inserted at the target: moving index 0 to 2 in [a,b,c] gives
  // [b,c], then [b,c,a].
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  // This is reported as a change to all items, since every item between the old and new positions
  // shifted.
  Changed(true);
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

void TCollectionItem::Changed(bool allItems) {
  // Nothing is reported while an update is open; nullptr tells Update that every item may have
  // changed.
  if (collection_ != nullptr && collection_->updateCount_ == 0) collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TItemFactory factory, TPersistent* owner) : factory_(std::move(factory)), owner_(owner) {}

TCollection::~TCollection() {
  // Holding the count at 1 keeps Clear's own EndUpdate from bringing it back to zero.
  updateCount_ = 1;  // no Update calls into a half-destroyed owner
  Clear();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return items_[static_cast<std::size_t>(index)];
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = factory_(this);
  // An item whose constructor already joined this collection is left as it is; any other item is
  // moved here, which appends it and gives it an ID.
  if (item->collection_ != this) item->SetCollection(this);
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  // Count() itself is a valid position and means the end.
  if (index < 0 || index > Count()) RaiseListIndexError(index);
  TCollectionItem* item = Add();
  // Add appended the item, so SetIndex moves it from the last place to index.
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) delete items_.back();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : items_) {
    if (item->id_ == id) return item;
  }
  return nullptr;
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored rather than driving the count below
  // zero.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TCollection*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  // The guard closes the update even if an item's Assign throws, so the count stays balanced.
  ScopeExit endUpdate([this] { EndUpdate(); });
  Clear();
  // The new items get fresh IDs; only what each item's Assign copies carries over.
  for (TCollectionItem* item : other->items_) Add()->Assign(item);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
  items_.push_back(item);
  item->collection_ = this;
  // IDs count up per collection and are not reused after an item leaves.
  item->id_ = nextId_++;
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  // The only way here is through an item's collection_, which InsertItem set, so the item is in
  // items_.
  items_.erase(std::find(items_.begin(), items_.end(), item));
  item->collection_ = nullptr;
  Changed();
}

}  // namespace qf
