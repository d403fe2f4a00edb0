#include "ui/ZKTCustomComponent.h"

void TZKTCustomComponent::EndUpdate(bool doChange) {
  updating_ = false;
  if (doChange) Change();
}

void TZKTCustomComponent::Change() {
  if (OnChange && !updating_) OnChange(this);
}
