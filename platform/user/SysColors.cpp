#include "platform/user/SysColors.h"

#include <array>

namespace qf {

namespace {

constexpr std::uint32_t Bgr(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

constexpr std::array<std::uint32_t, 31> kClassicColors = {
    Bgr(212, 208, 200),  // scroll bar
    Bgr(58, 110, 165),   // desktop
    Bgr(10, 36, 106),    // active caption
    Bgr(128, 128, 128),  // inactive caption
    Bgr(212, 208, 200),  // menu
    Bgr(255, 255, 255),  // window
    Bgr(0, 0, 0),        // window frame
    Bgr(0, 0, 0),        // menu text
    Bgr(0, 0, 0),        // window text
    Bgr(255, 255, 255),  // caption text
    Bgr(212, 208, 200),  // active border
    Bgr(212, 208, 200),  // inactive border
    Bgr(128, 128, 128),  // application work space
    Bgr(10, 36, 106),    // highlight
    Bgr(255, 255, 255),  // highlight text
    Bgr(212, 208, 200),  // button face
    Bgr(128, 128, 128),  // button shadow
    Bgr(128, 128, 128),  // gray text
    Bgr(0, 0, 0),        // button text
    Bgr(212, 208, 200),  // inactive caption text
    Bgr(255, 255, 255),  // button highlight
    Bgr(64, 64, 64),     // 3D dark shadow
    Bgr(212, 208, 200),  // 3D light
    Bgr(0, 0, 0),        // tooltip text
    Bgr(255, 255, 225),  // tooltip background
    0,                   // (unused index 25)
    Bgr(0, 0, 128),      // hot-tracked item
    Bgr(166, 202, 240),  // active caption gradient
    Bgr(192, 192, 192),  // inactive caption gradient
    Bgr(10, 36, 106),    // highlighted menu item
    Bgr(212, 208, 200),  // menu bar
};

// The table in use: the classic scheme until SetSysColors changes an entry.
std::array<std::uint32_t, kClassicColors.size()> gColors = kClassicColors;

bool ValidIndex(int index) { return index >= 0 && index < static_cast<int>(gColors.size()); }

}  // namespace

std::uint32_t GetSysColor(int index) { return ValidIndex(index) ? gColors[static_cast<std::size_t>(index)] : 0; }

int SetSysColors(int count, const int* elements, const std::uint32_t* colors) {
  if (count < 0 || (count > 0 && (!elements || !colors))) return 0;
  for (int i = 0; i < count; ++i)
    if (ValidIndex(elements[i])) gColors[static_cast<std::size_t>(elements[i])] = colors[i] & 0xFFFFFF;
  return 1;
}

}  // namespace qf
