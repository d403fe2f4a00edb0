#pragma once
// Device pixels per unit of measure at a device resolution. The display
// unit is the pixel on every device the system draws on (screen, bitmaps
// and metafiles made for the screen).
#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

inline double PixelsPerUnit(GpUnit unit, double dpi) {
  switch (unit) {
    case UnitPoint: return dpi / 72.0;
    case UnitInch: return dpi;
    case UnitDocument: return dpi / 300.0;
    case UnitMillimeter: return dpi / 25.4;
    default: return 1.0;  // UnitPixel, UnitDisplay (and UnitWorld, which callers treat themselves)
  }
}

}  // namespace qf
