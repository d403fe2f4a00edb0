// 3D edges in the classic colours. Each layer has a top-left and a
// bottom-right colour:
//   raised outer: 3D light / 3D dark shadow   raised inner: highlight / shadow
//   sunken outer: shadow / highlight          sunken inner: 3D dark shadow / 3D light
// A soft edge (buttons) swaps the top-left colours of its two layers, so a
// raised button shows the highlight outside and a sunken one the dark
// shadow outside; the bottom-right colours stay. Flat and mono edges paint
// every side of a layer in one colour.
#include "platform/user/Rects.h"
#include "platform/user/SolidFill.h"
#include "platform/user/UserDrawing.h"

namespace qf {

namespace {

struct LayerColors {
  int topLeft, bottomRight;
};

enum class Layer { Outer, Inner };

// The colours of one layer; `raised` is false for a sunken layer.
LayerColors ColorsOf(Layer layer, bool raised, UINT flags) {
  if (flags & BF_MONO) {
    int c = layer == Layer::Outer ? COLOR_WINDOWFRAME : COLOR_WINDOW;
    return {c, c};
  }
  if (flags & BF_FLAT) {
    int c = layer == Layer::Outer ? COLOR_BTNSHADOW : COLOR_BTNFACE;
    return {c, c};
  }
  bool soft = (flags & BF_SOFT) != 0;
  if (layer == Layer::Outer) {
    if (raised) return {soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    return {soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
  }
  if (raised) return {soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
  return {soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// Paints one layer along the sides `flags` names and shrinks `r` past it.
// Nothing is painted outside `bounds` (a rectangle too small for its layers
// gets what fits).
void DrawLayer(HDC dc, RECT& r, const RECT& bounds, LayerColors colors, UINT flags) {
  auto paint = [&](RECT line, int color) {
    RECT inside;
    if (IntersectRect(&inside, &line, &bounds)) FillSysColor(dc, inside, color);
  };
  if (flags & BF_TOP) paint({r.left, r.top, r.right, r.top + 1}, colors.topLeft);
  if (flags & BF_LEFT) paint({r.left, r.top, r.left + 1, r.bottom}, colors.topLeft);
  if (flags & BF_BOTTOM) paint({r.left, r.bottom - 1, r.right, r.bottom}, colors.bottomRight);
  if (flags & BF_RIGHT) paint({r.right - 1, r.top, r.right, r.bottom}, colors.bottomRight);
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!LiveDC(dc) || !rect || (flags & BF_DIAGONAL)) return FALSE;
  RECT inside = *rect;
  // A layer with both of its bits set is drawn raised.
  if (edge & BDR_OUTER)
    DrawLayer(dc, inside, *rect, ColorsOf(Layer::Outer, (edge & BDR_RAISEDOUTER) != 0, flags), flags);
  if (edge & BDR_INNER)
    DrawLayer(dc, inside, *rect, ColorsOf(Layer::Inner, (edge & BDR_RAISEDINNER) != 0, flags), flags);
  if (flags & BF_MIDDLE) FillSysColor(dc, inside, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
  if (flags & BF_ADJUST) *rect = inside;
  return TRUE;
}

}  // namespace qf
