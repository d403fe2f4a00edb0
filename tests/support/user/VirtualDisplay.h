#pragma once
// One virtual X display for the whole test process. GTK opens its display
// once per process and cannot change it, so every test that shows real
// windows shares this server; it lives until the process ends.
#include <string>

namespace qf::testkit {

// Starts Xvfb on a free display number (once) and points DISPLAY at it.
// False with `why` set when it cannot be started.
bool StartVirtualDisplay(std::string* why);

}  // namespace qf::testkit
