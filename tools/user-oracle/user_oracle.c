/* An independent look at the drawing helpers: this program is built for
 * Windows (x86_64-w64-mingw32-gcc) and run there or under a Windows
 * compatibility layer. It draws the edge, button-glyph and focus-rectangle
 * cases of tests/platform/user_draw on a 32-bit DIB in a colour scheme where
 * each system colour is distinct, and prints each picture as a letter map
 * (the letters of tests/platform/user_draw/DrawingSupport.h). The output is
 * kept as tests/fixtures/user/oracle.txt; tools/user-oracle/README.md says
 * how to make it again. It is not part of the product. */
#include <stdio.h>
#include <windows.h>

struct Named {
  char letter;
  int index;
  COLORREF color;
};
static const struct Named kColors[] = {
    {'.', -1, RGB(0, 160, 0)},
    {'H', COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    {'L', COLOR_3DLIGHT, RGB(224, 224, 160)},
    {'F', COLOR_BTNFACE, RGB(192, 192, 192)},
    {'S', COLOR_BTNSHADOW, RGB(128, 128, 128)},
    {'D', COLOR_3DDKSHADOW, RGB(64, 64, 64)},
    {'W', COLOR_WINDOW, RGB(255, 255, 224)},
    {'K', COLOR_WINDOWFRAME, RGB(0, 0, 128)},
    {'T', COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {'G', COLOR_GRAYTEXT, RGB(160, 96, 96)},
};
#define COLOR_COUNT (sizeof kColors / sizeof kColors[0])

static HDC dc;
static DWORD* pixels;
static int width, height;

static void Canvas(int w, int h, COLORREF background) {
  BITMAPINFO info;
  HBITMAP bitmap;
  RECT all;
  HBRUSH brush;
  if (dc) DeleteDC(dc);
  ZeroMemory(&info, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  dc = CreateCompatibleDC(NULL);
  bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&pixels, NULL, 0);
  SelectObject(dc, bitmap);
  width = w;
  height = h;
  SetRect(&all, 0, 0, w, h);
  brush = CreateSolidBrush(background);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

static char Letter(DWORD pixel) {
  COLORREF c = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  unsigned i;
  for (i = 0; i < COLOR_COUNT; ++i)
    if (kColors[i].color == c) return kColors[i].letter;
  return '?';
}

static void PrintMap(void) {
  int x, y;
  GdiFlush();
  for (y = 0; y < height; ++y) {
    for (x = 0; x < width; ++x) putchar(Letter(pixels[y * width + x]));
    putchar('\n');
  }
}

int main(void) {
  static const UINT kEdges[] = {BDR_RAISEDOUTER, BDR_SUNKENOUTER, BDR_RAISEDINNER, BDR_SUNKENINNER,
                                EDGE_RAISED,     EDGE_SUNKEN,     EDGE_ETCHED,     EDGE_BUMP};
  static const UINT kSides[] = {BF_RECT, BF_LEFT | BF_TOP, BF_RIGHT | BF_BOTTOM, BF_TOP, BF_LEFT | BF_RIGHT};
  static const UINT kLooks[] = {
      0, BF_SOFT, BF_MIDDLE, BF_SOFT | BF_MIDDLE, BF_FLAT, BF_FLAT | BF_MIDDLE, BF_MONO, BF_MONO | BF_MIDDLE};
  static const UINT kGlyphs[] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO};
  static const UINT kStates[] = {0,
                                 DFCS_CHECKED,
                                 DFCS_INACTIVE,
                                 DFCS_CHECKED | DFCS_INACTIVE,
                                 DFCS_PUSHED,
                                 DFCS_CHECKED | DFCS_PUSHED,
                                 DFCS_FLAT,
                                 DFCS_CHECKED | DFCS_FLAT,
                                 DFCS_CHECKED | DFCS_FLAT | DFCS_INACTIVE,
                                 DFCS_CHECKED | DFCS_MONO};
  int indexes[COLOR_COUNT];
  COLORREF colors[COLOR_COUNT];
  int count = 0;
  unsigned e, s, l, g, st;
  for (e = 0; e < COLOR_COUNT; ++e)
    if (kColors[e].index >= 0) {
      indexes[count] = kColors[e].index;
      colors[count] = kColors[e].color;
      ++count;
    }
  SetSysColors(count, indexes, colors);

  for (e = 0; e < sizeof kEdges / sizeof kEdges[0]; ++e)
    for (s = 0; s < sizeof kSides / sizeof kSides[0]; ++s)
      for (l = 0; l < sizeof kLooks / sizeof kLooks[0]; ++l) {
        RECT r;
        UINT flags = kSides[s] | kLooks[l] | BF_ADJUST;
        Canvas(8, 8, kColors[0].color);
        SetRect(&r, 1, 1, 7, 7);
        DrawEdge(dc, &r, kEdges[e], flags);
        printf("edge %u %u %ld %ld %ld %ld\n", kEdges[e], flags, r.left, r.top, r.right, r.bottom);
        PrintMap();
      }
  for (g = 0; g < 2; ++g)
    for (st = 0; st < sizeof kStates / sizeof kStates[0]; ++st) {
      RECT r;
      Canvas(13, 13, kColors[0].color);
      SetRect(&r, 0, 0, 13, 13);
      DrawFrameControl(dc, &r, DFC_BUTTON, kGlyphs[g] | kStates[st]);
      printf("frame %u\n", kGlyphs[g] | kStates[st]);
      PrintMap();
    }
  {
    RECT r;
    Canvas(8, 6, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetRect(&r, 1, 1, 7, 5);
    DrawFocusRect(dc, &r);
    printf("focus\n");
    {
      int x, y;
      for (y = 0; y < height; ++y) {
        for (x = 0; x < width; ++x) putchar((pixels[y * width + x] & 0xFFFFFF) == 0 ? 'X' : '.');
        putchar('\n');
      }
    }
  }
  return 0;
}
