#pragma once
// What the lists that drop down from a control share: a combo box's open
// list and an edit's completion list are bordered pop-up tool windows above
// all others, placed under the control they belong to.
#include "platform/vcl/Controls.h"

namespace qf {

// Window settings of such a list: owned by the anchor's top-level window,
// so that it goes with it.
void DropDownParams(TCreateParams& params, HWND anchor);

// Where a list `height` pixels high goes in screen coordinates: directly
// under `anchor` and as wide; above it when the screen ends below and there
// is room above.
TRect DropDownBounds(HWND anchor, int height);

// The most pixels a list can take on the roomier side of `anchor` (above
// or below it) without leaving the screen.
int DropDownRoom(HWND anchor);

}  // namespace qf
