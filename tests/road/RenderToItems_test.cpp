// The renderer and the export engine together: a page the renderer records
// is read back by the engine's metafile processor, and every fill and stroke
// the recording holds becomes a document item at the same place. This is the
// metafile contract checked from both of its sides at once, on hand-made
// pages and on the files of real producers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "export/kqMetafileProcessor.h"
#include "tests/support/LineGaps.h"
#include "tests/support/MetafileSupport.h"
#include "tests/support/RenderSupport.h"

namespace {

using rendertest::Document;
using rendertest::DrawOp;

using Figure = std::vector<TkqFloatPoint>;

// Every run of points the page's items hold, in engine pixels.
std::vector<Figure> ItemFigures(const TkqItemList& items) {
  std::vector<Figure> figures;
  auto addShape = [&](const TkqShapeItem& shape) { figures.push_back(shape.Points); };
  for (const TkqDocumentItem* item : items) {
    if (const auto* shape = dynamic_cast<const TkqShapeItem*>(item)) {
      addShape(*shape);
    } else if (const auto* poly = dynamic_cast<const TkqPolyShapeItem*>(item)) {
      for (const auto& part : poly->Shapes) addShape(*part);
    } else if (const auto* polygons = dynamic_cast<const TkqPolyPolygonItem*>(item)) {
      // Counts: the total first, then each polygon's.
      std::size_t at = 0;
      for (std::size_t i = 1; i < polygons->Counts.size(); ++i) {
        const auto count = static_cast<std::size_t>(std::max(polygons->Counts[i], 0));
        if (at + count > polygons->Points.size()) break;
        figures.emplace_back(polygons->Points.begin() + static_cast<std::ptrdiff_t>(at),
                             polygons->Points.begin() + static_cast<std::ptrdiff_t>(at + count));
        at += count;
      }
    } else if (const auto* draw = dynamic_cast<const TkqPolyDrawItem*>(item)) {
      figures.push_back(draw->Points);
    }
  }
  return figures;
}

// Whether some item holds the figure's points, each within a pixel. A
// rectangle item keeps only two corners: those match a four-point figure
// whose corners they are.
bool Found(const std::vector<qf::POINT>& figure, const std::vector<Figure>& items) {
  auto near = [](const qf::POINT& p, const TkqFloatPoint& q) {
    return std::fabs(p.x - q.X) <= 1.0 && std::fabs(p.y - q.Y) <= 1.0;
  };
  for (const Figure& points : items) {
    if (points.size() == figure.size()) {
      bool same = true;
      for (std::size_t i = 0; i < points.size() && same; ++i) same = near(figure[i], points[i]);
      if (same) return true;
    }
    if (points.size() == 2 && figure.size() >= 4) {
      bool first = false, second = false;
      for (const qf::POINT& p : figure) {
        first = first || near(p, points[0]);
        second = second || near(p, points[1]);
      }
      if (first && second) return true;
    }
  }
  return false;
}

struct Outcome {
  int figures = 0, found = 0, items = 0;
  std::vector<std::string> missing;
};

Outcome Compare(Document& d, int pageNo) {
  Outcome outcome;
  std::unique_ptr<qf::TMetafile> metafile = d.Render(pageNo);
  const rendertest::Scene scene = rendertest::SceneOf(metafile->Handle());

  mftest::ProcessorEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  TkqMetafileProcessor processor(engine);
  processor.Process(*metafile, 0, 0);
  const std::vector<Figure> items = ItemFigures(*engine.CurrentItems());
  outcome.items = static_cast<int>(items.size());
  for (const DrawOp& op : scene.ops) {
    for (const auto& figure : op.figures) {
      ++outcome.figures;
      if (Found(figure, items)) {
        ++outcome.found;
      } else if (outcome.missing.size() < 5) {
        std::string text = (op.kind == DrawOp::Fill ? "fill" : "stroke") + std::string(" of ") +
                           std::to_string(figure.size()) + " points from (" + std::to_string(figure[0].x) + ", " +
                           std::to_string(figure[0].y) + ")";
        outcome.missing.push_back(text);
      }
    }
  }
  engine.EndDoc();
  return outcome;
}

TEST(RenderToItemsTest, HandMadePagesBecomeItemsWhereTheyWereDrawn) {
  const struct {
    const char* name;
    const char* content;
  } pages[] = {
      {"rectangles", "1 0 0 rg 10 10 80 40 re f 0 0 1 RG 2 w 20 100 60 60 re S"},
      {"curves and fill rules", "0 0 m 100 0 l 50 80 l h 120 20 m 190 20 190 90 120 90 c f* 0 g 5 150 m 195 190 l S"},
      {"transformed and dashed", "q 0.7 0.7 -0.7 0.7 100 20 cm 0 0 60 30 re f Q [6 3] 0 d 10 180 m 190 180 l S"},
      {"clipped", "q 20 20 100 100 re W n 0 0 1 rg 0 0 200 200 re f Q 1 0 0 rg 150 150 30 30 re f"},
  };
  for (const auto& page : pages) {
    Document d;
    ASSERT_TRUE(d.Load(rendertest::MakePdf(rendertest::Page(page.content)))) << page.name;
    const Outcome outcome = Compare(d, 1);
    EXPECT_GT(outcome.figures, 0) << page.name;
    EXPECT_EQ(outcome.found, outcome.figures) << page.name;
    for (const std::string& text : outcome.missing) ADD_FAILURE() << page.name << ": no item for the " << text;
  }
}

TEST(RenderToItemsTest, ProducersPagesBecomeItemsWhereTheyWereDrawn) {
  for (const char* file : {"ghostscript.pdf", "pdftex.pdf", "reportlab.pdf", "libreoffice.pdf", "cairo.pdf"}) {
    Document d;
    ASSERT_TRUE(d.LoadFile(std::string(QF_FIXTURES_DIR) + "/pdf/" + file)) << file;
    Outcome total;
    for (int page = 1; page <= d.doc->PageCount(); ++page) {
      const Outcome outcome = Compare(d, page);
      total.figures += outcome.figures, total.found += outcome.found, total.items += outcome.items;
      for (const std::string& text : outcome.missing)
        ADD_FAILURE() << file << " page " << page << ": no item for the " << text;
    }
    EXPECT_EQ(total.found, total.figures) << file;
    std::printf("[ items    ] %s: %d of %d recorded figures found among %d item figures\n", file, total.found,
                total.figures, total.items);
  }
}

// An engine that keeps the pictures its shapes become, with their places.
class PictureEngine : public mftest::ProcessorEngine {
 public:
  using TkqCustomDocumentEngine::RenderItems;
  std::vector<std::unique_ptr<qf::TBitmap>> Pictures;

 protected:
  void RenderGraphic(qf::TGraphic& graphic, double, double) override {
    if (auto* bitmap = dynamic_cast<qf::TBitmap*>(&graphic)) {
      Pictures.push_back(std::make_unique<qf::TBitmap>());
      Pictures.back()->Assign(bitmap);
    }
  }
};

// A stroke's dashes stay dashes when the page's shapes become pictures: the
// dashes of a wide line and the dots of a thin one, both with flat ends,
// keep the gaps between them (a pen's round ends would close them).
TEST(RenderToItemsTest, DashedStrokesKeepTheirGapsInPictures) {
  const struct {
    const char* name;
    const char* content;
    int gaps;  // at least
  } pages[] = {
      // 180 points of 12-point dashes and of dots 2.5 points apart.
      {"dashed 4-point line", "[8 4] 0 d 4 w 10 100 m 190 100 l S", 12},
      {"dotted thin line", "[1 1.5] 0 d 1.5 w 10 100 m 190 100 l S", 50},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    Document d;
    ASSERT_TRUE(d.Load(rendertest::MakePdf(rendertest::Page(page.content))));
    std::unique_ptr<qf::TMetafile> metafile = d.Render(1);
    PictureEngine engine;
    engine.SetMeasurementUnit(TkqUnitType::muPixels);
    engine.BeginDoc();
    TkqMetafileProcessor processor(engine);
    processor.Process(*metafile, 0, 0);
    engine.RenderItems(*engine.CurrentItems());
    ASSERT_EQ(engine.Pictures.size(), 1u);
    EXPECT_GE(qf::testutil::GapsAlongTheLine(*engine.Pictures[0]), page.gaps);
    engine.EndDoc();
  }
}

}  // namespace
