#pragma once
// The file open and save dialogs on GTK: GTK's own file chooser, run modally.
#include <string>

#include "platform/vcl/Dialogs.h"

namespace qf {

// Shows the chooser for `request`; true and the chosen path when confirmed.
bool RunGtkFileDialog(const TFileDialogRequest& request, std::string& fileName);

}  // namespace qf
