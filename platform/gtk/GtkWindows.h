#pragma once
// The GTK windows behind the windowing layer's top-level windows, for the
// GTK dialogs that must stand over them.
#include "platform/user/Windows.h"

// As GTK declares it (its header's TRUE and FALSE would clash with ours).
typedef struct _GtkWindow GtkWindow;

namespace qf {

// The GTK window showing the top-level window `top`; null when it has none
// (a child, a dead handle, another backend).
GtkWindow* GtkWindowOf(HWND top);

// The window a dialog opened now belongs to: the GTK window of the active
// top-level window; null when there is none.
GtkWindow* GtkDialogParent();

}  // namespace qf
