#pragma once
// The gaps of a dashed or dotted line drawn into a picture.
#include "platform/vcl/Graphics.h"

namespace qf::testutil {

// How many gaps the picture's row of most ink shows: runs of white pixels
// with ink on both sides.
inline int GapsAlongTheLine(TBitmap& picture) {
  TCanvas& canvas = picture.Canvas();
  int most = -1, gaps = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    int ink = 0, runs = 0;
    bool inked = false, seen = false;
    for (int x = 0; x < picture.Width(); ++x) {
      const bool here = canvas.Pixels(x, y) != clWhite;
      ink += here;
      if (here && seen && !inked) ++runs;
      inked = here;
      seen = seen || here;
    }
    if (ink > most) most = ink, gaps = runs;
  }
  return gaps;
}

}  // namespace qf::testutil
