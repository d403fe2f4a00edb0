#pragma once
// The colour dialog on GTK: GTK's own colour chooser, run modally.
#include "platform/vcl/Dialogs.h"

namespace qf {

// Shows the chooser starting at `color` (RGB); true and the chosen colour
// when confirmed.
bool RunGtkColorDialog(TColor& color);

}  // namespace qf
