/*
 * Tests the component ownership tree. An owner frees what it owns in reverse order, and notices of
 * insertion and removal reach the owner and its owned components. FreeNotification links
 * components across owners, and names are checked for validity and for uniqueness among siblings.
 * TProbe logs every notification and its own destruction into a shared Recorder by label, so each
 * test can compare the exact order of events. Tests clear the log after building their components,
 * so only the action under test is compared.
 */
#include "platform/rtl/Component.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace qf {
namespace {

using Log = std::vector<std::string>;

// What a test's components hear and when they go. Components are known by
// address: while a base constructor or destructor runs, a component is not
// yet, or no longer, of its derived class.
struct Recorder {
  Log log;
  // An address with no label, such as a plain TComponent, prints as ?.
  std::map<const TComponent*, std::string> labels;

  std::string LabelOf(const TComponent* component) const {
    auto it = labels.find(component);
    return it == labels.end() ? "?" : it->second;
  }
};

class TProbe : public TComponent {
 public:
  TProbe(TComponent* owner, const std::string& label, Recorder& recorder) : TComponent(owner), recorder_(recorder) {
    recorder_.labels[this] = label;
  }
  ~TProbe() override {
    // As the header says: to hear of its own components' end while it is
    // being destroyed, a derived class frees them itself.
    DestroyComponents();
    // The free entry is logged after DestroyComponents, so a parent's free line follows those of
    // what it owns.
    recorder_.log.push_back("free " + recorder_.LabelOf(this));
  }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    // A component's notice about itself is not logged, but the base class still gets every call so
    // that its own bookkeeping runs.
    if (component != this) {
      recorder_.log.push_back(recorder_.LabelOf(this) + (operation == opInsert ? " +" : " -") +
                              recorder_.LabelOf(component));
    }
    TComponent::Notification(component, operation);
  }

 private:
  Recorder& recorder_;
};

TEST(Component, OwnerFreesOwnedComponentsLastFirst) {
  Recorder recorder;
  auto* owner = new TProbe(nullptr, "owner", recorder);
  new TProbe(owner, "a", recorder);
  auto* b = new TProbe(owner, "b", recorder);
  new TProbe(b, "b1", recorder);
  new TProbe(owner, "c", recorder);
  EXPECT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(b->Owner(), owner);
  // A component with no owner has index -1.
  EXPECT_EQ(owner->ComponentIndex(), -1);
  try {
    owner->Components(3);
    ADD_FAILURE();
  } catch (const EListError& e) {
    // The message carries the bad index in parentheses.
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
  recorder.log.clear();
  delete owner;
  // Children go last-first: c, then b, then a. b frees its own b1 before writing its free line,
  // which gives the nested order.
  EXPECT_EQ(recorder.log, (Log{"free c", "free b1", "free b", "free a", "free owner"}));
}

TEST(Component, FreeingAnOwnedComponentTakesItOffItsOwner) {
  Recorder recorder;
  TProbe owner(nullptr, "owner", recorder);
  auto* a = new TProbe(&owner, "a", recorder);
  auto* b = new TProbe(&owner, "b", recorder);
  recorder.log.clear();
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(b->ComponentIndex(), 0);
  // The freed component logs first. Then the owner hears of the removal and passes it on to the
  // sibling that remains.
  EXPECT_EQ(recorder.log, (Log{"free a", "owner -a", "b -a"}));
}

TEST(Component, NotificationOnInsertAndRemove) {
  Recorder recorder;
  TProbe owner(nullptr, "owner", recorder);
  TProbe other(nullptr, "other", recorder);
  auto* a = new TProbe(nullptr, "a", recorder);
  auto* b = new TProbe(nullptr, "b", recorder);
  owner.InsertComponent(a);
  owner.InsertComponent(b);
  // The owner hears first and passes the message on to what it owns.
  EXPECT_EQ(recorder.log, (Log{"owner +a", "owner +b", "a +b"}));

  recorder.log.clear();
  // Inserting into another owner first removes a from the old one, and the old owner and its
  // remaining component hear of it. Only then is the new owner told.
  other.InsertComponent(a);
  EXPECT_EQ(a->Owner(), &other);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(recorder.log, (Log{"owner -a", "b -a", "other +a"}));

  recorder.log.clear();
  other.RemoveComponent(a);
  // RemoveComponent leaves a without an owner, so the test must delete it itself.
  EXPECT_EQ(a->Owner(), nullptr);
  EXPECT_EQ(other.ComponentCount(), 0);
  EXPECT_EQ(recorder.log, (Log{"other -a"}));
  delete a;
}

TEST(Component, FreeNotificationAcrossOwners) {
  Recorder recorder;
  TProbe formA(nullptr, "formA", recorder);
  TProbe formB(nullptr, "formB", recorder);
  auto* a = new TProbe(&formA, "a", recorder);
  auto* b = new TProbe(&formB, "b", recorder);
  auto* c = new TProbe(&formB, "c", recorder);
  // Removing c before any deletion leaves only b linked to a; the log of c's deletion later
  // confirms this by having no a entry.
  a->FreeNotification(b);
  a->FreeNotification(c);
  a->RemoveFreeNotification(c);
  // With b still linked, a carries csFreeNotification.
  EXPECT_TRUE(a->ComponentState().Contains(csFreeNotification));

  recorder.log.clear();
  delete b;
  // a hears of b's end although their owners differ; b's owner and sibling
  // hear through the owner.
  EXPECT_EQ(recorder.log, (Log{"free b", "a -b", "formB -b", "c -b"}));

  recorder.log.clear();
  delete c;
  EXPECT_EQ(recorder.log, (Log{"free c", "formB -c"}));

  // The link went both ways and ended with b: a's end is news to its owner only.
  recorder.log.clear();
  delete a;
  EXPECT_EQ(recorder.log, (Log{"free a", "formA -a"}));
}

TEST(Component, FreeNotificationWorksBothWays) {
  Recorder recorder;
  TProbe formA(nullptr, "formA", recorder);
  auto* a = new TProbe(&formA, "a", recorder);
  {
    TProbe loose(nullptr, "loose", recorder);
    loose.FreeNotification(a);
    recorder.log.clear();
  }
  // loose has no owner and a does not own it, so a hears of its end only through the link set from
  // loose's side.
  EXPECT_EQ(recorder.log, (Log{"free loose", "a -loose"}));

  TProbe loose(nullptr, "loose", recorder);
  loose.FreeNotification(a);
  recorder.log.clear();
  delete a;
  // The linked component hears before the owner does.
  EXPECT_EQ(recorder.log, (Log{"free a", "loose -a", "formA -a"}));
  recorder.log.clear();
}

TEST(Component, ComponentsInFreeNotificationsAnnounceTheirEndAsTheOwnerGoes) {
  Recorder recorder;
  auto* owner = new TProbe(nullptr, "owner", recorder);
  auto* b = new TProbe(owner, "b", recorder);
  auto* a = new TProbe(owner, "a", recorder);
  new TProbe(owner, "quiet", recorder);
  a->FreeNotification(b);  // same owner: the owner passes the word
  recorder.log.clear();
  delete owner;
  // Children still go last-first, so quiet goes before a. Because a has a free notification, the
  // owner and b hear of its end before a writes its free line. quiet's end is not announced at
  // all.
  EXPECT_EQ(recorder.log, (Log{"free quiet", "owner -a", "b -a", "free a", "free b", "free owner"}));
}

TEST(Component, Names) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"Button1", true}, {"_x", true},   {"a_1", true},   {"", true},     {"1a", false},
               {"a b", false},    {"a-b", false}, {"\xE4", false}, {"a.b", false}, {" a", false}};
  // Valid names are made of ASCII letters, digits and underscores and do not start with a digit;
  // the empty name is also valid. A rejected name leaves the previous name in place.
  for (const Case& c : cases) {
    TComponent component(nullptr);
    if (c.valid) {
      component.SetName(c.name);
      EXPECT_EQ(component.Name(), c.name);
    } else {
      try {
        component.SetName(c.name);
        ADD_FAILURE() << c.name;
      } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), std::string("'") + c.name + "' is not a valid component name");
      }
      EXPECT_EQ(component.Name(), "");
    }
  }
}

TEST(Component, NamesAreUniqueAmongSiblings) {
  TComponent owner(nullptr);
  auto* edit = new TComponent(&owner);
  auto* other = new TComponent(&owner);
  edit->SetName("Edit1");
  // Lookup ignores case, and an empty name finds nothing.
  EXPECT_EQ(owner.FindComponent("EDIT1"), edit);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  try {
    other->SetName("edit1");
    ADD_FAILURE();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named edit1 already exists");
  }
  EXPECT_EQ(other->Name(), "");
  edit->SetName("EDIT1");  // its own name in another case
  EXPECT_EQ(edit->Name(), "EDIT1");

  // Components without an owner, or with different owners, may share a name.
  TComponent loose(nullptr);
  loose.SetName("Edit1");
  TComponent otherOwner(nullptr);
  auto* moved = new TComponent(&otherOwner);
  moved->SetName("Edit1");
  try {
    // Moving a component with a clashing name into owner fails, and moved keeps its old owner.
    owner.InsertComponent(moved);
    ADD_FAILURE();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named Edit1 already exists");
  }
  EXPECT_EQ(moved->Owner(), &otherOwner);
  EXPECT_EQ(otherOwner.ComponentCount(), 1);
}

TEST(Component, DestroyComponentsKeepsTheOwner) {
  Recorder recorder;
  TProbe owner(nullptr, "owner", recorder);
  new TProbe(&owner, "a", recorder);
  new TProbe(&owner, "b", recorder);
  recorder.log.clear();
  owner.DestroyComponents();
  EXPECT_EQ(owner.ComponentCount(), 0);
  // DestroyComponents frees last-first like the destructor but leaves the owner usable for new
  // components.
  EXPECT_EQ(recorder.log, (Log{"free b", "free a"}));
  new TProbe(&owner, "c", recorder);
  EXPECT_EQ(owner.ComponentCount(), 1);
}

}  // namespace
}  // namespace qf
