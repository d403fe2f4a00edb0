#pragma once
// The component that asks for the themed look of the common controls. On
// this platform the controls have one look, so it does nothing; forms may
// still hold it.
#include "platform/rtl/Component.h"

namespace qf {

class TXPManifest : public TComponent {
 public:
  explicit TXPManifest(TComponent* owner);
  // Out of line, so that the class's registration is linked wherever it is used.
  ~TXPManifest() override;
};

}  // namespace qf
