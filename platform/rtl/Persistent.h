#pragma once
// Delphi's TPersistent: objects that can copy their state from another
// through Assign. A class that knows how to take another's state overrides
// Assign; one that knows how to give its own overrides AssignTo; when neither
// does, Assign raises EConvertError "Cannot assign a %s to a %s".
#include <string>

#include "platform/rtl/Object.h"

namespace qf {

class TFiler;

class TPersistent : public TObject {
 public:
  virtual void Assign(const TPersistent* source);
  // Data streamed with the object besides its published properties
  // (TFiler::DefineProperty). The base defines none.
  virtual void DefineProperties(TFiler& filer);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

}  // namespace qf
