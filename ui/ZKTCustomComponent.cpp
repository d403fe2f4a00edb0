#include "ui/ZKTCustomComponent.h"

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_CLASS(TZKTCustomComponent, qf::TComponent) {
  t.String("About", &TZKTCustomComponent::About).Default(ZKTAboutText);
}

void TZKTCustomComponent::EndUpdate(bool doChange) {
  updating_ = false;
  if (doChange) Change();
}

void TZKTCustomComponent::Change() {
  if (OnChange && !updating_) OnChange(this);
}
