/*
 * Tests the owned-item collection. Items made through an item factory know their index and keep an
 * ID that is not reused, and they can move within a collection or into another one. A subclass
 * records each Update call, showing that nested BeginUpdate and EndUpdate calls hold changes back
 * until the outer end and then report one whole-collection update. Outside an update, an item's
 * own change names that item.
 */
#include "platform/rtl/Collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace qf {
namespace {

class TNamedItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  std::string Text;
  // Copies Text only from another TNamedItem and then calls Changed(false), which the second test
  // shows reaching Update with this item. Any other source goes to the base class.
  void Assign(const TPersistent* source) override {
    if (auto* other = dynamic_cast<const TNamedItem*>(source)) {
      Text = other->Text;
      Changed(false);
    } else {
      TCollectionItem::Assign(source);
    }
  }
  // An empty Text falls back to the base name, which the first test shows is the class name.
  std::string DisplayName() const override { return Text.empty() ? TCollectionItem::DisplayName() : Text; }
};

// Records what it is told of changes: "all" or the item's text.
class TWatchedCollection : public TCollection {
 public:
  TWatchedCollection() : TCollection(ItemFactory<TNamedItem>()) {}
  std::vector<std::string> updates;

 protected:
  void Update(TCollectionItem* item) override {
    // The cast relies on every item being a TNamedItem, which holds because the factory passed in
    // the constructor makes only those.
    updates.push_back(item == nullptr ? "all" : static_cast<TNamedItem*>(item)->Text);
  }
};

TNamedItem* AddNamed(TCollection& c, const std::string& text) {
  auto* item = static_cast<TNamedItem*>(c.Add());
  item->Text = text;
  return item;
}

TEST(Collection, ItemsKnowTheirIndexAndKeepTheirIdWhenMoved) {
  TWatchedCollection c;
  TNamedItem* a = AddNamed(c, "a");
  TNamedItem* b = AddNamed(c, "b");
  TNamedItem* d = AddNamed(c, "d");
  EXPECT_EQ(b->Index(), 1);
  d->SetIndex(0);
  EXPECT_EQ(c.Items(0), d);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(d->ID(), 2);
  EXPECT_EQ(c.FindItemID(2), d);
  c.Delete(1);  // a
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(b->Index(), 1);
  auto* inserted = static_cast<TNamedItem*>(c.Insert(0));
  EXPECT_EQ(inserted->Index(), 0);
  EXPECT_EQ(inserted->ID(), 3);  // ids are not reused
  EXPECT_EQ(inserted->DisplayName(), "TNamedItem");
  EXPECT_THROW(c.Items(3), EListError);
  EXPECT_THROW(d->SetIndex(5), EListError);
}

TEST(Collection, UpdatesAreHeldBackUntilTheLastEndUpdate) {
  TWatchedCollection c;
  c.BeginUpdate();
  AddNamed(c, "a");
  c.BeginUpdate();
  // This Assign runs inside two nested updates, so its change is held back along with the adds.
  AddNamed(c, "b")->Assign(c.Items(0));
  c.EndUpdate();
  EXPECT_TRUE(c.updates.empty());
  c.EndUpdate();
  // All held changes collapse into a single whole-collection update at the outer EndUpdate.
  EXPECT_EQ(c.updates, (std::vector<std::string>{"all"}));
  c.updates.clear();
  static_cast<TNamedItem*>(c.Items(1))->Assign(c.Items(0));
  EXPECT_EQ(c.updates, (std::vector<std::string>{"a"}));
}

TEST(Collection, ItemsLeaveWhenDestroyedOrMovedAndAssignCopies) {
  TWatchedCollection c, other;
  TNamedItem* a = AddNamed(c, "a");
  AddNamed(c, "b");
  // Moving a takes it out of c and puts it into other, so both counts change.
  a->SetCollection(&other);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(other.Items(0), a);
  delete a;
  EXPECT_EQ(other.Count(), 0);
  // Assign fills other with new copies of c's items, so the copy holds the text but is a distinct
  // object.
  other.Assign(&c);
  ASSERT_EQ(other.Count(), 1);
  EXPECT_EQ(static_cast<TNamedItem*>(other.Items(0))->Text, "b");
  EXPECT_NE(other.Items(0), c.Items(0));
}

}  // namespace
}  // namespace qf
