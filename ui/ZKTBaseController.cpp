/*
 * Lets a controller notify change links that controls register with it, keeping pointers on both
 * sides so neither holds a dangling one. A controller's list may hold a link several times, while
 * a link lists each controller once, as a back-pointer. RegisterChanges and UnRegisterChanges keep
 * both lists in step, and each destructor clears the other side. Change fires the controller's own
 * OnChange first, then each listed link.
 */
#include "ui/ZKTBaseController.h"

#include <algorithm>

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_CLASS(TZKTBaseController, TZKTCustomComponent) { t.Event("OnChange", &TZKTBaseController::OnChange); }

TZKTChangeLink::~TZKTChangeLink() {
  // Forget drops every entry of this link at that controller, not just one.
  for (TZKTBaseController* controller : listedBy_) controller->Forget(this);
}

void TZKTChangeLink::Change() {
  if (OnChange) OnChange(sender_);
}

TZKTBaseController::~TZKTBaseController() {
  // Removing a link's last entry also makes it forget this controller.
  while (!links_.empty()) UnRegisterChanges(links_.front());
}

void TZKTBaseController::RegisterChanges(TZKTChangeLink* link) {
  if (!link) return;
  link->sender_ = this;
  links_.push_back(link);
  // A link registered twice lists this controller only once.
  if (std::find(link->listedBy_.begin(), link->listedBy_.end(), this) == link->listedBy_.end())
    link->listedBy_.push_back(this);
}

void TZKTBaseController::UnRegisterChanges(TZKTChangeLink* link) {
  const auto found = std::find(links_.begin(), links_.end(), link);
  if (found == links_.end()) return;
  link->sender_ = nullptr;
  links_.erase(found);
  // The back-pointer goes only with the last entry; after registering twice, one unregister keeps
  // it.
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) std::erase(link->listedBy_, this);
}

void TZKTBaseController::Forget(TZKTChangeLink* link) { std::erase(links_, link); }

void TZKTBaseController::Change() {
  // No notification while an update lock is held or the component is being streamed in.
  if (Updating() || ComponentState().Contains(qf::csLoading)) return;
  if (OnChange) OnChange(this);
  // A handler may unregister or destroy links: walk a copy and skip those gone.
  const std::vector<TZKTChangeLink*> links = links_;
  for (TZKTChangeLink* link : links)
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->Change();
}
