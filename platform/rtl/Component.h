#pragma once
// Delphi's TComponent: a persistent object with an owner. The owner frees the
// components it owns when it is destroyed; components that refer to each
// other across owners ask for FreeNotification so that each hears of the
// other's end through Notification(…, opRemove).
//
// Delphi destructors still dispatch virtual calls to the most-derived class;
// C++ ones do not. A derived class that must see the Notification of its owned
// components while it is being destroyed calls DestroyComponents() first in
// its own destructor.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Set.h"

namespace qf {

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem, 16>;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // The owned component at `index`; an index out of range raises the list error.
  TComponent* Components(int index) const;
  // This component's index in its owner's list, -1 without owner.
  int ComponentIndex() const;
  TComponent* FindComponent(const std::string& name) const;

  const std::string& Name() const { return name_; }
  // A name is empty or an identifier, unique (ignoring case) among the
  // components of the same owner.
  virtual void SetName(const std::string& name);

  const TComponentState& ComponentState() const { return state_; }
  // For the form-resource reader and the component's own set-up.
  void SetComponentStateItem(TComponentStateItem item, bool on);

  std::intptr_t Tag = 0;

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees every owned component, last first.
  void DestroyComponents();

  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Called by the form-resource reader after all properties are read.
  virtual void Loaded();

  // The components the resource writer writes inside this one. The base
  // gives, for the root, every owned component that has no parent; controls
  // list their child controls.
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);
  // The parent a resource nests this component in (controls: their Parent).
  virtual bool HasParent() const;
  virtual TComponent* GetParentComponent() const;
  virtual void SetParentComponent(TComponent* parent);

  // The method name an event property was bound to from a resource, so
  // that the writer can name it again; empty when none.
  std::string EventMethodName(const std::string& property) const;
  void SetEventMethodName(const std::string& property, const std::string& method);

 protected:
  // Told of components inserted into or removed from this component's
  // owner list, and of the end of components that asked for notification.
  // The base passes the message on to every owned component.
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  void Destroying();
  void ValidateRename(TComponent* component, const std::string& newName) const;

  TComponent* owner_ = nullptr;
  std::string name_;
  TComponentState state_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::map<std::string, std::string> eventMethods_;
};

// Delphi's IsValidIdent: a letter or "_", then letters, digits or "_".
bool IsValidIdent(const std::string& name);

}  // namespace qf
