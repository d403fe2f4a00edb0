#pragma once
// The base of the control library's non-visual components (image lists,
// containers, the timer pool, the settings store): a component with the same
// OnChange and update lock as the settings objects.
#include <string>

#include "platform/rtl/Component.h"

// A text for the designer; nothing at run time reads it.
using TZKTAboutVar = std::string;

class TZKTCustomComponent : public qf::TComponent {
 public:
  explicit TZKTCustomComponent(qf::TComponent* owner) : qf::TComponent(owner) {}

  TZKTAboutVar About = "Quirefold control library";
  qf::TNotifyEvent OnChange;

  void BeginUpdate() { updating_ = true; }
  void EndUpdate(bool doChange);
  bool Updating() const { return updating_; }

  virtual void DoChange() { Change(); }
  virtual void Change();

 private:
  bool updating_ = false;
};
