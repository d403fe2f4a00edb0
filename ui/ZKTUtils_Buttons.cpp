// The faces and frames of the speed buttons and of the buttons embedded in
// edits, by their style.
#include "platform/user/UserDrawing.h"
#include "ui/ZKTButtonBase.h"
#include "ui/ZKTClass.h"
#include "ui/ZKTUtils.h"

using namespace qf;

bool ZKTIsFlatUserStyle(TZKTUserButtonStyle style) {
  switch (style) {
    case ubsTarvelFlat:
    case ubsFlat:
    case ubsFlatUnColored:
    case ubsNavigator:
    case ubsExplorer:
    case ubsExplorerColored: return true;
    default: return false;
  }
}

namespace {

constexpr TColor kMidGrey = 0x808080;

void FrameIn(TCanvas& canvas, const TRect& r, TColor color) {
  // The brush's bitmap is cleared first, so that a pattern brush left by FillDithered or the
  // caller cannot override the solid colour.
  canvas.Brush().SetBitmap(nullptr);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(color);
  canvas.FrameRect(r);
}

void FillIn(TCanvas& canvas, const TRect& r, TColor color) {
  canvas.Brush().SetBitmap(nullptr);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(color);
  canvas.FillRect(r);
}

void Line(TCanvas& canvas, int x1, int y1, int x2, int y2, TColor color) {
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetColor(color);
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

TRect Shrunk(const TRect& r, int d) { return Rect(r.left + d, r.top + d, r.right - d, r.bottom - d); }

// The pressed face: the application's checker of the face colour and white.
void FillDithered(TCanvas& canvas, const TRect& r, TColor color) {
  canvas.Brush().SetBitmap(ZKTApplication().GetDitherBitmap(color));
  canvas.FillRect(r);
  // The pattern is removed again so that later fills are solid.
  canvas.Brush().SetBitmap(nullptr);
}

void Edge(TCanvas& canvas, TRect& r, UINT edge, UINT flags) { DrawEdge(canvas.Handle(), &r, edge, flags); }

bool DrawOfficeFace(TCanvas& canvas, bool over, bool down, const TRect& r, TColor color, TZKTUserButtonStyle style) {
  TColor face = color;
  if (down && over)
    face = RGB(141, 168, 224);
  else if (down)
    face = RGB(214, 223, 247);
  else if (over)
    face = RGB(198, 211, 239);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Brush().SetBitmap(nullptr);
  canvas.Brush().SetStyle(bsSolid);
  // A hovered or pressed face gets a blue outline. At rest, only ubsOffice paints a plain face,
  // and ubsOfficeTransp leaves what is underneath.
  if (face != color) {
    canvas.Pen().SetColor(RGB(49, 105, 198));
    canvas.Brush().SetColor(face);
    canvas.Rectangle(r);
  } else if (style == ubsOffice) {
    canvas.Pen().SetColor(color);
    canvas.Brush().SetColor(color);
    canvas.Rectangle(r);
  }
  return true;
}

}  // namespace

bool ZKTDrawUserButtonFrame(TCanvas& canvas, bool mouseOver, TRect& rect, TColor color, unsigned options, int state,
                            TZKTUserButtonStyle style) {
  // Only these four state values count as pressed.
  const bool down = state == 3 || state == 4 || state == 6 || state == 7;
  const bool focused = options & 0x02, threeD = options & 0x04, sunkenEdge = options & 0x08, isDefault = options & 0x20;
  // Option bit 0x40 makes the button look hovered even without the mouse over it.
  const bool over = mouseOver || (options & 0x40);
  // given keeps the full rectangle for the focus rectangle and the content area computed at the
  // end. The styles work on the copy r.
  const TRect given = rect;
  // Themes are never active on this platform: the themed face (option 0x200) is not drawn.
  if (style == ubsOffice || style == ubsOfficeTransp) {
    // The Office styles draw only their face, with no fill or edges of the other styles.
    DrawOfficeFace(canvas, over, down, rect, color, style);
  } else {
    const bool flat = ZKTIsFlatUserStyle(style);
    // The Explorer styles leave the background unfilled. State 3 gets the dithered face, except
    // when a flat style is hovered.
    if (style != ubsExplorer && style != ubsExplorerColored) {
      if (down && state == 3 && !(flat && over))
        FillDithered(canvas, rect, color);
      else
        FillIn(canvas, rect, color);
    }
    TRect r = rect;
    if (!down && (focused || isDefault)) {
      FrameIn(canvas, r, clWindowFrame);
      // With option bit 0x01, Win31 rounds its focus ring by setting the four corner pixels to the
      // button face colour.
      if (style == ubsWin31 && (options & 0x01)) {
        for (TPoint p : {TPoint{r.left, r.top}, TPoint{r.right - 1, r.top}, TPoint{r.left, r.bottom - 1},
                         TPoint{r.right - 1, r.bottom - 1}})
          canvas.SetPixels(p.x, p.y, clBtnFace);
      }
      r = Shrunk(r, 1);
    }
    switch (style) {
      case ubsWin31:
        // These two edges do not adjust r, so the next line shrinks it by hand.
        Edge(canvas, r, BDR_SUNKENOUTER, BF_LEFT | BF_TOP | BF_SOFT);
        Edge(canvas, r, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
        r = Shrunk(r, 1);
        if (down) {
          Edge(canvas, r, BDR_SUNKENINNER, BF_LEFT | BF_TOP | BF_ADJUST);
        } else {
          Edge(canvas, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
          Edge(canvas, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        }
        break;
      case ubsWin40:
        if (threeD) {
          if (!down)
            ZKTDrawBorder(canvas, r, lsRaisedspb, 0);
          else if (sunkenEdge)
            Edge(canvas, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
          else
            ZKTDrawBorder(canvas, r, lsLowered, 0);
        } else if (down) {
          FrameIn(canvas, r, clBlack);
          FrameIn(canvas, Shrunk(r, 1), kMidGrey);
        } else if (focused) {
          Edge(canvas, r, BDR_RAISEDOUTER, BF_RECT | BF_SOFT | BF_ADJUST);
          Edge(canvas, r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
        } else {
          ZKTDrawBorder(canvas, r, lsRaisedspb, 0);
        }
        break;
      case ubsTarvel:
        FrameIn(canvas, r, clBlack);
        r = Shrunk(r, 1);
        if (down) {
          Line(canvas, r.left, r.bottom - 1, r.left, r.top, kMidGrey);
          Line(canvas, r.left, r.top, r.right, r.top, kMidGrey);
        } else {
          Edge(canvas, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        }
        break;
      case ubsIntegrated:
      case ubsCombo:
        if (down) {
          FrameIn(canvas, r, kMidGrey);
        } else {
          FrameIn(canvas, r, clBlack);
          r = Shrunk(r, 1);
          Line(canvas, r.left, r.bottom - 1, r.left, r.top, clBtnFace);
          Line(canvas, r.left, r.top, r.right, r.top, clBtnFace);
          const TRect inner = Rect(r.left + 1, r.top + 1, r.right, r.bottom);
          FrameIn(canvas, inner, clWhite);
          Line(canvas, inner.right - 1, inner.top + 1, inner.right - 1, inner.bottom - 1, kMidGrey);
          Line(canvas, inner.left + 1, inner.bottom - 1, inner.right, inner.bottom - 1, kMidGrey);
        }
        break;
      case ubsWin40Ext:
        if (down)
          Edge(canvas, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        else if (over)
          ZKTDrawBorder(canvas, r, lsRaisedspb, 0);
        else
          Edge(canvas, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        break;
      default:
        // Styles not listed above that are not flat get no edges.
        if (!flat) break;
        // Only Tarvel-flat and Navigator add a window-frame ring when hovered or pressed.
        if ((style == ubsTarvelFlat || style == ubsNavigator) && (down || over)) {
          FrameIn(canvas, r, clWindowFrame);
          r = Shrunk(r, 1);
        }
        if (down)
          Edge(canvas, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        else if (over)
          Edge(canvas, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        break;
    }
  }
  if (focused) {
    // Black text colour: the dots invert what is under them.
    const TRect focus = Shrunk(given, down ? 4 : 3);
    const COLORREF oldText = SetTextColor(canvas.Handle(), RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(canvas.Handle(), RGB(255, 255, 255));
    DrawFocusRect(canvas.Handle(), &focus);
    SetTextColor(canvas.Handle(), oldText);
    SetBkColor(canvas.Handle(), oldBack);
  }
  rect = Shrunk(given, 3);
  // The content area is the button inset by 3, shifted one pixel right and down when pressed. For
  // example, (0, 0, 20, 20) pressed gives (4, 4, 18, 18).
  if (down) rect = Rect(rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1);
  return true;
}
