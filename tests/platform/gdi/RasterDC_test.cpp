// Pixels drawn by the raster DC against small pictures written out by hand
// from the original platform's rules: '.' white, '#' black, 'R' red,
// 'B' blue, 'M' magenta.
#include <gtest/gtest.h>

#include <string>

#include <cairo.h>

#include "platform/gdi/Gdi.h"
#include "tests/support/RasterCanvas.h"

namespace qf {
namespace {

// Draws nothing itself; it reads each pixel back and renders it as one letter, so a whole drawing
// can be compared with a hand-written picture string in one assertion.
class Canvas : public test::RasterCanvas {
 public:
  using RasterCanvas::RasterCanvas;
  // Rows run top to bottom, each ending in '\n', so a 6 x 4 canvas gives four lines of six
  // letters; that is the layout Lines builds.
  std::string Picture() const {
    std::string out;
    for (int y = 0; y < Height(); ++y) {
      for (int x = 0; x < Width(); ++x) out += Letter(GetPixel(dc(), x, y));
      out += '\n';
    }
    return out;
  }

 private:
  // Only five colours have letters; any other colour gives '?', so a pixel that is slightly off
  // fails the comparison instead of passing as its nearest colour.
  static char Letter(COLORREF c) {
    const std::pair<COLORREF, char> letters[] = {{RGB(255, 255, 255), '.'},
                                                 {RGB(0, 0, 0), '#'},
                                                 {RGB(255, 0, 0), 'R'},
                                                 {RGB(0, 0, 255), 'B'},
                                                 {RGB(255, 0, 255), 'M'}};
    for (const auto& [color, letter] : letters)
      if (c == color) return letter;
    return '?';
  }
};

std::string Lines(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) out += std::string(r) + "\n";
  return out;
}

struct PixelCase {
  const char* name;
  std::function<void(HDC)> draw;
  std::string expected;
};

// The brush is created on the first call and then reused by every case and test in this file that
// asks for red.
HBRUSH Red() {
  static HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  return brush;
}

TEST(RasterDC, PrimitivesFollowThePixelRules) {
  const std::vector<PixelCase> cases = {
      {"FillRect excludes right and bottom",
       [](HDC dc) {
         // The rectangle {1, 1, 4, 3} covers x 1 to 3 and y 1 to 2, which gives three red columns
         // and two red rows.
         RECT r{1, 1, 4, 3};
         FillRect(dc, &r, Red());
       },
       Lines({"......", ".RRR..", ".RRR..", "......"})},
      {"Rectangle: pen outline on the edges, brush inside",
       [](HDC dc) {
         SelectObject(dc, Red());
         // The pen is the DC's default black pen, so the outline lands on columns 0 and 4 and rows
         // 0 and 3. The brush fills only columns 1 to 3 and rows 1 to 2.
         Rectangle(dc, 0, 0, 5, 4);
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
       },
       Lines({"#####.", "#RRR#.", "#RRR#.", "#####."})},
      {"Rectangle without a pen shrinks by one",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, Red());
         // With NULL_PEN, the fill covers x 0 to 3 and y 0 to 2, one pixel short of (5, 4) on the
         // right and at the bottom.
         Rectangle(dc, 0, 0, 5, 4);
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         SelectObject(dc, GetStockObject(BLACK_PEN));
       },
       Lines({"RRRR..", "RRRR..", "RRRR..", "......"})},
      {"LineTo leaves out its end point",
       [](HDC dc) {
         MoveToEx(dc, 0, 1, nullptr);
         // The horizontal line from (0, 1) to (4, 1) sets x 0 to 3. The vertical line from (5, 0)
         // to (5, 3) sets y 0 to 2.
         LineTo(dc, 4, 1);
         MoveToEx(dc, 5, 0, nullptr);
         LineTo(dc, 5, 3);
       },
       Lines({".....#", "####.#", ".....#", "......"})},
      {"Polyline leaves out its last point only",
       [](HDC dc) {
         POINT pts[3] = {{0, 0}, {3, 0}, {3, 3}};
         // The shared corner (3, 0) is drawn once, as the start of the second segment. Only (3, 3)
         // is left out, so column 3 shows rows 1 and 2.
         Polyline(dc, pts, 3);
       },
       Lines({"####..", "...#..", "...#..", "......"})},
      {"Polygon fills pixel centres inside, without a pen",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, Red());
         POINT pts[4] = {{1, 0}, {5, 0}, {5, 3}, {1, 3}};
         // Pixel centres x + 0.5 lie inside [1, 5] for x 1 to 4, and y + 0.5 lies inside [0, 3]
         // for y 0 to 2.
         Polygon(dc, pts, 4);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
       },
       Lines({".RRRR.", ".RRRR.", ".RRRR.", "......"})},
      {"ALTERNATE leaves the overlap of two squares empty",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, Red());
         POINT pts[8] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}, {6, 0}, {6, 4}, {2, 4}};
         INT counts[2] = {4, 4};
         SetPolyFillMode(dc, ALTERNATE);
         // Columns 2 and 3 lie inside both squares, so a ray from them crosses two edges. An even
         // crossing count under ALTERNATE leaves them white.
         PolyPolygon(dc, pts, counts, 2);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
       },
       Lines({"RR..RR", "RR..RR", "RR..RR", "RR..RR"})},
      {"WINDING fills the overlap of two squares",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, Red());
         POINT pts[8] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}, {6, 0}, {6, 4}, {2, 4}};
         INT counts[2] = {4, 4};
         SetPolyFillMode(dc, WINDING);
         // Both squares wind the same way, so the overlap has winding number 2. Under WINDING any
         // nonzero number is filled.
         PolyPolygon(dc, pts, counts, 2);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
       },
       Lines({"RRRRRR", "RRRRRR", "RRRRRR", "RRRRRR"})},
      {"dotted pen: three on, three off",
       [](HDC dc) {
         HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
         HGDIOBJ old = SelectObject(dc, pen);
         // In TRANSPARENT mode the gaps between dots keep the white beneath. After OPAQUE is set,
         // the second line paints its gaps in the blue background colour.
         SetBkMode(dc, TRANSPARENT);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 6, 0);
         SetBkMode(dc, OPAQUE);
         SetBkColor(dc, RGB(0, 0, 255));
         MoveToEx(dc, 0, 2, nullptr);
         LineTo(dc, 6, 2);
         SelectObject(dc, old);
         DeleteObject(pen);
       },
       Lines({"###...", "......", "###BBB", "......"})},
      {"hatched cross brush on a transparent background",
       [](HDC dc) {
         HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
         SetBkMode(dc, TRANSPARENT);
         // The brush origin shifts the hatch pattern; with this origin, the expected picture has
         // its lines on column 2 and row 2.
         SetBrushOrgEx(dc, -5, -5, nullptr);
         RECT r{0, 0, 6, 4};
         FillRect(dc, &r, hatch);
         SetBkMode(dc, OPAQUE);
         DeleteObject(hatch);
       },
       Lines({"..R...", "..R...", "RRRRRR", "..R..."})},
      {"XOR pen twice restores the picture",
       [](HDC dc) {
         // Yellow XOR white is (0, 0, 255), so row 0, drawn once, turns blue. Row 1 is drawn twice
         // and XORs back to white.
         SetROP2(dc, R2_XORPEN);
         HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
         HGDIOBJ old = SelectObject(dc, pen);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 6, 0);
         MoveToEx(dc, 0, 1, nullptr);
         LineTo(dc, 6, 1);
         MoveToEx(dc, 0, 1, nullptr);
         LineTo(dc, 6, 1);
         SelectObject(dc, old);
         SetROP2(dc, R2_COPYPEN);
         DeleteObject(pen);
       },
       Lines({"BBBBBB", "......", "......", "......"})},
      {"clip rectangle limits drawing",
       [](HDC dc) {
         // The SaveDC and RestoreDC(-1) pair brackets the clip. The SetPixel at (0, 0) after the
         // restore lies outside the old clip and proves the clip was lifted.
         SaveDC(dc);
         IntersectClipRect(dc, 2, 1, 4, 3);
         RECT r{0, 0, 6, 4};
         FillRect(dc, &r, Red());
         RestoreDC(dc, -1);
         SetPixel(dc, 0, 0, RGB(0, 0, 255));
       },
       Lines({"B.....", "..RR..", "..RR..", "......"})},
      {"viewport origin moves drawing",
       [](HDC dc) {
         // The new viewport origin maps logical (0, 0) to device (2, 1), so the 2 x 2 fill lands
         // at x 2 to 3 and y 1 to 2. The origin is reset afterwards.
         SetViewportOrgEx(dc, 2, 1, nullptr);
         RECT r{0, 0, 2, 2};
         FillRect(dc, &r, Red());
         SetViewportOrgEx(dc, 0, 0, nullptr);
       },
       Lines({"......", "..RR..", "..RR..", "......"})},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh white canvas, so one case's drawing and DC state never reach the next
    // case.
    Canvas canvas(6, 4);
    c.draw(canvas.dc());
    EXPECT_EQ(canvas.Picture(), c.expected);
  }
}

TEST(RasterDC, BitBltRasterOperations) {
  // Destination red, source blue on white, pattern black: one pixel per operation.
  struct RopCase {
    DWORD rop;
    TColor expected;
  };
  // Worked per channel with D red, S blue and P black: SRCAND gives 0. SRCPAINT gives magenta.
  // DSTINVERT gives cyan. MERGEPAINT (not S, OR D) gives yellow OR red, which is yellow. For
  // DSPDxax, the blue channel, where S is set, takes P = 0; red and green take D, which leaves
  // red.
  const std::vector<RopCase> cases = {
      {SRCCOPY, RGB(0, 0, 255)},      {SRCAND, RGB(0, 0, 0)},         {SRCPAINT, RGB(255, 0, 255)},
      {SRCINVERT, RGB(255, 0, 255)},  {NOTSRCCOPY, RGB(255, 255, 0)}, {DSTINVERT, RGB(0, 255, 255)},
      {PATCOPY, RGB(0, 0, 0)},        {BLACKNESS, RGB(0, 0, 0)},      {WHITENESS, RGB(255, 255, 255)},
      {MERGEPAINT, RGB(255, 255, 0)}, {0x00E20746, RGB(255, 0, 0)},  // DSPDxax: the pattern where S is set, else D
  };
  // The source is filled once and only read, so every case blits the same blue pixel.
  Canvas source(1, 1);
  SetPixel(source.dc(), 0, 0, RGB(0, 0, 255));
  for (const RopCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.rop);
    Canvas dest(1, 1);
    SetPixel(dest.dc(), 0, 0, RGB(255, 0, 0));
    // The black stock brush is the pattern P for the operations that use one.
    SelectObject(dest.dc(), GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dest.dc(), 0, 0), static_cast<COLORREF>(c.expected));
  }
}

TEST(RasterDC, MonochromeBlitsUseTextAndBackgroundColours) {
  Canvas mono(2, 1, 1);
  SetPixel(mono.dc(), 0, 0, RGB(0, 0, 0));
  SetPixel(mono.dc(), 1, 0, RGB(255, 255, 255));
  Canvas colour(2, 1);
  SetTextColor(colour.dc(), RGB(255, 0, 0));
  SetBkColor(colour.dc(), RGB(0, 0, 255));
  // In a monochrome-to-colour blit, the black source pixel takes the destination's text colour
  // (red) and the white one takes its background colour (blue).
  BitBlt(colour.dc(), 0, 0, 2, 1, mono.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(colour.Picture(), "RB\n");
  // Colour to monochrome: the source's background colour becomes white.
  Canvas back(2, 1, 1);
  SetBkColor(colour.dc(), RGB(0, 0, 255));
  // Colour to monochrome: the blue pixel matches the source DC's background colour and turns white
  // ('.'); the red pixel turns black ('#').
  BitBlt(back.dc(), 0, 0, 2, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(back.Picture(), "#.\n");
}

TEST(RasterDC, StretchDIBitsScalesBottomUpRows) {
  Canvas canvas(4, 4);
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 2;
  bi.bmiHeader.biBitCount = 24;
  // Bottom row first: blue, red; then the top row: black, white.
  std::uint8_t bits[16] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0};
  // A positive biHeight makes the rows run bottom-up, and stretching 2 x 2 to 4 x 4 turns each
  // source pixel into a 2 x 2 block.
  StretchDIBits(canvas.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(canvas.Picture(), Lines({"##..", "##..", "BBRR", "BBRR"}));
}

TEST(RasterDC, GradientAndAlphaBlend) {
  Canvas canvas(5, 1);
  // TRIVERTEX channels are 16-bit, so 0xFF00 is full intensity. The gradient runs from red at x 0
  // to blue at x 5.
  TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {5, 1, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT mesh{0, 1};
  GradientFill(canvas.dc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 4, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 2, 0), RGB(128, 0, 128));  // rounded half way

  Canvas top(1, 1), bottom(1, 1);
  SetPixel(top.dc(), 0, 0, RGB(0, 0, 0));
  // With no per-pixel alpha flag, constant alpha 128 blends black over white: 255 * (255 - 128) /
  // 255 = 127 per channel.
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  AlphaBlend(bottom.dc(), 0, 0, 1, 1, top.dc(), 0, 0, 1, 1, half);
  EXPECT_EQ(GetPixel(bottom.dc(), 0, 0), RGB(127, 127, 127));
}

TEST(RasterDC, ShapesMatchCairoReference) {
  // An ellipse filled without a pen covers the pixel centres inside the
  // ellipse inscribed in (left, top, right - 1, bottom - 1); cairo draws the
  // reference independently.
  const int w = 40, h = 30;
  Canvas canvas(w, h);
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  Ellipse(canvas.dc(), 3, 4, 35, 27);
  cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(reference);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The rectangle inscribed in (3, 4, 34, 26) is 31 by 22 and centred at (18.5, 15). The
  // translation and scaling turn cairo's unit circle into that ellipse.
  cairo_translate(cr, 3 + 31 / 2.0, 4 + 22 / 2.0);
  cairo_scale(cr, 31 / 2.0, 22 / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo needs the surface flushed before its data is read directly.
  cairo_surface_flush(reference);
  int differences = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // An A8 surface stores one coverage byte per pixel, and rows may be padded, so the index
      // steps by the stride rather than the width.
      bool expected = cairo_image_surface_get_data(reference)[y * cairo_image_surface_get_stride(reference) + x] > 127;
      // A COLORREF of 0 is black, the brush colour; the background is white.
      bool drawn = GetPixel(canvas.dc(), x, y) == 0u;
      differences += expected != drawn;
    }
  cairo_surface_destroy(reference);
  EXPECT_EQ(differences, 0);
}

TEST(RasterDC, MemoryDCsLeaveNoObjectsBehind) {
  // The count is taken first, so objects left live by earlier tests do not affect the comparison.
  const std::size_t live = GdiObjectTable::Instance().LiveCount();
  DeleteDC(CreateCompatibleDC(nullptr));
  EXPECT_EQ(GdiObjectTable::Instance().LiveCount(), live);
  // Its first bitmap ends when another is selected; the other stays the caller's.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ first = SelectObject(dc, bitmap);
  EXPECT_EQ(GdiObjectTable::Instance().LiveCount(), live + 1);
  EXPECT_EQ(SelectObject(dc, first), nullptr);  // gone, not followed
  DeleteDC(dc);
  // Deleting the DC left the caller's bitmap alive, so it can still be deleted here, which brings
  // the count back to where it started.
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(GdiObjectTable::Instance().LiveCount(), live);
}

}  // namespace
}  // namespace qf
