#include "ui/ZKTObject.h"

#include "platform/rtl/PropertyTable.h"

QF_REGISTER_CLASS(TZKTObject, qf::TPersistent) {}

void TZKTObject::EndUpdate(bool doChange) {
  updating_ = false;
  if (doChange) Change();
}

void TZKTObject::Change() {
  if (OnChange && !updating_) OnChange(this);
}
