/*
 * Copies state by double dispatch: Assign asks the source to AssignTo the destination, and when no
 * override takes it, the base AssignTo calls back into the destination's AssignError, which
 * raises.
 */
#include "platform/rtl/Persistent.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace qf {

void TPersistent::Assign(const TPersistent* source) {
  if (source != nullptr) {
    source->AssignTo(this);
  } else {
    AssignError(nullptr);
  }
}

void TPersistent::DefineProperties(TFiler&) {}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  // A null source is named "nil" in the message, followed by the destination's class.
  std::string sourceName = source != nullptr ? source->ClassName() : "nil";
  throw EConvertError(Format(SAssignError, {sourceName, ClassName()}));
}

}  // namespace qf
