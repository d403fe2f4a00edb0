/*
 * Resolves system colours (top byte 0xFF) to their current RGB value through GetSysColor; other
 * colours pass unchanged.
 */
#include "platform/vcl/Colors.h"

#include "platform/user/SysColors.h"

namespace qf {

TColor ColorToRGB(TColor color) {
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u) {
    return static_cast<TColor>(GetSysColor(static_cast<int>(color & 0xFF)));
  }
  return color;
}

}  // namespace qf
