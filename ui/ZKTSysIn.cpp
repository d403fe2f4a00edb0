/*
 * Reads the display's colour depth from a screen DC, and gets the user name with a fixed fallback.
 */
#include "ui/ZKTSysIn.h"

#include "platform/gdi/Gdi.h"
#include "platform/kernel/SystemInfo.h"

std::uint8_t ZKTDisplayColorDepth() {
  qf::HDC dc = qf::GetDC(nullptr);
  // Bits per pixel times planes; typical values such as 32 fit the uint8_t result.
  const int depth = qf::GetDeviceCaps(dc, qf::BITSPIXEL) * qf::GetDeviceCaps(dc, qf::PLANES);
  qf::ReleaseDC(nullptr, dc);
  return static_cast<std::uint8_t>(depth);
}

std::string ZKTUserName() {
  std::string name;
  // When GetUserName fails, "(Unknown)" replaces whatever it left in name.
  return qf::GetUserName(name) ? name : std::string("(Unknown)");
}
