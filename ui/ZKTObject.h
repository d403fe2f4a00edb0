#pragma once
// The base of every settings object of the control library (bevels, fills,
// gradients, captions, layouts...): a persistent object that tells its owner
// of each change through one OnChange.
//
// Setters store a value only when it differs and then call Change. The update
// lock is a flag, not a counter: BeginUpdate inside BeginUpdate does not
// nest, and the first EndUpdate unlocks. Assign takes the lock, copies every
// field and ends with EndUpdate(true), so one Assign fires OnChange once.
#include <string>
#include <utility>

#include "platform/rtl/Persistent.h"

// The change event and update lock that settings objects and the library's
// components share, on top of their different runtime bases.
template <class Base>
class TZKTChangeNotifier : public Base {
 public:
  template <class... Args>
  explicit TZKTChangeNotifier(Args&&... args) : Base(std::forward<Args>(args)...) {}

  qf::TNotifyEvent OnChange;

  void BeginUpdate() { updating_ = true; }
  void EndUpdate(bool doChange) {
    updating_ = false;
    if (doChange) Change();
  }
  bool Updating() const { return updating_; }

  virtual void DoChange() { Change(); }
  // Fires OnChange with this object as Sender unless the lock is set.
  virtual void Change() {
    if (OnChange && !updating_) OnChange(this);
  }

 protected:
  // Stores `value` into `field` when it differs and calls Change.
  template <class T>
  void SetField(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Change();
  }

 private:
  bool updating_ = false;
};

class TZKTObject : public TZKTChangeNotifier<qf::TPersistent> {
 public:
  TZKTObject() = default;

  // A short description of the settings, for a designer.
  virtual std::string GetSummary() const { return std::string(); }
};
