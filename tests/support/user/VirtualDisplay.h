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

}  // namespace qf::testkit
