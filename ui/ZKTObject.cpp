#include "ui/ZKTObject.h"

void TZKTObject::EndUpdate(bool doChange) {
  updating_ = false;
  if (doChange) Change();
}

void TZKTObject::Change() {
  if (OnChange && !updating_) OnChange(this);
}
