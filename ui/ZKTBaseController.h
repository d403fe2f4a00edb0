#pragma once
// A controller component (the image list is one) notifies, besides its own
// OnChange, any number of change links that controls register with it.
//
// A link may be registered more than once, and UnRegisterChanges removes one
// entry at a time. So that no entry outlives its link, a link remembers every
// controller that lists it, and a destroyed link removes all its entries; a
// destroyed controller tells its links to forget it.
#include <vector>

#include "ui/ZKTCustomComponent.h"

class TZKTBaseController;

class TZKTChangeLink : public qf::TObject {
 public:
  TZKTChangeLink() = default;
  ~TZKTChangeLink() override;
  TZKTChangeLink(const TZKTChangeLink&) = delete;
  TZKTChangeLink& operator=(const TZKTChangeLink&) = delete;

  // The controller this link was last registered with, or nil.
  TZKTBaseController* Sender() const { return sender_; }
  qf::TNotifyEvent OnChange;

  // Fires OnChange with the controller as Sender.
  virtual void Change();

 private:
  friend class TZKTBaseController;
  TZKTBaseController* sender_ = nullptr;
  std::vector<TZKTBaseController*> listedBy_;
};

class TZKTBaseController : public TZKTCustomComponent {
 public:
  explicit TZKTBaseController(qf::TComponent* owner) : TZKTCustomComponent(owner) {}
  ~TZKTBaseController() override;

  // Appends Link (nil is ignored; no test for duplicates).
  void RegisterChanges(TZKTChangeLink* link);
  // Removes the first entry of Link, when there is one.
  void UnRegisterChanges(TZKTChangeLink* link);
  const std::vector<TZKTChangeLink*>& Links() const { return links_; }

  // Nothing while locked or loading; else OnChange, then every link in order.
  void Change() override;

 private:
  friend class TZKTChangeLink;
  void Forget(TZKTChangeLink* link);
  std::vector<TZKTChangeLink*> links_;
};
