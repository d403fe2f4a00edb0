#pragma once
// A page drawn through libEMF, another program's implementation of the Win32
// metafile calls, so that the processor meets metafiles it did not write.
// Kept apart from our own headers: libEMF declares the Win32 names globally.
#include <cstdint>
#include <vector>

namespace libemf {

// The EMF bytes of a page drawn in MM_ANISOTROPIC at half size (window
// extent 1000, viewport extent 500, window origin (100, 0)):
//   a red pen 4 wide and a blue brush; RECTANGLE (100, 100)-(300, 200);
//   ELLIPSE (300, 300)-(500, 400);
//   a path: MOVETOEX (100, 500), POLYBEZIERTO16 (200, 400) (300, 600)
//   (400, 500), ENDPATH, STROKEPATH;
//   bold Arial of height -48, green text colour, transparent background,
//   EXTTEXTOUTA "Hello" at (200, 700);
//   SAVEDC, a text colour, RESTOREDC -1;
//   a geometric pen 10 wide, miter joins and flat ends: POLYLINE16
//   (100, 900)-(500, 900);
//   POLYGON16 (100, 1000) (300, 1000) (200, 1100);
//   POLYPOLYGON16 of two triangles.
// Empty when libEMF could not write it.
std::vector<std::uint8_t> HalfSizePage();

}  // namespace libemf
