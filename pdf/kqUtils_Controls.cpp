#include "pdf/kqUtils.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Control trees are made by forms, never by data; the limit only keeps a
// mistaken cycle from running away.
constexpr int kMaxControlDepth = 64;

void SetEnabledBelow(qf::TWinControl* parent, bool enabled, int depth) {
  if (parent == nullptr || depth > kMaxControlDepth) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    qf::TControl* control = parent->Controls(i);
    auto* holder = dynamic_cast<qf::TWinControl*>(control);
    if (holder != nullptr && holder->ControlCount() > 0) {
      SetEnabledBelow(holder, enabled, depth + 1);
      continue;
    }
    control->SetEnabled(enabled);
    if (dynamic_cast<qf::TCustomEdit*>(control) != nullptr || dynamic_cast<qf::TComboBox*>(control) != nullptr)
      control->SetColor(enabled ? qf::clWindow : qf::clInactiveBorder);
  }
}

}  // namespace

void kqSetControlsEnabled(qf::TWinControl* Parent, bool Enabled) { SetEnabledBelow(Parent, Enabled, 0); }
