#pragma once
// The masked edit as the forms use it: an edit whose PasswordChar hides
// what is typed. Edit masks themselves are not supported; no form sets one.
#include "platform/vcl/StdCtrls.h"

namespace qf {

class TMaskEdit : public TCustomEdit {
 public:
  explicit TMaskEdit(TComponent* owner);
  // Out of line, so that the class's registration is linked wherever it is used.
  ~TMaskEdit() override;
};

}  // namespace qf
