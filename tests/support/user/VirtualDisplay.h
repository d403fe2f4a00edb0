#pragma once
// One virtual X display for the whole test process. GTK opens its display
// once per process and cannot change it, so every test that shows real
// windows shares this server; it lives until the process ends.
#include <cstdint>
#include <string>
#include <vector>

namespace qf::testkit {

// Starts Xvfb on a free display number (once) and points DISPLAY at it.
// False with `why` set when it cannot be started.
bool StartVirtualDisplay(std::string* why);

// Captures the X window `xid` with ImageMagick's import and counts its pixels
// that differ from `pixels` (0xRRGGBB, width x height); -1 when the capture
// fails or has another size.
int ScreenDifferences(unsigned long xid, const std::vector<std::uint32_t>& pixels, int width, int height);

// The xdotool commands of a user who, once GTK's file chooser titled `title`
// is on the screen, opens its location field, types `path` and confirms it;
// Escape afterwards closes a chooser still open, so a test never hangs on it.
std::string ChooserTypingCommand(const std::string& title, const std::string& path);

}  // namespace qf::testkit
