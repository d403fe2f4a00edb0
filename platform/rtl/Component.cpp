/*
 * Gives each component an owner that lists it in components_ and deletes it when the owner goes, a
 * name unique among its siblings ignoring case, and a two-way free-notification list for links
 * across owners. Inserts and removals go through the owner's Notification, which the base passes
 * on to every owned component, so a whole tree hears of each change. Destruction runs in a fixed
 * order: mark the subtree csDestroying, tell each free-notification partner with opRemove, delete
 * owned components last first, then leave the owner. The file also keeps per-property event method
 * names and the hooks the resource reader and writer call.
 */
#include "platform/rtl/Component.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrUtils.h"

namespace qf {

namespace {

void Erase(std::vector<TComponent*>& list, TComponent* component) {
  // Erase-remove drops every copy of the pointer; a pointer not in the list leaves it unchanged.
  list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

}  // namespace

bool IsValidIdent(const std::string& name) {
  if (name.empty()) return false;
  // ASCII only, whatever the C locale calls a letter.
  auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!isStart(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](char c) { return isStart(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* owner) {
  // A new component has an empty name, so the duplicate check in InsertComponent cannot fail here.
  // The owner hears opInsert while the derived part of this object is not yet built.
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // The whole owned subtree is marked before anything is torn down, so code reached below can test
  // csDestroying.
  Destroying();
  UnregisterLoadedRoot(this);
  // Those that asked to hear of our end forget us before we go.
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    // Popping before notifying keeps the loop finite even when Notification calls
    // RemoveFreeNotification back on this component.
    freeNotifies_.pop_back();
    Erase(other->freeNotifies_, this);
    other->Notification(this, opRemove);
  }
  // This runs after the derived parts are destroyed, so only the base Notification of this
  // component sees these removals.
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
  // The guard stops a second marking, as when a component already marked by its owner reaches its
  // own destructor.
  if (state_.Contains(csDestroying)) return;
  state_.Include(csDestroying);
  for (TComponent* component : components_) component->Destroying();
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) RaiseListIndexError(index);
  return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (owner_ == nullptr) return -1;
  auto it = std::find(owner_->components_.begin(), owner_->components_.end(), this);
  return it == owner_->components_.end() ? -1 : static_cast<int>(it - owner_->components_.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // An empty name never matches, so unnamed siblings never clash.
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (SameText(component->name_, name)) return component;
  }
  return nullptr;
}

void TComponent::ValidateRename(TComponent* component, const std::string& newName) const {
  // Only a rename to a different name (ignoring case) of a component this one owns is checked. So
  // a change of case only, such as Button1 to BUTTON1, passes even though FindComponent would find
  // the component itself.
  if (component != nullptr && component->owner_ == this && !SameText(component->name_, newName) &&
      FindComponent(newName) != nullptr) {
    throw EComponentError(Format(SDuplicateName, {newName}));
  }
}

void TComponent::SetName(const std::string& name) {
  // The comparison here is case-sensitive, so a change of case only still reaches ValidateRename
  // and is stored.
  if (name == name_) return;
  // An empty name is allowed; any other name must be an identifier.
  if (!name.empty() && !IsValidIdent(name)) throw EComponentError(Format(SInvalidName, {name}));
  if (owner_ != nullptr) owner_->ValidateRename(this, name);
  name_ = name;
}

void TComponent::SetComponentStateItem(TComponentStateItem item, bool on) {
  if (on) {
    state_.Include(item);
  } else {
    state_.Exclude(item);
  }
}

void TComponent::InsertComponent(TComponent* component) {
  // Inserting into the same owner again does nothing, and the component keeps its position.
  if (component->owner_ == this) return;
  // The name is checked before the component leaves its old owner, so a clash raises with the
  // component still where it was.
  if (!component->name_.empty() && FindComponent(component->name_) != nullptr) {
    throw EComponentError(Format(SDuplicateName, {component->name_}));
  }
  if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  // Notification runs after owner_ is set, so handlers see the new owner.
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component->owner_ != this) return;
  // The owner is told while owner_ still points here. The base Notification also drops any
  // free-notification link between this component and the one leaving.
  Notification(component, opRemove);
  component->owner_ = nullptr;
  Erase(components_, component);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    // Taking from the back makes each removal cheap and deletes the components last first.
    TComponent* component = components_.back();
    // Components that took part in free notifications announce their end to
    // their siblings; the others leave quietly, as the owner is going too.
    if (component->state_.Contains(csFreeNotification)) {
      // RemoveComponent sends opRemove through this owner's Notification, which reaches every
      // remaining sibling.
      RemoveComponent(component);
    } else {
      components_.pop_back();
      // owner_ is cleared before the delete, so the component's destructor does not call
      // RemoveComponent back into this list.
      component->owner_ = nullptr;
    }
    delete component;
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  // Siblings of one owner skip the two-way list, because owner-level opRemove already reaches
  // them. Otherwise each side adds the other once: the find makes the recursive call stop after
  // one round.
  if (owner_ == nullptr || component->owner_ != owner_) {
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
      freeNotifies_.push_back(component);
      component->FreeNotification(this);
    }
  }
  // The flag is set even for siblings, which makes DestroyComponents announce this component's end
  // through RemoveComponent.
  state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  Erase(freeNotifies_, component);
  // Both sides drop the link, so neither is told of the other's end later.
  Erase(component->freeNotifies_, this);
}

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // In the base only the root lists children; a component with a parent is left to that parent's
  // GetChildren.
  if (root != this) return;
  // Index by index: a callee that adds components does not upset the walk.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (!components_[i]->HasParent()) proc(components_[i]);
  }
}

bool TComponent::HasParent() const { return false; }

TComponent* TComponent::GetParentComponent() const { return nullptr; }

void TComponent::SetParentComponent(TComponent*) {}

std::string TComponent::EventMethodName(const std::string& property) const {
  auto it = eventMethods_.find(property);
  // A property with no entry reads as empty, the same as after SetEventMethodName with an empty
  // method.
  return it == eventMethods_.end() ? std::string() : it->second;
}

void TComponent::SetEventMethodName(const std::string& property, const std::string& method) {
  // An empty method unbinds by erasing the entry, so the map holds only bound names.
  if (method.empty()) {
    eventMethods_.erase(property);
  } else {
    eventMethods_[property] = method;
  }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // A departing component's free-notification link is dropped, so this component keeps no pointer
  // to it.
  if (operation == opRemove && component != nullptr) RemoveFreeNotification(component);
  // The index loop re-reads the size each step, so a handler that changes components_ cannot leave
  // a stale iterator behind.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->Notification(component, operation);
}

}  // namespace qf
