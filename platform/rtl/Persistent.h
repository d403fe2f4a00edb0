#pragma once
// Delphi's TPersistent: objects that can copy their state from another
// through Assign. A class that knows how to take another's state overrides
// Assign; one that knows how to give its own overrides AssignTo; when neither
// does, Assign raises EConvertError "Cannot assign a %s to a %s".
#include <string>

namespace qf {

class TPersistent {
 public:
  virtual ~TPersistent() = default;

  virtual void Assign(const TPersistent* source);
  std::string ClassName() const;

 protected:
  virtual void AssignTo(TPersistent* dest) const;
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

}  // namespace qf
