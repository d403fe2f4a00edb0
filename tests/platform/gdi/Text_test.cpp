// Text through the device contexts: measuring answers what the font service
// answers for the selected font, raster text puts its ink inside the
// measured box, and recorded text carries the service's advances.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/fonts/FontService.h"
#include "platform/gdi/FontTextService.h"
#include "tests/support/EmfTestSupport.h"
#include "tests/support/FontRequest.h"
#include "tests/support/InstalledFonts.h"
#include "tests/support/Oracles.h"
#include "tests/support/RasterCanvas.h"

namespace qf {
namespace {

using testfonts::Request;

std::string Name(const LOGFONTW& lf) {
  std::string name;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) name += static_cast<char>(lf.lfFaceName[i]);
  return name + " " + std::to_string(lf.lfHeight) + (lf.lfWeight >= FW_BOLD ? " bold" : "") +
         (lf.lfItalic ? " italic" : "");
}

// A DC with a font selected into it, for the length of a test.
class FontOnDC {
 public:
  FontOnDC(HDC dc, const LOGFONTW& lf) : dc_(dc), font_(CreateFontIndirectW(lf)) { old_ = SelectObject(dc_, font_); }
  ~FontOnDC() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  FontOnDC(const FontOnDC&) = delete;
  FontOnDC& operator=(const FontOnDC&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// A white raster DC of the given size.
class Bitmap : public test::RasterCanvas {
 public:
  Bitmap(int width, int height) : RasterCanvas(width, height) {}

  // Pixels that are not white, inside and outside a box (right and bottom excluded).
  struct Ink {
    int inside = 0, outside = 0, boxPixels = 0;
  };
  Ink InkAround(const RECT& box) const {
    Ink ink;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        bool painted = GetPixel(dc(), x, y) != RGB(255, 255, 255);
        if (in) ++ink.boxPixels;
        if (painted) ++(in ? ink.inside : ink.outside);
      }
    return ink;
  }
};

const LOGFONTW kFonts[] = {
    Request(u"Arial", -16),
    Request(u"Times New Roman", 24),
    Request(u"Courier New", -20, FW_BOLD),
    Request(u"Arial", -13, FW_NORMAL, true),
    Request(u"Symbol", -18),
    Request(u"Verdana", -11),
};

TEST(DeviceContextText, MeasuresWhatTheFontServiceMeasures) {
  HDC screen = GetDC(nullptr);
  Bitmap raster(4, 4);
  for (HDC dc : {screen, raster.dc()}) {
    for (const LOGFONTW& lf : kFonts) {
      SCOPED_TRACE(Name(lf));
      FontInstancePtr expected = CreateFontInstance(lf);
      FontOnDC selected(dc, lf);

      TEXTMETRICW tm;
      ASSERT_TRUE(GetTextMetricsW(dc, &tm));
      EXPECT_TRUE(tm == expected->TextMetrics());

      EXPECT_EQ(GetOutlineTextMetricsW(dc, 0, nullptr), sizeof(OUTLINETEXTMETRICW));
      OUTLINETEXTMETRICW otm;
      ASSERT_EQ(GetOutlineTextMetricsW(dc, sizeof otm, &otm), sizeof otm);
      EXPECT_TRUE(otm == expected->OutlineTextMetrics());

      const std::u16string text = u"Hello, W\u00F6rld \u20AC\U0001D400";
      SIZE size;
      ASSERT_TRUE(GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size));
      EXPECT_EQ(size, expected->TextExtent(text));
      const std::string bytes = "Hello \x80\xE9\xFF";
      ASSERT_TRUE(GetTextExtentPoint32A(dc, bytes.data(), static_cast<int>(bytes.size()), &size));
      EXPECT_EQ(size, expected->TextExtentA(bytes));

      INT widths[95];
      ASSERT_TRUE(GetCharWidth32W(dc, 32, 126, widths));
      for (UINT c = 32; c <= 126; ++c) EXPECT_EQ(widths[c - 32], expected->CharWidth(c)) << c;
      INT wide = 0;
      ASSERT_TRUE(GetCharWidth32W(dc, 0x1D400, 0x1D400, &wide));
      EXPECT_EQ(wide, expected->CharWidth(0x1D400));
      INT byteWidth = 0;
      ASSERT_TRUE(GetCharWidthA(dc, 0xE9, 0xE9, &byteWidth));
      EXPECT_EQ(byteWidth, expected->TextExtentA("\xE9").cx);
    }
  }
  ReleaseDC(nullptr, screen);
}

TEST(DeviceContextText, ByteStringsAreReadInTheCodePageOfTheFontsCharset) {
  HDC dc = GetDC(nullptr);
  // 0xC1 is A-acute in 1252, capital alpha in 1253 and capital be in 1251.
  const struct {
    LOGFONTW font;
    char16_t character;
  } cases[] = {
      {Request(u"Arial", -20, FW_NORMAL, false, ANSI_CHARSET), u'\u00C1'},
      {Request(u"Arial", -20, FW_NORMAL, false, GREEK_CHARSET), u'\u0391'},
      {Request(u"Arial", -20, FW_NORMAL, false, RUSSIAN_CHARSET), u'\u0411'},
      {Request(u"Symbol", -20), u'\uF0C1'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Name(c.font) + " charset " + std::to_string(c.font.lfCharSet));
    FontInstancePtr expected = CreateFontInstance(c.font);
    FontOnDC selected(dc, c.font);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "\xC1", 1, &size));
    EXPECT_EQ(size.cx, expected->CharWidth(c.character));
    EXPECT_EQ(LiveDC(dc)->TextFromBytes("\xC1"), std::u16string(1, c.character));
  }
  ReleaseDC(nullptr, dc);
}

TEST(DeviceContextText, AnswersInLogicalUnits) {
  HDC dc = GetDC(nullptr);
  // Two device pixels per logical unit: a 20-unit font is realised at 40 pixels.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 2, 2, nullptr);
  FontInstancePtr device = CreateFontInstance(Request(u"Arial", -40));
  FontOnDC selected(dc, Request(u"Arial", -20));
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(tm.tmAscent, std::lround(device->TextMetrics().tmAscent / 2.0));
  EXPECT_EQ(tm.tmHeight, std::lround(device->TextMetrics().tmHeight / 2.0));
  INT width = 0;
  ASSERT_TRUE(GetCharWidth32W(dc, 'W', 'W', &width));
  EXPECT_EQ(width, std::lround(device->CharWidth(U'W') / 2.0));
  // The character extra counts in extents, not in character widths.
  SetTextCharacterExtra(dc, 3);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"WW", 2, &size));
  EXPECT_EQ(size.cx, 2 * (width + 3));
  ASSERT_TRUE(GetCharWidth32W(dc, 'W', 'W', &width));
  EXPECT_EQ(width, std::lround(device->CharWidth(U'W') / 2.0));
  ReleaseDC(nullptr, dc);
}

TEST(DeviceContextText, MeasuringFailsWithoutAService) {
  HDC dc = GetDC(nullptr);
  SetGdiTextService(nullptr);
  TEXTMETRICW tm;
  SIZE size;
  INT width;
  EXPECT_FALSE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(GetOutlineTextMetricsW(dc, 0, nullptr), 0u);
  EXPECT_FALSE(GetTextExtentPoint32W(dc, u"A", 1, &size));
  EXPECT_FALSE(GetCharWidth32W(dc, 'A', 'A', &width));
  SetGdiTextService(&FontTextService::Instance());
  EXPECT_TRUE(GetTextMetricsW(dc, &tm));
  ReleaseDC(nullptr, dc);
}

// The box text of `size` takes at the reference point under an alignment
// (no escapement).
RECT TextBox(POINT at, SIZE size, LONG ascent, UINT align) {
  LONG left = at.x, top = at.y;
  if ((align & TA_CENTER) == TA_CENTER)
    left -= size.cx / 2;
  else if (align & TA_RIGHT)
    left -= size.cx;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top -= ascent;
  else if (align & TA_BOTTOM)
    top -= size.cy;
  return {left, top, left + size.cx, top + size.cy};
}

TEST(RasterText, InkStaysInsideTheMeasuredBox) {
  const UINT alignments[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM};
  const std::u16string text = u"Hxgjlo";
  for (const LOGFONTW& lf : kFonts) {
    for (UINT align : alignments) {
      SCOPED_TRACE(Name(lf) + " align " + std::to_string(align));
      Bitmap bitmap(200, 80);
      HDC dc = bitmap.dc();
      FontOnDC selected(dc, lf);
      SetBkMode(dc, TRANSPARENT);
      SetTextAlign(dc, align);
      SIZE size;
      TEXTMETRICW tm;
      ASSERT_TRUE(GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size));
      ASSERT_TRUE(GetTextMetricsW(dc, &tm));
      const POINT at{100, 40};
      ASSERT_TRUE(TextOutW(dc, at.x, at.y, text.data(), static_cast<int>(text.size())));
      Bitmap::Ink ink = bitmap.InkAround(TextBox(at, size, tm.tmAscent, align));
      EXPECT_GT(ink.inside, size.cx);  // some ink in every column, on average
      EXPECT_EQ(ink.outside, 0);
    }
  }
}

// Text inside a path bracket adds its outlines to the path and paints
// nothing, not even an opaque background; stroking the path draws the
// outlines where the text would have been.
TEST(RasterText, TextInAPathBecomesOutlines) {
  const std::u16string text = u"Hxo";
  Bitmap bitmap(200, 80);
  HDC dc = bitmap.dc();
  FontOnDC selected(dc, Request(u"Arial", -40));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 0, 0));
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SIZE size;
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size));
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  const POINT at{50, 20};
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(TextOutW(dc, at.x, at.y, text.data(), static_cast<int>(text.size())));
  ASSERT_TRUE(EndPath(dc));
  RECT box = TextBox(at, size, tm.tmAscent, TA_LEFT | TA_TOP);
  EXPECT_EQ(bitmap.InkAround(box).inside, 0);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  ASSERT_TRUE(StrokePath(dc));
  SelectObject(dc, old);
  DeleteObject(pen);
  // The pen reaches half its width past the outlines.
  box = {box.left - 2, box.top - 2, box.right + 2, box.bottom + 2};
  Bitmap::Ink ink = bitmap.InkAround(box);
  EXPECT_GT(ink.inside, size.cx);
  EXPECT_EQ(ink.outside, 0);
  // Outlines only: the inside of each stroke stays white.
  EXPECT_LT(ink.inside, ink.boxPixels / 3);
}

// Text put into a path keeps every glyph wherever it lies on the surface,
// drawn on the DC or played back from a metafile: filled far to the right it
// gives the pixels it gives near the left edge, moved.
TEST(RasterText, TextInAPathFarFromTheOriginKeepsItsGlyphs) {
  const std::u16string text = u"Hxo";
  const int width = 1200, height = 48;  // whole pixels in the metafile's frame
  const int nearX = 10, top = 8, span = 80;
  auto fill = [&](HDC dc, int x) {
    FontOnDC selected(dc, Request(u"Arial", -30));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    BeginPath(dc);
    TextOutW(dc, x, top, text.data(), static_cast<int>(text.size()));
    EndPath(dc);
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    FillPath(dc);
    SelectObject(dc, old);
  };
  const RECT frame{0, 0, width * 2540 / 96, height * 2540 / 96};
  const struct {
    const char* how;
    std::function<void(HDC, int)> draw;
  } ways[] = {
      {"on the DC", fill},
      {"played back",
       [&](HDC dc, int x) {
         HENHMETAFILE emf = test::RecordEmf([&](HDC recorder) { fill(recorder, x); }, &frame);
         const RECT all{0, 0, width, height};
         PlayEnhMetaFile(dc, emf, &all);
         DeleteEnhMetaFile(emf);
       }},
  };
  for (const auto& way : ways) {
    Bitmap nearCanvas(width, height);
    way.draw(nearCanvas.dc(), nearX);
    const int ink = nearCanvas.InkAround({0, 0, width, height}).inside;
    EXPECT_GT(ink, 300) << way.how;
    for (int x : {300, 700, 1100}) {
      SCOPED_TRACE(std::string(way.how) + " at x " + std::to_string(x));
      Bitmap farCanvas(width, height);
      way.draw(farCanvas.dc(), x);
      EXPECT_EQ(farCanvas.InkAround({0, 0, width, height}).inside, ink);
      int differing = 0;
      for (int y = 0; y < height; ++y)
        for (int dx = 0; dx < span; ++dx)
          differing += GetPixel(farCanvas.dc(), x + dx, y) != GetPixel(nearCanvas.dc(), nearX + dx, y);
      EXPECT_EQ(differing, 0);
    }
  }
}

// Characters the font's face lacks are drawn from the stand-in that has them,
// character by character: text in Arial shows the pixels the same text gives
// in the stand-in's own family at the same size, drawn on the DC, filled as a
// path, or played back from a metafile onto the DC.
TEST(RasterText, CharactersTheFaceLacksAreDrawnFromTheirStandIn) {
  QF_REQUIRE_ORACLE(testutil::InstalledFaceHas(U'\u6587'), "no installed face has CJK characters");
  const std::u16string text = u"\u6587\u4EF6\u5939";  // 文件夹
  const LOGFONTW arial = Request(u"Arial", -24);
  const FontInstancePtr font = CreateFontInstance(arial);
  const FontInstance& standIn = font->ForCharacter(text[0]);
  ASSERT_TRUE(standIn.IsStandIn());
  const LOGFONTW own = Request(standIn.Face().FamilyName(), -24);
  ASSERT_EQ(&CreateFontInstance(own)->Face(), &standIn.Face());
  const int width = 120, height = 48;  // whole pixels in the metafile's frame
  auto write = [&](HDC dc, const LOGFONTW& lf, bool inPath) {
    FontOnDC selected(dc, lf);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    if (inPath) BeginPath(dc);
    TextOutW(dc, 10, 36, text.data(), static_cast<int>(text.size()));
    if (!inPath) return;
    EndPath(dc);
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    FillPath(dc);
    SelectObject(dc, old);
  };
  const RECT frame{0, 0, width * 2540 / 96, height * 2540 / 96};
  auto playBack = [&](HDC dc, const LOGFONTW& lf, bool inPath) {
    HENHMETAFILE emf = test::RecordEmf([&](HDC recorder) { write(recorder, lf, inPath); }, &frame);
    const RECT all{0, 0, width, height};
    PlayEnhMetaFile(dc, emf, &all);
    DeleteEnhMetaFile(emf);
  };
  const struct {
    const char* how;
    std::function<void(HDC, const LOGFONTW&, bool)> draw;
    bool inPath;
  } ways[] = {
      {"on the DC", write, false},
      {"in a path", write, true},
      {"played back", playBack, false},
      {"played back in a path", playBack, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    Bitmap drawn(width, height), expected(width, height);
    way.draw(drawn.dc(), arial, way.inPath);
    way.draw(expected.dc(), own, way.inPath);
    EXPECT_GT(expected.InkAround({0, 0, width, height}).inside, 100);
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) differing += GetPixel(drawn.dc(), x, y) != GetPixel(expected.dc(), x, y);
    EXPECT_EQ(differing, 0);
  }
  // Measured as drawn: the extent is the stand-in's.
  HDC screen = GetDC(nullptr);
  SIZE inArial{}, inOwn{};
  {
    FontOnDC selected(screen, arial);
    GetTextExtentPoint32W(screen, text.data(), static_cast<int>(text.size()), &inArial);
  }
  {
    FontOnDC selected(screen, own);
    GetTextExtentPoint32W(screen, text.data(), static_cast<int>(text.size()), &inOwn);
  }
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(inArial.cx, inOwn.cx);
}

TEST(RasterText, EscapementDecorationsAndBackground) {
  const LOGFONTW arial = Request(u"Arial", -20);
  struct Case {
    const char* name;
    LONG escapement;
    bool underline, strikeOut, opaque;
  } cases[] = {
      {"turned a quarter counter-clockwise", 900, false, false, false},
      {"underline and strike-out", 0, true, true, false},
      {"opaque background fills the box", 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LOGFONTW lf = arial;
    lf.lfEscapement = c.escapement;
    lf.lfUnderline = c.underline;
    lf.lfStrikeOut = c.strikeOut;
    Bitmap bitmap(160, 160);
    HDC dc = bitmap.dc();
    FontOnDC selected(dc, lf);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, RGB(0, 0, 255));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Hello", 5, &size));
    const POINT at{40, 120};
    ASSERT_TRUE(TextOutW(dc, at.x, at.y, u"Hello", 5));
    // A quarter turn counter-clockwise: the text runs up the page from the
    // reference point, its top to the left.
    RECT box = c.escapement == 900 ? RECT{at.x, at.y - size.cx, at.x + size.cy, at.y}
                                   : RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
    Bitmap::Ink ink = bitmap.InkAround(box);
    EXPECT_EQ(ink.outside, 0);
    EXPECT_GT(ink.inside, size.cx);
    if (c.opaque) {
      EXPECT_EQ(ink.inside, ink.boxPixels);
    }
    if (c.underline) {
      // Both lines run the whole width of the text.
      OUTLINETEXTMETRICW otm;
      ASSERT_TRUE(GetOutlineTextMetricsW(dc, sizeof otm, &otm));
      TEXTMETRICW tm;
      ASSERT_TRUE(GetTextMetricsW(dc, &tm));
      const int baseline = at.y + tm.tmAscent;
      for (int row : {baseline - otm.otmsUnderscorePosition, baseline - otm.otmsStrikeoutPosition}) {
        for (int x = box.left; x < box.right; ++x)
          EXPECT_NE(GetPixel(dc, x, row), RGB(255, 255, 255)) << x << "," << row;
      }
    }
  }
}

// Ink of text drawn in a font: how many pixels, and how far right the ink of
// the upper and the lower half of the cell lies on average.
struct InkShape {
  int pixels = 0;
  double upperX = 0, lowerX = 0;
};

InkShape DrawnInk(const LOGFONTW& lf, std::u16string_view text) {
  Bitmap bitmap(200, 60);
  HDC dc = bitmap.dc();
  FontOnDC selected(dc, lf);
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  TextOutW(dc, 10, 10, text.data(), static_cast<int>(text.size()));
  InkShape shape;
  int upper = 0, lower = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      if (GetPixel(dc, x, y) == RGB(255, 255, 255)) continue;
      ++shape.pixels;
      if (y < 10 + tm.tmAscent / 2)
        shape.upperX += x, ++upper;
      else if (y >= 10 + tm.tmAscent)
        continue;
      else
        shape.lowerX += x, ++lower;
    }
  if (upper) shape.upperX /= upper;
  if (lower) shape.lowerX /= lower;
  return shape;
}

TEST(RasterText, BoldAndItalicTheFaceLacksAreSimulated) {
  // The Symbol stand-in has one upright, regular face.
  const std::u16string text = u"\uF0C1\uF0C2\uF0C4";
  ASSERT_TRUE(CreateFontInstance(Request(u"Symbol", -40, FW_BOLD, true))->SimulatedBold());
  InkShape regular = DrawnInk(Request(u"Symbol", -40), text);
  InkShape bold = DrawnInk(Request(u"Symbol", -40, FW_BOLD), text);
  InkShape italic = DrawnInk(Request(u"Symbol", -40, FW_NORMAL, true), text);
  EXPECT_GT(regular.pixels, 100);
  EXPECT_GT(bold.pixels, regular.pixels * 11 / 10);
  // Slanted: the upper half moves right against the lower half.
  EXPECT_GT((italic.upperX - italic.lowerX) - (regular.upperX - regular.lowerX), 1.5);
}

TEST(RasterText, ExtTextOutOpaqueRectangleAndCallerAdvances) {
  Bitmap bitmap(120, 40);
  HDC dc = bitmap.dc();
  FontOnDC selected(dc, Request(u"Courier New", -16));
  SetBkColor(dc, RGB(0, 0, 255));
  SetBkMode(dc, TRANSPARENT);
  RECT opaque{5, 5, 15, 10};
  ASSERT_TRUE(ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &opaque, u"", 0, nullptr));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 14, 9), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 15, 9), RGB(255, 255, 255));
  // Wide caller advances spread the glyphs: the ink reaches past the font's own extent.
  SIZE own;
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"II", 2, &own));
  const INT dx[] = {60, 0};
  ASSERT_TRUE(ExtTextOutW(dc, 20, 15, 0, nullptr, u"II", 2, dx));
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  Bitmap::Ink near = bitmap.InkAround({20, 15, 20 + own.cx, 15 + tm.tmHeight});
  Bitmap::Ink far = bitmap.InkAround({80, 15, 80 + own.cx / 2, 15 + tm.tmHeight});
  EXPECT_GT(near.inside, 0);
  EXPECT_GT(far.inside, 0);
}

TEST(MetafileText, RecordedTextWithoutDxCarriesTheServicesAdvances) {
  const LOGFONTW lf = Request(u"Times New Roman", -21);
  const std::u16string text = u"Wave \u00E9\U0001D400";
  HENHMETAFILE emf = test::RecordEmf([&](HDC dc) {
    HFONT font = CreateFontIndirectW(lf);
    SelectObject(dc, font);
    SetTextAlign(dc, TA_BASELINE);
    ExtTextOutW(dc, 10, 50, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
    // A byte string is read in the font's code page: Greek here.
    LOGFONTW greek = lf;
    greek.lfCharSet = GREEK_CHARSET;
    HFONT greekFont = CreateFontIndirectW(greek);
    SelectObject(dc, greekFont);
    ExtTextOutA(dc, 10, 80, 0, nullptr, "\xC1\xE2", 2, nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteObject(greekFont);
  });
  std::vector<test::Record> texts;
  for (const test::Record& r : test::Records(emf))
    if (r.type == EMR_EXTTEXTOUTW) texts.push_back(r);
  ASSERT_EQ(texts.size(), 2u);

  FontInstancePtr expected = CreateFontInstance(lf);
  auto t = texts[0].As<EMREXTTEXTOUTW>();
  ASSERT_EQ(t.emrtext.nChars, text.size());
  std::vector<INT> dx(text.size());
  std::memcpy(dx.data(), texts[0].bytes.data() + t.emrtext.offDx, dx.size() * 4);
  std::vector<INT> advances;
  for (char32_t c : std::u32string(U"Wave \u00E9\U0001D400")) advances.push_back(expected->CharWidth(c));
  advances.push_back(0);  // the second unit of the surrogate pair
  EXPECT_EQ(dx, advances);
  // The bounds are the cell of the text: from the ascent above the baseline to the descent below.
  const TEXTMETRICW& tm = expected->TextMetrics();
  EXPECT_EQ(t.rclBounds.top, 50 - tm.tmAscent);
  EXPECT_EQ(t.rclBounds.left, 10);
  EXPECT_EQ(t.rclBounds.right, 10 + expected->TextExtent(text).cx - 1);

  auto g = texts[1].As<EMREXTTEXTOUTW>();
  ASSERT_EQ(g.emrtext.nChars, 2u);
  std::u16string recorded(2, u'\0');
  std::memcpy(recorded.data(), texts[1].bytes.data() + g.emrtext.offString, 4);
  EXPECT_EQ(recorded, u"\u0391\u03B2");
  DeleteEnhMetaFile(emf);
}

}  // namespace
}  // namespace qf
