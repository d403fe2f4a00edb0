/*
 * Answers GetDeviceCaps for the fixed virtual screen: physical size equals resolution in pixels,
 * 32 bits in one plane, no palette, and the millimetre and dpi constants from the header.
 */
#include "platform/gdi/ScreenDevice.h"

#include "platform/gdi/GdiTypes.h"

namespace qf {

int ScreenDeviceCaps(int index) {
  switch (index) {
    case HORZSIZE: return kScreenWidthMM;
    case VERTSIZE: return kScreenHeightMM;
    case HORZRES:
    case PHYSICALWIDTH: return kScreenWidth;
    case VERTRES:
    case PHYSICALHEIGHT: return kScreenHeight;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;  // bitblt, bitmaps over 64K, stretchblt
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDpi;
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}

}  // namespace qf
