#pragma once
// The windowing layer on GTK 3: every top-level window is a GtkWindow whose
// drawing area shows the window's surface; GDK input becomes InputEvent; the
// GLib main context is iterated inside GetMessage, blocking until an event,
// a post from another thread or the next timer.
#include <memory>
#include <string>

#include "platform/user/Backend.h"

namespace qf {

// Opens the display and makes the backend; null with `error` set when there
// is no display to open.
std::unique_ptr<Backend> CreateGtkBackend(std::string* error);

// Installs the GTK backend; false with `error` set (naming xvfb-run) when no
// display can be opened.
bool InstallGtkBackend(std::string* error);

// The X window showing a top-level window (0 elsewhere): for screenshots and
// input tools in tests.
unsigned long GtkNativeWindowId(HWND top);

}  // namespace qf
