// The library's standard borders, each a fixed sequence of Windows edges.
#include "platform/user/UserDrawing.h"
#include "ui/ZKTUtils.h"

using namespace qf;

bool ZKTDrawBorder(TCanvas& canvas, TRect& rect, TZKTBorderStyle style, unsigned extraFlags) {
  HDC dc = canvas.Handle();
  const UINT e = extraFlags;
  // The lambda holds rect by reference, so each BF_ADJUST edge shrinks the caller's rectangle
  // before the next edge is drawn. The rectangle returned is the space inside the border.
  auto edge = [&](UINT kind, UINT flags) { DrawEdge(dc, &rect, kind, flags); };
  switch (style) {
    case lsNone: break;
    case lsSingle:
      // The second edge has no BF_ADJUST. It draws on the rectangle already shrunk at its top and
      // left, which leaves the right and bottom sides unreserved.
      edge(BDR_SUNKENOUTER, BF_LEFT | BF_TOP | BF_SOFT | BF_ADJUST | e);
      edge(BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
      break;
    case lsLowered: edge(EDGE_SUNKEN, BF_RECT | BF_SOFT | BF_ADJUST | e); break;
    case lsRaised: edge(EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST | e); break;
    case lsRaisedspb:
    case lsRaisedExt:
      edge(BDR_RAISEDOUTER, BF_RECT | BF_SOFT | BF_ADJUST | e);
      edge(BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
      // lsRaisedExt reserves one more pixel at the top and left than lsRaisedspb.
      if (style == lsRaisedExt) ++rect.top, ++rect.left;
      break;
    case lsLoweredspb:
      edge(BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | e);
      edge(BDR_SUNKENINNER, BF_LEFT | BF_TOP | BF_ADJUST | e);
      break;
    case lsLoweredExt:
      edge(BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | e);
      edge(BDR_SUNKENINNER, BF_LEFT | BF_TOP | BF_ADJUST);
      // These two trims shrink the rectangle at the right and bottom, where the inner edge did not
      // adjust it.
      --rect.right, --rect.bottom;
      break;
    case lsFrameInset: edge(EDGE_ETCHED, BF_RECT | BF_ADJUST | e); break;
    case lsFrameOffset:
      edge(BDR_RAISEDINNER, BF_RECT | BF_ADJUST | e);
      edge(BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | e);
      break;
    case lsWindowBorder:
      // The outer ring's top and left are left out: on the button face they
      // would be its own colour.
      edge(BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM | BF_ADJUST | e);
      // The inner ring still starts one pixel in, as if the outer ring's top and left had been
      // drawn.
      ++rect.top, ++rect.left;
      edge(BDR_RAISEDINNER, BF_RECT | BF_ADJUST | e);
      break;
    case lsSingleRaised: edge(BDR_RAISEDINNER, BF_RECT | BF_ADJUST | e); break;
    case lsSingleLowered: edge(BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | e); break;
    case lsDoubleRaised:
      // The same edge is drawn twice, and the second ring lies inside the first because the first
      // call adjusted the rectangle.
      edge(BDR_RAISEDINNER, BF_RECT | BF_ADJUST | e);
      edge(BDR_RAISEDINNER, BF_RECT | BF_ADJUST | e);
      break;
    case lsDoubleLowered:
      edge(BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | e);
      edge(BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | e);
      break;
  }
  // Every style, lsNone included, reports success.
  return true;
}
