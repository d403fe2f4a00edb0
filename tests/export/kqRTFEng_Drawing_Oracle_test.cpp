// What LibreOffice draws of the writer's positioned lines, pictures and
// drawing objects, looked at in poppler's picture of its PDF: a line's frame
// lets what lies beneath show round its letters, a drawing object that ends
// a page stays on that page, a polygon keeps all its points, and a
// picture's frame shows the border asked for. Skipped where LibreOffice or poppler's tools are not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/kqConsts.h"
#include "tests/export/RtfTestEngine.h"
#include "tests/support/LibreOffice.h"
#include "tests/support/Oracles.h"
#include "tests/support/Raster.h"
#include "tests/support/TempFolder.h"

namespace {

using qf::testutil::Raster;
using rtftest::TestRTFEngine;

// Pages drawn at the engine's resolution: a raster pixel is an engine pixel.
constexpr int kDpi = 96;

// A line of the page's text at (x, y), its top left, with the advances its
// font gives it, as the page's text reaches the writer.
void AddLine(TestRTFEngine& engine, double x, double y, const std::u16string& text, const char* face, int size) {
  auto item = std::make_unique<TkqTextItem>();
  item->X = x;
  item->Y = y;
  item->Flags[kqTextFromMetafile] = 1;
  item->Font.SetName(face);
  item->Font.SetSize(size);
  item->Lines.Add(text);
  for (double points : kqMeasureCharPoints(item->Font, text)) item->Dx.push_back(points * kDpi / 72);
  engine.CurrentItems()->Add(std::move(item));
}

// How many pixels of a box are near white, and how many dark (ink).
struct Tally {
  long white = 0, dark = 0, all = 0;
};

Tally Count(const Raster& page, int left, int top, int right, int bottom) {
  Tally tally;
  for (int y = top; y < bottom && y < page.height; ++y) {
    for (int x = left; x < right && x < page.width; ++x) {
      const std::uint32_t c = page.At(x, y);
      ++tally.all;
      tally.white += page.White(x, y);
      tally.dark += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 96;
    }
  }
  return tally;
}

class DrawingInLibreOffice : public ::testing::Test {
 protected:
  void SetUp() override { QF_REQUIRE_COMMANDS("soffice", "pdftoppm"); }

  // A document on A4 without margins, so that drawing places are page
  // places.
  static void StartDocument(TestRTFEngine& engine, const std::string& file) {
    engine.SetFileName(file);
    engine.Page().SetPaperSize(TkqPaperSize::A4);
    engine.Page().SetLeftMargin(0);
    engine.Page().SetTopMargin(0);
    engine.BeginDoc();
  }

  qf::testutil::TempFolder folder_{"qf-rtf-drawing"};
};

// A line of text over a filled rectangle and over a picture, a text box
// without line or fill over the rectangle, and two lines set closer than
// their font is high, whose frames overlap: no frame paints over what lies
// beneath it. Round the letters over the rectangle and the picture nothing
// turns white, and the close lines keep the ink they have when set apart
// (the descenders of the first, the tops of the second).
TEST_F(DrawingInLibreOffice, TextFramesLetWhatLiesBeneathShow) {
  const std::string rtf = folder_.File("layers.rtf");
  {
    TestRTFEngine engine;
    StartDocument(engine, rtf);
    engine.Pen().SetStyle(qf::psClear);
    engine.Brush().SetColor(qf::clRed);
    engine.Rectangle(true, 60, 60, 460, 140);
    // The picture fills its frame, which has no background of its own.
    engine.ImageSettings().Stretch = true;
    engine.Brush().SetStyle(qf::bsClear);
    qf::TBitmap picture;
    picture.SetSize(40, 20);
    picture.Canvas().Brush().SetColor(qf::clBlue);
    picture.Canvas().FillRect(qf::Rect(0, 0, 40, 20));
    engine.StretchDraw({60, 180, 460, 260}, picture);
    AddLine(engine, 80, 85, u"Words over a red rectangle", "Liberation Sans", 14);
    AddLine(engine, 80, 205, u"Words over a blue picture", "Liberation Sans", 14);
    // Text that needs Unicode makes the box a shape.
    engine.Font().SetName("Liberation Sans");
    engine.Font().SetSize(10);
    engine.TextBox({330, 80, 450, 120}, u"\u0416 box", haLeft, vaTop);
    const std::u16string first = u"jumping quickly, gypsy ships pay", second = u"xxx uuu www nnn mmm vvv";
    AddLine(engine, 60, 320, first, "Liberation Serif", 16);
    AddLine(engine, 60, 336, second, "Liberation Serif", 16);
    AddLine(engine, 60, 420, first, "Liberation Serif", 16);
    AddLine(engine, 60, 480, second, "Liberation Serif", 16);
    engine.EndDoc();
  }
  const std::string pdf = qf::testutil::LibreOfficePdfs(folder_, {rtf})[0];
  const Raster page = qf::testutil::RasterisedPage(pdf, 1, kDpi, folder_.File("layers"));
  ASSERT_GT(page.width, 0) << "LibreOffice did not convert the document";

  // The band of each line's frame inside the rectangle and the picture, and
  // the text box.
  const struct {
    int left, top, right, bottom;
  } bands[] = {{80, 85, 300, 107}, {80, 205, 300, 227}, {325, 75, 455, 125}};
  for (const auto& b : bands) {
    SCOPED_TRACE(b.top);
    const Tally band = Count(page, b.left, b.top, b.right, b.bottom);
    EXPECT_GT(band.dark, 0) << "the words are missing";
    EXPECT_LE(band.white, band.all / 200) << band.white << " of " << band.all << " pixels are white";
  }
  const Tally close = Count(page, 40, 310, 560, 370), apart = Count(page, 40, 410, 560, 520);
  EXPECT_GT(apart.dark, 500);
  EXPECT_GE(close.dark, apart.dark * 97 / 100)
      << "set close the lines keep " << close.dark << " of " << apart.dark << " ink pixels";
}

// Each kind of drawing object, drawn after a paragraph as the last thing on
// its page, stands on that page in both modes; none reaches the next.
TEST_F(DrawingInLibreOffice, DrawingObjectsThatEndAPageStayOnIt) {
  struct Shape {
    const char* kind;
    double left, top, right, bottom;
  };
  const Shape shapes[] = {{"line", 60, 300, 500, 300},
                          {"polyline", 60, 360, 500, 360},
                          {"rectangle", 60, 420, 300, 480},
                          {"rounded rectangle", 60, 520, 300, 580},
                          {"ellipse", 60, 620, 300, 700}};
  const std::vector<std::string> rtfs = {folder_.File("objects-positioned.rtf"), folder_.File("objects-flowing.rtf")};
  for (const TkqRTFEncodingType mode : {etPositionalAccuracy, etEaseOfEditing}) {
    TestRTFEngine engine(mode);
    StartDocument(engine, rtfs[mode == etPositionalAccuracy ? 0 : 1]);
    engine.BeginParagraph();
    engine.ParagraphTextOut(u"A paragraph that flows, then the drawing.");
    engine.EndParagraph();
    engine.Pen().SetColor(qf::clRed);
    engine.Pen().SetWidth(4);
    engine.Brush().SetColor(qf::clRed);
    for (const Shape& s : shapes) {
      const std::string kind = s.kind;
      if (kind == "line") {
        engine.Line(s.left, s.top, s.right, s.bottom);
      } else if (kind == "polyline") {
        const TkqFloatPoint points[] = {{s.left, s.top}, {s.right, s.bottom}};
        engine.Polyline(points);
      } else if (kind == "rectangle") {
        engine.Rectangle(true, s.left, s.top, s.right, s.bottom);
      } else if (kind == "rounded rectangle") {
        engine.RoundRect(true, s.left, s.top, s.right, s.bottom, 10, 10);
      } else {
        engine.Ellipse(true, s.left, s.top, s.right, s.bottom);
      }
    }
    engine.NewPage();
    engine.BeginParagraph();
    engine.ParagraphTextOut(u"The next page.");
    engine.EndParagraph();
    engine.EndDoc();
  }
  const std::vector<std::string> pdfs = qf::testutil::LibreOfficePdfs(folder_, rtfs);
  auto red = [](const Raster& page, int x, int y) {
    const std::uint32_t c = page.At(x, y);
    return (c >> 16) > 160 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96;
  };
  for (std::size_t i = 0; i < rtfs.size(); ++i) {
    SCOPED_TRACE(rtfs[i]);
    const Raster first = qf::testutil::RasterisedPage(pdfs[i], 1, kDpi, folder_.File("first" + std::to_string(i)));
    const Raster second = qf::testutil::RasterisedPage(pdfs[i], 2, kDpi, folder_.File("second" + std::to_string(i)));
    ASSERT_GT(first.width, 0) << "LibreOffice did not convert the document";
    ASSERT_GT(second.width, 0) << "the document lost its second page";
    for (const Shape& s : shapes) {
      SCOPED_TRACE(s.kind);
      // The middle of the shape: on a line, a point of it.
      const int x = static_cast<int>((s.left + s.right) / 2), y = static_cast<int>((s.top + s.bottom) / 2);
      EXPECT_TRUE(red(first, x, y)) << "missing from its page";
      EXPECT_FALSE(red(second, x, y)) << "on the next page";
    }
  }
}

// Polygons and polylines keep every point: a filled square drawn as a
// four-point polygon is filled to its corners, and an open polyline turning
// twice draws its last leg.
TEST_F(DrawingInLibreOffice, PolygonsKeepEveryPoint) {
  const std::string rtf = folder_.File("polygons.rtf");
  {
    TestRTFEngine engine;
    StartDocument(engine, rtf);
    engine.Pen().SetColor(qf::clRed);
    engine.Pen().SetWidth(4);
    engine.Brush().SetColor(qf::clRed);
    const TkqFloatPoint square[] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    engine.Polygon(true, square);
    const TkqFloatPoint steps[] = {{400, 100}, {600, 100}, {600, 300}, {400, 300}};
    engine.Polyline(steps);
    engine.EndDoc();
  }
  const std::string pdf = qf::testutil::LibreOfficePdfs(folder_, {rtf})[0];
  const Raster page = qf::testutil::RasterisedPage(pdf, 1, kDpi, folder_.File("polygons"));
  ASSERT_GT(page.width, 0) << "LibreOffice did not convert the document";
  auto red = [&](int x, int y) {
    const std::uint32_t c = page.At(x, y);
    return (c >> 16) > 160 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96;
  };
  const struct {
    const char* where;
    int x, y;
  } points[] = {{"square's middle", 200, 200},
                {"square's lower right", 290, 290},
                {"polyline's second leg", 600, 200},
                {"polyline's last leg", 500, 300}};
  for (const auto& p : points) {
    EXPECT_TRUE(red(p.x, p.y)) << p.where;
  }
}

// A picture's frame shows the border its pen and frame ask for: the sides
// the frame draws in the pen's colour, none of the others, and no border at
// all with a clear pen.
TEST_F(DrawingInLibreOffice, PictureFramesShowTheBordersAsked) {
  const std::string rtf = folder_.File("borders.rtf");
  {
    TestRTFEngine engine;
    StartDocument(engine, rtf);
    engine.ImageSettings().Stretch = true;
    qf::TBitmap picture;
    picture.SetSize(40, 20);
    picture.Canvas().Brush().SetColor(qf::clBlue);
    picture.Canvas().FillRect(qf::Rect(0, 0, 40, 20));
    engine.Pen().SetColor(qf::clLime);
    engine.Pen().SetWidth(3);
    engine.Frame().DrawRight = false;
    engine.Frame().DrawBottom = false;
    engine.StretchDraw({100, 100, 300, 200}, picture);
    engine.Pen().SetStyle(qf::psClear);
    engine.StretchDraw({400, 100, 600, 200}, picture);
    engine.EndDoc();
  }
  const std::string pdf = qf::testutil::LibreOfficePdfs(folder_, {rtf})[0];
  const Raster page = qf::testutil::RasterisedPage(pdf, 1, kDpi, folder_.File("borders"));
  ASSERT_GT(page.width, 0) << "LibreOffice did not convert the document";
  auto green = [&](int left, int top, int right, int bottom) {
    long count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const std::uint32_t c = page.At(x, y);
        count += (c >> 16) < 96 && ((c >> 8) & 0xFF) > 160 && (c & 0xFF) < 96;
      }
    }
    return count;
  };
  // A strip along each side of each picture, from a little inside it to a
  // little outside, short of the corners.
  const struct {
    const char* side;
    int left, top, right, bottom;
    bool bordered;
  } strips[] = {
      {"top", 120, 94, 280, 106, true},        {"left", 94, 120, 106, 180, true},
      {"right", 294, 120, 306, 180, false},    {"bottom", 120, 194, 280, 206, false},
      {"clear pen", 394, 94, 606, 206, false},
  };
  for (const auto& s : strips) {
    SCOPED_TRACE(s.side);
    const long count = green(s.left, s.top, s.right, s.bottom);
    if (s.bordered) {
      // The strip's length, at least one pixel deep.
      EXPECT_GE(count, std::max(s.right - s.left, s.bottom - s.top));
    } else {
      EXPECT_EQ(count, 0);
    }
  }
}

}  // namespace
