/*
 * Tests enhanced-metafile playback on the GDI layer in three ways. A recorded scene is played into
 * a raster canvas and compared pixel by pixel with the same scene drawn directly. The scene is
 * also played into a second recording, which must renumber object indices past those the target
 * already uses and turn the target's stretch into a world transform. Enumeration is run with a
 * callback that stops early. Last, a page of polygon, polyline, text and image is written to a
 * file and converted by the external emf2svg-conv tool, which acts as an independent reader.
 * DrawScene is the one drawing shared by recording and direct drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/EmfTestSupport.h"
#include "tests/support/FontRequest.h"
#include "tests/support/Oracles.h"
#include "tests/support/RasterCanvas.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

namespace qf {
namespace {

// Draws a rectangle and a triangle whose drawing starts at (2, 2) and reaches x = 19, figures the
// stretch test below relies on; the old pen and brush are selected back before the new ones are
// deleted, so neither is deleted while selected.
void DrawScene(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, 2, 2, 12, 10);
  POINT tri[3] = {{14, 2}, {19, 2}, {14, 9}};
  Polygon(dc, tri, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(EmfPlayback, RasterPlaybackDrawsWhatDirectDrawingDraws) {
  const int w = 24, h = 24;  // 635 x 635 hundredths of a millimetre: exact pixels
  // Giving the frame keeps it from being derived from the drawing bounds, which start at (2, 2)
  // and would make playback stretch the scene over the whole canvas; 24 * 2540 = 60960 divides by
  // 96 with no remainder, so no pixel is lost to truncation.
  RECT frame{0, 0, w * 2540 / 96, h * 2540 / 96};
  HENHMETAFILE emf = test::RecordEmf(DrawScene, &frame);
  test::RasterCanvas direct(w, h), played(w, h);
  DrawScene(direct.dc());
  RECT rect{0, 0, w, h};
  // The destination rect equals the canvas, so the frame maps onto it one to one.
  ASSERT_TRUE(PlayEnhMetaFile(played.dc(), emf, &rect));
  // ASSERT stops at the first differing pixel and reports its x,y.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(GetPixel(played.dc(), x, y), GetPixel(direct.dc(), x, y)) << x << "," << y;
  DeleteEnhMetaFile(emf);
}

TEST(EmfPlayback, PlaybackIntoAMetafileRenumbersHandlesAndKeepsTheTargetTransform) {
  // No frame is given, so the source's frame comes from its bounds, which begin at (2, 2).
  HENHMETAFILE source = test::RecordEmf(DrawScene);
  HENHMETAFILE target = test::RecordEmf([&](HDC dc) {
    // The target already uses index 1; the source's objects take the next free ones.
    HPEN own = CreatePen(PS_SOLID, 3, RGB(0, 255, 0));
    // Selecting the pen puts it at index 1 of the target's handle table before playback starts.
    SelectObject(dc, own);
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(source, sizeof h, &h);
    // Stretch the source's frame to twice its size.
    double px = h.szlDevice.cx / (h.szlMillimeters.cx * 100.0);
    // Adding 0.5 before the cast rounds to the nearest pixel instead of truncating.
    RECT rect{0, 0, static_cast<LONG>(2 * (h.rclFrame.right - h.rclFrame.left) * px + 0.5),
              static_cast<LONG>(2 * (h.rclFrame.bottom - h.rclFrame.top) * px + 0.5)};
    // Played into a recording DC, the source's records are copied into the target rather than
    // drawn.
    EXPECT_TRUE(PlayEnhMetaFile(dc, source, &rect));
    // The own pen is deselected first, so its deletion is recorded at once.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(own);
  });
  std::vector<test::Record> records = test::Records(target);
  std::vector<DWORD> types = test::Types(records);
  // The copy is bracketed by SAVEDC / RESTOREDC and carries its pens and brushes anew.
  auto position = [&](DWORD type) { return std::find(types.begin(), types.end(), type) - types.begin(); };
  EXPECT_LT(position(EMR_SAVEDC), position(EMR_RECTANGLE));
  EXPECT_NE(std::find(types.begin(), types.end(), EMR_RESTOREDC), types.end());
  bool sawTransform = false, sawSourcePen = false;
  for (const test::Record& r : records) {
    // The stretch to twice the frame must show up as a scale of about 2 on both axes; the 0.05
    // tolerance covers the rounding of the destination rect.
    if (r.type == EMR_SETWORLDTRANSFORM) {
      XFORM x = r.As<EMRXFORM>().xform;
      EXPECT_NEAR(x.eM11, 2.0, 0.05);
      EXPECT_NEAR(x.eM22, 2.0, 0.05);
      sawTransform = true;
    }
    // The source's pen is found by its blue colour; it must take index 2 because the target's own
    // pen holds 1.
    if (r.type == EMR_CREATEPEN && r.As<EMRCREATEPEN>().lopn.lopnColor == RGB(0, 0, 255)) {
      EXPECT_EQ(r.As<EMRCREATEPEN>().ihPen, 2u);
      sawSourcePen = true;
    }
  }
  EXPECT_TRUE(sawTransform);
  EXPECT_TRUE(sawSourcePen);
  // The source's frame starts at its bounds (2, 2); its triangle's right edge (19) lands at (19 - 2) * 2.
  ENHMETAHEADER th{};
  GetEnhMetaFileHeader(target, sizeof th, &th);
  // (19 - 2) * 2 = 34; the tolerance of 1 covers the rounding of the destination rect.
  EXPECT_NEAR(th.rclBounds.right, 34, 1);
  DeleteEnhMetaFile(source);
  DeleteEnhMetaFile(target);
}

TEST(EmfPlayback, EnumerationStopsWhenTheCallbackSaysSo) {
  HENHMETAFILE emf = test::RecordEmf(DrawScene);
  int calls = 0;
  // The callback returns 0 on its third call, which must end enumeration there and make
  // EnumEnhMetaFile return FALSE; no DC is given, so nothing is drawn.
  BOOL result = EnumEnhMetaFile(
      nullptr, emf, [&](HDC, HANDLETABLE*, const ENHMETARECORD*, int, LPARAM) { return ++calls < 3 ? 1 : 0; }, 0,
      nullptr);
  EXPECT_FALSE(result);
  EXPECT_EQ(calls, 3);
  DeleteEnhMetaFile(emf);
}

// A page as the renderer records it: text, polygons and an image.
HENHMETAFILE RecordPage() {
  // 200 x 120 pixels at 96 dpi in hundredths of a millimetre: 200 * 2540 / 96 truncates to 5291
  // and 120 * 2540 / 96 = 3175.
  RECT frame{0, 0, 200 * 2540 / 96, 120 * 2540 / 96};
  return test::RecordEmf(
      [](HDC dc) {
        // MM_TEXT makes the coordinates below plain pixels.
        SetMapMode(dc, MM_TEXT);
        HBRUSH fill = CreateSolidBrush(RGB(30, 120, 200));
        // The null pen leaves the star filled without an outline.
        HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
        SelectObject(dc, fill);
        SelectObject(dc, none);
        // WINDING fills the star's centre, which the alternate mode would leave empty.
        SetPolyFillMode(dc, WINDING);
        POINT star[5] = {{100, 10}, {120, 70}, {70, 30}, {130, 30}, {80, 70}};
        Polygon(dc, star, 5);
        HPEN line = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
        SelectObject(dc, line);
        POINT stroke[3] = {{10, 100}, {60, 80}, {110, 100}};
        Polyline(dc, stroke, 3);
        HFONT font = CreateFontIndirectW(testfonts::Request(u"Arial", -16, FW_NORMAL, false, ANSI_CHARSET));
        SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_TOP | TA_LEFT);
        // One advance per character of "Hello".
        INT dx[5] = {9, 9, 5, 5, 9};
        ExtTextOutW(dc, 10, 10, 0, nullptr, u"Hello", 5, dx);
        // A 2x2 24-bit DIB has rows of 6 bytes padded to 8, so the bits array holds 16 bytes.
        BITMAPINFO bi{};
        bi.bmiHeader.biWidth = 2;
        bi.bmiHeader.biHeight = 2;
        bi.bmiHeader.biBitCount = 24;
        std::uint8_t bits[16] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0};
        StretchDIBits(dc, 150, 80, 40, 30, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY);
        // Stock objects go back in before the own objects are deleted.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(fill);
        DeleteObject(line);
        DeleteObject(font);
      },
      &frame);
}

TEST(EmfIndependentReader, Emf2SvgConvertsARecordedPage) {
  QF_REQUIRE_COMMANDS("emf2svg-conv");
  HENHMETAFILE emf = RecordPage();
  // The handle is freed once its bytes are taken; the converter reads only the file.
  std::vector<std::uint8_t> bytes = test::Bytes(emf);
  DeleteEnhMetaFile(emf);
  testutil::TempFolder folder;
  const std::string page = folder.Write("page.emf", bytes), svg = folder.File("page.svg");
  // The converter's output and errors go to a log in the temp folder; only exit code 0 is
  // required.
  ASSERT_EQ(testutil::Run("emf2svg-conv -i " + testutil::Quote(page) + " -o " + testutil::Quote(svg) + " > " +
                          testutil::Quote(folder.File("page.log")) + " 2>&1"),
            0);
  const std::string text = testutil::ReadFile(svg);
  // Each kind of drawing must reach the SVG: the text as a string, the DIB as an image element,
  // the star and stroke as paths.
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("Hello"), std::string::npos);
  EXPECT_NE(text.find("<image"), std::string::npos);
  EXPECT_NE(text.find("<path"), std::string::npos);
}

}  // namespace
}  // namespace qf
