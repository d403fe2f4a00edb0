// Button parts in the classic look. The check box is a sunken edge around
// a window-coloured well with a tick; the radio button is a round version
// of the same, from a 12 x 12 pixel picture: an outer ring (shadow at the
// upper left, highlight at the lower right), an inner ring (3D dark shadow,
// 3D light), the well and a 4 x 4 dot.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/user/SolidFill.h"
#include "platform/user/UserDrawing.h"

namespace qf {

namespace {

// O outer ring, I inner ring, W well, D the well where the dot goes.
constexpr int kRadioSize = 12;
constexpr std::array<std::string_view, kRadioSize> kRadio = {
    "....OOOO....",  //
    "..OOIIIIOO..",  //
    ".OIIWWWWIIO.",  //
    ".OIWWWWWWIO.",  //
    "OIWWWDDWWWIO",  //
    "OIWWDDDDWWIO",  //
    "OIWWDDDDWWIO",  //
    "OIWWWDDWWWIO",  //
    ".OIWWWWWWIO.",  //
    ".OIIWWWWIIO.",  //
    "..OOIIIIOO..",  //
    "....OOOO....",  //
};
// The upper-left half of the rings, which takes the darker colours.
constexpr bool UpperLeft(int x, int y) { return x + y <= kRadioSize - 1; }

// The tick of a checked box, 7 x 7 in a 13 x 13 box, three pixels thick.
constexpr int kTickSize = 7;
constexpr std::array<std::string_view, kTickSize> kTick = {
    "......X",  //
    ".....XX",  //
    "X...XXX",  //
    "XX.XXX.",  //
    "XXXXX..",  //
    ".XXX...",  //
    "..X....",  //
};

struct GlyphColors {
  int outerUpperLeft, outerLowerRight, innerUpperLeft, innerLowerRight, well, mark;
};

// A flat or mono radio button has one outer ring and the well inside it.
GlyphColors ColorsFor(UINT state) {
  int well = (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? COLOR_BTNFACE : COLOR_WINDOW;
  int mark = (state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
  if (state & DFCS_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME, well, well, well, mark};
  if (state & DFCS_FLAT) return {COLOR_BTNSHADOW, COLOR_BTNSHADOW, well, well, well, mark};
  return {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT, well, mark};
}

// The square of the smaller side, centred in the rectangle.
RECT GlyphSquare(const RECT& r) {
  int side = std::min(r.right - r.left, r.bottom - r.top);
  int x = r.left + (r.right - r.left - side) / 2, y = r.top + (r.bottom - r.top - side) / 2;
  return {x, y, x + side, y + side};
}

// The picture cell of pixel `i` of `side` when a picture of `cells` is scaled to it.
int Cell(int i, int side, int cells) { return side == cells ? i : i * cells / side; }

void DrawRadio(HDC dc, const RECT& square, UINT state) {
  int side = square.right - square.left;
  if (side <= 0) return;
  // The classic glyph keeps its 12 pixels in a 13-pixel square.
  int drawn = side == kRadioSize + 1 ? kRadioSize : side;
  GlyphColors colors = ColorsFor(state);
  COLORREF well = GetSysColor(colors.well), mark = GetSysColor(colors.mark);
  bool checked = (state & DFCS_CHECKED) != 0;
  for (int y = 0; y < drawn; ++y)
    for (int x = 0; x < drawn; ++x) {
      int cx = Cell(x, drawn, kRadioSize), cy = Cell(y, drawn, kRadioSize);
      char kind = kRadio[static_cast<std::size_t>(cy)][static_cast<std::size_t>(cx)];
      COLORREF color;
      switch (kind) {
        case 'O': color = GetSysColor(UpperLeft(cx, cy) ? colors.outerUpperLeft : colors.outerLowerRight); break;
        case 'I': color = GetSysColor(UpperLeft(cx, cy) ? colors.innerUpperLeft : colors.innerLowerRight); break;
        case 'W': color = well; break;
        case 'D': color = checked ? mark : well; break;
        default: continue;
      }
      SetPixel(dc, square.left + x, square.top + y, color);
    }
}

// The box is a sunken edge (flat: shadow outside, face inside; mono: window
// frame outside, window inside) around the well.
void DrawCheck(HDC dc, const RECT& square, UINT state) {
  GlyphColors colors = ColorsFor(state);
  RECT r = square;
  UINT look = (state & DFCS_MONO) ? UINT{BF_MONO} : (state & DFCS_FLAT) ? UINT{BF_FLAT} : 0u;
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | look);
  FillSysColor(dc, r, colors.well);
  if (!(state & DFCS_CHECKED)) return;
  // The tick fills the well less a pixel on each side.
  int tick = r.right - r.left - 2;
  if (tick <= 0) return;
  COLORREF mark = GetSysColor(colors.mark);
  for (int y = 0; y < tick; ++y)
    for (int x = 0; x < tick; ++x)
      if (kTick[static_cast<std::size_t>(Cell(y, tick, kTickSize))]
               [static_cast<std::size_t>(Cell(x, tick, kTickSize))] == 'X')
        SetPixel(dc, r.left + 1 + x, r.top + 1 + y, mark);
}

void DrawPush(HDC dc, RECT rect, UINT state) {
  UINT look = (state & DFCS_MONO) ? UINT{BF_MONO} : (state & DFCS_FLAT) ? UINT{BF_FLAT} : 0u;
  if (state & DFCS_PUSHED)
    DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | look);
  else
    DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE | look);
}

// A solid triangle pointing in `direction` (DFCS_SCROLLUP ...), as rows
// (or columns) of pixels growing by one on each side.
void DrawArrow(HDC dc, const RECT& r, UINT direction, COLORREF color, int dx, int dy) {
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  const int base = std::max(1, ((side - 2) / 2) | 1);  // odd, so the tip is one pixel
  const int depth = (base + 1) / 2;
  const bool vertical = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLDOWN;
  const int cx = r.left + (r.right - r.left) / 2 + dx, cy = r.top + (r.bottom - r.top) / 2 + dy;
  for (int i = 0; i < depth; ++i) {
    // i counts from the tip.
    const int half = i;
    RECT line{};
    if (vertical) {
      const int y = direction == DFCS_SCROLLUP ? cy - depth / 2 + i : cy + (depth - 1) / 2 - i;
      line = {cx - half, y, cx + half + 1, y + 1};
    } else {
      const int x = direction == DFCS_SCROLLLEFT ? cx - depth / 2 + i : cx + (depth - 1) / 2 - i;
      line = {x, cy - half, x + 1, cy + half + 1};
    }
    FillSolid(dc, line, color);
  }
}

void DrawScroll(HDC dc, const RECT& rect, UINT state) {
  DrawPush(dc, rect, state & (DFCS_PUSHED | DFCS_FLAT | DFCS_MONO));
  UINT direction = state & 0x000F;
  if (direction == DFCS_SCROLLCOMBOBOX) direction = DFCS_SCROLLDOWN;
  if (direction > DFCS_SCROLLRIGHT) return;
  const int shift = (state & DFCS_PUSHED) ? 1 : 0;
  if (state & DFCS_INACTIVE) {
    DrawArrow(dc, rect, direction, GetSysColor(COLOR_BTNHIGHLIGHT), 1, 1);
    DrawArrow(dc, rect, direction, GetSysColor(COLOR_BTNSHADOW), 0, 0);
    return;
  }
  DrawArrow(dc, rect, direction, GetSysColor(COLOR_BTNTEXT), shift, shift);
}

}  // namespace

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  if (!LiveDC(dc) || !rect) return FALSE;
  if (type == DFC_SCROLL) {
    DrawScroll(dc, *rect, state);
    return TRUE;
  }
  if (type != DFC_BUTTON) return FALSE;
  if (state & DFCS_BUTTONPUSH)
    DrawPush(dc, *rect, state);
  else if (state & DFCS_BUTTONRADIO)
    DrawRadio(dc, GlyphSquare(*rect), state);
  else if (state & (DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK))
    return FALSE;
  else
    DrawCheck(dc, GlyphSquare(*rect), state);
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!LiveDC(dc) || !rect) return FALSE;
  // An 8 x 8 checker whose 1 bits (x + y odd) take the background colour;
  // rows of monochrome bitmap bits are padded to two bytes.
  static constexpr BYTE kChecker[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kChecker);
  HBRUSH brush = CreatePatternBrush(pattern);
  HGDIOBJ old = SelectObject(dc, brush);
  const RECT& r = *rect;
  int width = r.right - r.left, height = r.bottom - r.top;
  if (width > 0 && height > 0) {
    PatBlt(dc, r.left, r.top, width, 1, PATINVERT);
    if (height > 1) PatBlt(dc, r.left, r.bottom - 1, width, 1, PATINVERT);
    if (height > 2) {
      PatBlt(dc, r.left, r.top + 1, 1, height - 2, PATINVERT);
      if (width > 1) PatBlt(dc, r.right - 1, r.top + 1, 1, height - 2, PATINVERT);
    }
  }
  SelectObject(dc, old);
  DeleteObject(brush);
  DeleteObject(pattern);
  return TRUE;
}

}  // namespace qf
