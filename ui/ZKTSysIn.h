#pragma once
// Two questions the control library asks of the system.
#include <cstdint>
#include <string>

// Bits per pixel times planes of the display.
std::uint8_t ZKTDisplayColorDepth();
// The logged-on user's name, "(Unknown)" when the system cannot tell.
std::string ZKTUserName();
