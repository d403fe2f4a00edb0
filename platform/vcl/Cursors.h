#pragma once
// The framework's cursor numbers (crXxx) as the windowing layer's shapes.
#include "platform/vcl/Controls.h"

namespace qf {

HCURSOR LoadCursorOf(TCursor cursor);

}  // namespace qf
