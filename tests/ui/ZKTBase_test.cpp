// Change notification of settings objects, components and controllers, the
// update lock, and change links (registered twice, outliving or outlived by
// their controller). The parent-background routines: ZKTBackground_test.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "ui/ZKTBaseController.h"
#include "ui/ZKTObject.h"

namespace {

// A settings object with one field, as every settings class is written.
class TTestSettings : public TZKTObject {
 public:
  int Value() const { return value_; }
  // SetField is used for the value, and a value equal to the one held fires no change.
  void SetValue(int v) { SetField(value_, v); }
  // Another TTestSettings is copied inside an update, so it notifies once. Any other source goes
  // to the base Assign, which the test expects to throw EConvertError.
  void Assign(const qf::TPersistent* source) override {
    if (auto* s = dynamic_cast<const TTestSettings*>(source)) {
      BeginUpdate();
      SetValue(s->value_);
      EndUpdate(true);
      return;
    }
    TZKTObject::Assign(source);
  }

 private:
  int value_ = 0;
};

// Counts the calls of the handler it hands out and records each sender in order.
struct Counter {
  int calls = 0;
  std::vector<qf::TObject*> senders;
  qf::TNotifyEvent Handler() {
    return [this](qf::TObject* sender) {
      ++calls;
      senders.push_back(sender);
    };
  }
};

TEST(ZKTObject, ChangesInsideAnUpdateNotifyOnce) {
  TTestSettings s;
  Counter counter;
  s.OnChange = counter.Handler();
  s.SetValue(0);
  EXPECT_EQ(counter.calls, 0) << "an equal value fires nothing";
  s.SetValue(3);
  EXPECT_EQ(counter.calls, 1);
  ASSERT_EQ(counter.senders.back(), &s);

  s.BeginUpdate();
  s.BeginUpdate();  // a flag: does not nest
  s.SetValue(4);
  s.SetValue(5);
  EXPECT_EQ(counter.calls, 1);
  s.EndUpdate(true);
  EXPECT_EQ(counter.calls, 2);
  s.SetValue(6);
  EXPECT_EQ(counter.calls, 3) << "the first EndUpdate unlocked";

  s.BeginUpdate();
  s.SetValue(7);
  // EndUpdate(false) ends the lock and drops the change made inside it.
  s.EndUpdate(false);
  EXPECT_EQ(counter.calls, 3);
}

TEST(ZKTObject, AssignNotifiesOnceAndForeignSourceFallsBack) {
  TTestSettings a, b;
  b.SetValue(9);
  Counter counter;
  a.OnChange = counter.Handler();
  a.Assign(&b);
  EXPECT_EQ(a.Value(), 9);
  EXPECT_EQ(counter.calls, 1);
  qf::TPersistent other;
  EXPECT_THROW(a.Assign(&other), qf::EConvertError);
}

TEST(ZKTCustomComponent, LockedComponentStaysSilent) {
  TZKTCustomComponent c(nullptr);
  Counter counter;
  c.OnChange = counter.Handler();
  c.BeginUpdate();
  c.Change();
  EXPECT_EQ(counter.calls, 0);
  c.EndUpdate(true);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(counter.senders.back(), &c);
}

TEST(ZKTBaseController, NotifiesItselfThenLinksInOrder) {
  TZKTBaseController controller(nullptr);
  TZKTChangeLink first, second;
  std::vector<std::string> order;
  std::vector<qf::TObject*> senders;
  controller.OnChange = [&](qf::TObject* s) { order.push_back("controller"), senders.push_back(s); };
  first.OnChange = [&](qf::TObject* s) { order.push_back("first"), senders.push_back(s); };
  second.OnChange = [&](qf::TObject* s) { order.push_back("second"), senders.push_back(s); };
  controller.RegisterChanges(&first);
  // A null link is accepted and never called; the order below holds only the two real links.
  controller.RegisterChanges(nullptr);
  controller.RegisterChanges(&second);
  EXPECT_EQ(first.Sender(), &controller);
  controller.Change();
  EXPECT_EQ(order, (std::vector<std::string>{"controller", "first", "second"}));
  for (auto* s : senders) EXPECT_EQ(s, &controller);
}

TEST(ZKTBaseController, LockedOrLoadingControllerNotifiesNobody) {
  TZKTBaseController controller(nullptr);
  TZKTChangeLink link;
  Counter own, linked;
  controller.OnChange = own.Handler();
  link.OnChange = linked.Handler();
  controller.RegisterChanges(&link);
  controller.BeginUpdate();
  controller.Change();
  controller.EndUpdate(false);
  // While the loading state is set, Change notifies neither the controller's own handler nor its
  // links.
  controller.SetComponentStateItem(qf::csLoading, true);
  controller.Change();
  EXPECT_EQ(own.calls + linked.calls, 0);
  controller.SetComponentStateItem(qf::csLoading, false);
  controller.Change();
  EXPECT_EQ(own.calls, 1);
  EXPECT_EQ(linked.calls, 1);
}

// The same link registered twice gets two entries. Each unregister removes one, and the link's end
// removes the rest, so a later Change reaches nothing.
TEST(ZKTBaseController, LinkRegisteredTwiceLeavesNoDanglingEntry) {
  TZKTBaseController controller(nullptr);
  Counter counter;
  {
    TZKTChangeLink link;
    link.OnChange = counter.Handler();
    controller.RegisterChanges(&link);
    controller.RegisterChanges(&link);
    ASSERT_EQ(controller.Links().size(), 2u);
    controller.UnRegisterChanges(&link);
    EXPECT_EQ(controller.Links().size(), 1u) << "one entry at a time";
    EXPECT_EQ(link.Sender(), nullptr);
    controller.Change();
    EXPECT_EQ(counter.calls, 1);
  }
  EXPECT_TRUE(controller.Links().empty());
  controller.Change();  // under ASan, a dangling entry would be a use after free
  EXPECT_EQ(counter.calls, 1);
}

// Destroying the controller clears the sender of every link still registered, even one registered
// twice.
TEST(ZKTBaseController, DestroyedControllerReleasesItsLinks) {
  TZKTChangeLink link;
  {
    TZKTBaseController controller(nullptr);
    controller.RegisterChanges(&link);
    controller.RegisterChanges(&link);
  }
  EXPECT_EQ(link.Sender(), nullptr);
  // The link's own end must not touch the freed controller (ASan).
}

// The first link's handler destroys the second link mid-notification. The freed link is neither
// called nor left among the links.
TEST(ZKTBaseController, HandlerThatDestroysALinkDuringNotification) {
  TZKTBaseController controller(nullptr);
  auto doomed = std::make_unique<TZKTChangeLink>();
  TZKTChangeLink killer;
  Counter counter;
  killer.OnChange = [&](qf::TObject*) { doomed.reset(); };
  doomed->OnChange = counter.Handler();
  controller.RegisterChanges(&killer);
  controller.RegisterChanges(doomed.get());
  controller.Change();
  EXPECT_EQ(counter.calls, 0);
  EXPECT_EQ(controller.Links().size(), 1u);
}

}  // namespace
