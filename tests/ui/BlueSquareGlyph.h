#pragma once
// A glyph a button test can find on the screen: a 6 x 6 blue square in a
// white ring, white (its bottom-left pixel) being its transparent colour.
#include "platform/vcl/Graphics.h"

namespace zkttest {

inline void MakeBlueSquareGlyph(qf::TBitmap& glyph) {
  glyph.SetSize(6, 6);
  glyph.Canvas().Brush().SetColor(qf::clWhite);
  glyph.Canvas().FillRect(qf::Rect(0, 0, 6, 6));
  glyph.Canvas().Brush().SetColor(qf::clBlue);
  glyph.Canvas().FillRect(qf::Rect(1, 1, 5, 5));
}

}  // namespace zkttest
