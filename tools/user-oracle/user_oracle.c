/* An independent look at the drawing helpers: this program is built for
 * Windows (x86_64-w64-mingw32-gcc) and run there or under a Windows
 * compatibility layer. It draws the edge, button-glyph and focus-rectangle
 * cases of tests/platform/user on a 32-bit DIB in a colour scheme where
 * each system colour is distinct, and prints each picture as a letter map
 * (the letters of tests/platform/user/DrawingSupport.h). The output is
 * kept as tests/fixtures/user/oracle.txt; tools/user-oracle/README.md says
 * how to make it again. It is not part of the product. */
#include <stdio.h>
#include <string.h>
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

/* The focus rectangle of (1, 1, 7, 5) on white with the given DC colours, 'X' for black pixels. */
static void FocusCase(COLORREF text, COLORREF background) {
  RECT r;
  int x, y;
  Canvas(8, 6, RGB(255, 255, 255));
  SetTextColor(dc, text);
  SetBkColor(dc, background);
  SetRect(&r, 1, 1, 7, 5);
  DrawFocusRect(dc, &r);
  GdiFlush();
  printf("focus %lu %lu\n", (unsigned long)text, (unsigned long)background);
  for (y = 0; y < height; ++y) {
    for (x = 0; x < width; ++x) putchar((pixels[y * width + x] & 0xFFFFFF) == 0 ? 'X' : '.');
    putchar('\n');
  }
}

/* Text cases: each rectangle width is the extent of a string (plus a
 * difference), so that the cases mean the same with slightly different font
 * metrics. Printed: the line count (height / line height), the measured
 * width less the extent of a reference string, the return value less the
 * expected one, or the shortened text (DT_MODIFYSTRING). */
struct TextCase {
  const char* name;
  const char* text;
  const char* widthOf;
  int widthDelta;
  UINT format;
  const char* reference; /* width printed less this string's extent; NULL: line count */
};
static const struct TextCase kTexts[] = {
    {"end", "The quick brown fox", "The quick...", 0, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, NULL},
    {"end_short", "The quick brown fox", "The quick...", -1, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, NULL},
    {"end_nothing", "The quick", "", 2, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, NULL},
    {"path", "C:\\Program Files\\Quirefold\\report.rtf", "C:\\Prog...\\report.rtf", 0,
     DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, NULL},
    {"path_name", "C:\\Program Files\\Quirefold\\report.rtf", "report", 0,
     DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, NULL},
    {"path_end", "C:\\Program Files\\Quirefold\\report.rtf", "...\\rep...", 0,
     DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_MODIFYSTRING, NULL},
    {"path_no_folder", "report-of-the-year.rtf", "", 20, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, NULL},
    {"wrap_end_width", "mmmmmmmmmm xy", "mmmm", 0, DT_CALCRECT | DT_WORDBREAK | DT_END_ELLIPSIS, "mmmm"},
    {"single_end_width", "The quick brown fox", "The quick...", 0, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS,
     "The quick..."},
    {"single_path_width", "C:\\Program Files\\Quirefold\\report.rtf", "C:\\Prog...\\report.rtf", 0,
     DT_CALCRECT | DT_SINGLELINE | DT_PATH_ELLIPSIS, "C:\\Prog...\\report.rtf"},
    {"wrap_word_ellipsis", "mmmmmmmmmm xy", "mmmm", 0, DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_MODIFYSTRING, NULL},
    {"lines_end_width", "The quick brown fox\nThe quick brown fox", "The quick...", 0, DT_CALCRECT | DT_END_ELLIPSIS,
     "The quick..."},
    {"calc_empty", "", "", 100, DT_CALCRECT, NULL},
    {"calc_one", "one", "", 100, DT_CALCRECT, NULL},
    {"calc_three", "one\ntwo\r\nthree", "", 100, DT_CALCRECT, NULL},
    {"calc_blank_line", "a\n\nb", "", 100, DT_CALCRECT, NULL},
    {"calc_trailing_break", "a\r\n", "", 100, DT_CALCRECT, NULL},
    {"calc_single", "a\nb", "", 100, DT_CALCRECT | DT_SINGLELINE, NULL},
    {"wrap_exact", "word word word word", "word word", 0, DT_CALCRECT | DT_WORDBREAK, NULL},
    {"wrap_short", "word word word word", "word word", -1, DT_CALCRECT | DT_WORDBREAK, NULL},
    {"wrap_spaces", "word    word   word", "word word", 0, DT_CALCRECT | DT_WORDBREAK, NULL},
    {"long_word", "mmmmmmmmmm xy", "mmmm", 0, DT_CALCRECT | DT_WORDBREAK, NULL},
    {"long_word_width", "mmmmmmmmmm xy", "mmmm", 0, DT_CALCRECT | DT_WORDBREAK, "mmmmmmmmmm"},
    {"long_word_edit", "mmmmmmmmmm", "mmmm", 0, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL, NULL},
    {"wrap_width", "word word word word", "word word", 5, DT_CALCRECT | DT_WORDBREAK, "word word"},
    {"prefix_end", "abc&", "", 100, DT_CALCRECT | DT_SINGLELINE, "abc"},
    {"prefix_double", "Save && Exit", "", 200, DT_CALCRECT | DT_SINGLELINE, "Save & Exit"},
    {"prefix_none", "&Open", "", 200, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, "&Open"},
    {"tab", "a\tb", "", 300, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS, "b"},
    {"tabstop", "a\tb", "", 300, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8), "b"},
};

/* The first row (rows) or column of ink of "Hello" drawn in (10, 20, 210, 60) with `place`. */
static int InkStart(HFONT font, UINT place, int rows) {
  RECT r;
  int a, b;
  Canvas(220, 70, RGB(255, 255, 255));
  SelectObject(dc, font);
  SetRect(&r, 10, 20, 210, 60);
  DrawTextA(dc, "Hello", -1, &r, DT_SINGLELINE | place);
  GdiFlush();
  for (a = 0; a < (rows ? height : width); ++a)
    for (b = 0; b < (rows ? width : height); ++b) {
      int x = rows ? b : a, y = rows ? a : b;
      if ((pixels[y * width + x] & 0xFFFFFF) != 0xFFFFFF) return a;
    }
  return -1;
}

static void TextCases(void) {
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Liberation Sans");
  TEXTMETRICA tm;
  char face[64];
  unsigned i;
  Canvas(300, 100, RGB(255, 255, 255));
  SelectObject(dc, font);
  GetTextMetricsA(dc, &tm);
  GetTextFaceA(dc, sizeof face, face);
  printf("font %s %ld %ld %ld\n", face, tm.tmHeight, tm.tmAscent, tm.tmAveCharWidth);
  for (i = 0; i < sizeof kTexts / sizeof kTexts[0]; ++i) {
    const struct TextCase* c = &kTexts[i];
    char buffer[256];
    SIZE size;
    RECT r;
    int result;
    GetTextExtentPoint32A(dc, c->widthOf, (int)strlen(c->widthOf), &size);
    SetRect(&r, 0, 0, size.cx + c->widthDelta, 40);
    lstrcpynA(buffer, c->text, sizeof buffer - 8);
    result = DrawTextA(dc, buffer, -1, &r, c->format);
    if (c->format & DT_MODIFYSTRING) {
      printf("text %s [%s]\n", c->name, buffer);
    } else if (c->reference) {
      int extra = 0;
      GetTextExtentPoint32A(dc, c->reference, (int)strlen(c->reference), &size);
      if (strcmp(c->name, "tab") == 0) extra = 8 * tm.tmAveCharWidth;
      if (strcmp(c->name, "tabstop") == 0) extra = 4 * tm.tmAveCharWidth;
      printf("text %s %ld\n", c->name, r.right - r.left - size.cx - extra);
    } else {
      printf("text %s %ld %ld\n", c->name, result / tm.tmHeight, (r.bottom - r.top) / tm.tmHeight);
    }
  }
  {
    /* Return values of single lines placed lower: less the offset expected. */
    static const UINT kPlaces[] = {DT_VCENTER, DT_BOTTOM};
    for (i = 0; i < 2; ++i) {
      RECT r;
      int result;
      SetRect(&r, 10, 20, 210, 60);
      result = DrawTextA(dc, "Hello", -1, &r, DT_SINGLELINE | kPlaces[i]);
      printf("text place_%u %ld\n", kPlaces[i],
             result - (kPlaces[i] == DT_VCENTER ? (40 - tm.tmHeight) / 2 + tm.tmHeight : 40));
    }
  }
  {
    /* Where placed lines land: the first row (column) of ink of a vertically (horizontally) centred line, less
       that of the same line at the top (left); and the line's extent. */
    SIZE size;
    GetTextExtentPoint32A(dc, "Hello", 5, &size);
    printf("text vcenter_offset %d\n", InkStart(font, DT_VCENTER, 1) - InkStart(font, DT_TOP, 1));
    printf("text center_offset %d %ld\n", InkStart(font, DT_CENTER, 0) - InkStart(font, DT_LEFT, 0), size.cx);
    Canvas(300, 100, RGB(255, 255, 255));
    SelectObject(dc, font);
  }
  {
    RECT r;
    SetRect(&r, 0, 0, 100, 40);
    printf("text draw_empty %d\n", DrawTextA(dc, "", -1, &r, 0) / (int)tm.tmHeight);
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
  FocusCase(RGB(0, 0, 0), RGB(255, 255, 255));
  FocusCase(RGB(255, 255, 255), RGB(0, 0, 0));
  TextCases();
  return 0;
}
