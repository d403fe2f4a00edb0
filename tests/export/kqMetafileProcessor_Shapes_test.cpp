// The metafile processor's graphics side: shapes, poly shapes, paths,
// clipping, fills without a bitmap and images.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/MetafileSupport.h"

namespace {

using mftest::DibBytes;
using mftest::EmfWriter;
using mftest::MetafileTest;
using mftest::Put;

using Draw = std::function<void(EmfWriter&)>;
using Points = std::vector<TkqFloatPoint>;

// A poly record (POLYGON, POLYLINE16, ...) with the points.
void Poly(EmfWriter& emf, qf::DWORD type, const std::vector<qf::POINT>& points) {
  // The five 16-bit poly record types are numbered consecutively in EMF, from EMR_POLYBEZIER16 to
  // EMR_POLYLINETO16, so a range test picks them out. Those records carry POINTS of two 16-bit
  // values in place of 32-bit POINTs.
  const bool small = type >= qf::EMR_POLYBEZIER16 && type <= qf::EMR_POLYLINETO16;
  std::vector<std::uint8_t> body;
  // A fixed bounds rectangle; the tests read only the points.
  Put(body, qf::RECTL{0, 0, 100, 100});
  Put(body, static_cast<qf::DWORD>(points.size()));
  for (const qf::POINT& p : points) {
    if (small) {
      // The casts truncate to 16 bits, so the tests keep coordinates small; negative ones are
      // included.
      Put(body, qf::POINTS{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)});
    } else {
      Put(body, p);
    }
  }
  emf.Body(type, body);
}

// A poly-poly record with the polygons.
void PolyPoly(EmfWriter& emf, qf::DWORD type, const std::vector<std::vector<qf::POINT>>& polys) {
  // Only these two poly-poly types are 16-bit, so they are named one by one rather than taken as a
  // range.
  const bool small = type == qf::EMR_POLYPOLYLINE16 || type == qf::EMR_POLYPOLYGON16;
  std::vector<std::uint8_t> body;
  Put(body, qf::RECTL{0, 0, 100, 100});
  // The EMF layout is the number of polygons, the total number of points, each polygon's count,
  // then all points in order. For polygons of 2 and 3 points that is 2, 5, 2, 3 followed by five
  // points.
  Put(body, static_cast<qf::DWORD>(polys.size()));
  qf::DWORD total = 0;
  for (const auto& poly : polys) total += static_cast<qf::DWORD>(poly.size());
  Put(body, total);
  for (const auto& poly : polys) Put(body, static_cast<qf::DWORD>(poly.size()));
  for (const auto& poly : polys) {
    for (const qf::POINT& p : poly) {
      if (small) {
        Put(body, qf::POINTS{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)});
      } else {
        Put(body, p);
      }
    }
  }
  emf.Body(type, body);
}

// A region of rectangles, as EMR_EXTSELECTCLIPRGN and EMR_FILLRGN carry it.
std::vector<std::uint8_t> Region(const std::vector<qf::RECTL>& rects) {
  std::vector<std::uint8_t> data;
  // A 32-byte header of type 1 (rectangles), the rectangle count and a region size of 0, followed
  // by the rectangles. The header's bounds are fixed at (0, 0)–(100, 100), whatever the rectangles
  // are.
  Put(data, qf::RGNDATAHEADER{32, 1, static_cast<qf::DWORD>(rects.size()), 0, {0, 0, 100, 100}});
  for (const qf::RECTL& r : rects) Put(data, r);
  return data;
}

// The EMR_EXTSELECTCLIPRGN body is the region data's byte size, the combine mode, then the data.
void ClipRegion(EmfWriter& emf, const std::vector<qf::RECTL>& rects, qf::DWORD mode = qf::RGN_COPY) {
  std::vector<std::uint8_t> region = Region(rects);
  std::vector<std::uint8_t> body;
  Put(body, static_cast<qf::DWORD>(region.size()));
  Put(body, mode);
  body.insert(body.end(), region.begin(), region.end());
  emf.Body(qf::EMR_EXTSELECTCLIPRGN, body);
}

// The EMR_FILLRGN body is the bounds, the region data's byte size and the brush's handle, then the
// data; the region's one rectangle is the bounds.
void FillRegion(EmfWriter& emf, qf::RECTL bounds, qf::DWORD brush) {
  std::vector<std::uint8_t> region = Region({bounds});
  std::vector<std::uint8_t> body;
  Put(body, bounds);
  Put(body, static_cast<qf::DWORD>(region.size()));
  Put(body, brush);
  body.insert(body.end(), region.begin(), region.end());
  emf.Body(qf::EMR_FILLRGN, body);
}

// Window 200 to viewport 100: half size.
void Half(EmfWriter& emf) {
  // MM_ANISOTROPIC lets the window and viewport extents differ; 200 logical units to 100 device
  // units halves every coordinate, with both origins at 0.
  emf.Words(qf::EMR_SETMAPMODE, {qf::MM_ANISOTROPIC});
  emf.Words(qf::EMR_SETWINDOWEXTEX, {200, 200});
  emf.Words(qf::EMR_SETVIEWPORTEXTEX, {100, 100});
}

// Uses MetafileTest unchanged; tests that loop over cases reset it with TearDown and SetUp before
// each one.
class MetafileShapes : public MetafileTest {};

TEST_F(MetafileShapes, ShapeRecords) {
  // Each case gives one drawing and the item it must produce: its Kind and its points after the
  // half-size mapping and the (10, 20) offset.
  struct Case {
    const char* name;
    Draw draw;
    std::uint8_t kind;
    Points points;
  };
  // Drawn at half size and placed at (10, 20).
  auto at = [](double x, double y) { return TkqFloatPoint{x / 2 + 10, y / 2 + 20}; };
  const std::vector<qf::POINT> four = {{2, 4}, {6, 8}, {10, 12}, {-14, 16}};
  const Points fourAt = {at(2, 4), at(6, 8), at(10, 12), at(-14, 16)};
  // The "to" records start at the current position, which the processor puts before the record's
  // own points; MoveTo (40, 60) lands at (30, 50).
  auto from = [&](Points rest) {
    rest.insert(rest.begin(), at(40, 60));
    return rest;
  };
  // Sets the current position for the "to" cases; MoveTo itself gives no item.
  auto moveTo = [](EmfWriter& e) { e.Words(qf::EMR_MOVETOEX, {40, 60}); };
  const Case cases[] = {
      {"poly-Bezier", [&](EmfWriter& e) { Poly(e, qf::EMR_POLYBEZIER, four); }, kqShapePolyBezier, fourAt},
      {"polygon", [&](EmfWriter& e) { Poly(e, qf::EMR_POLYGON, four); }, kqShapePolygon, fourAt},
      {"polyline has 32-bit points", [&](EmfWriter& e) { Poly(e, qf::EMR_POLYLINE, four); }, kqShapePolyline, fourAt},
      {"poly-Bezier from the current position",
       [&](EmfWriter& e) {
         moveTo(e);
         Poly(e, qf::EMR_POLYBEZIERTO, {{2, 4}, {6, 8}, {10, 12}});
       },
       kqShapePolyBezier, from({at(2, 4), at(6, 8), at(10, 12)})},
      {"polyline from the current position",
       [&](EmfWriter& e) {
         moveTo(e);
         Poly(e, qf::EMR_POLYLINETO, {{2, 4}});
       },
       kqShapePolyline, from({at(2, 4)})},
      {"16-bit poly-Bezier", [&](EmfWriter& e) { Poly(e, qf::EMR_POLYBEZIER16, four); }, kqShapePolyBezier, fourAt},
      {"16-bit polygon", [&](EmfWriter& e) { Poly(e, qf::EMR_POLYGON16, four); }, kqShapePolygon, fourAt},
      {"16-bit polyline", [&](EmfWriter& e) { Poly(e, qf::EMR_POLYLINE16, four); }, kqShapePolyline, fourAt},
      {"16-bit poly-Bezier from the current position",
       [&](EmfWriter& e) {
         moveTo(e);
         Poly(e, qf::EMR_POLYBEZIERTO16, {{2, 4}, {6, 8}, {10, 12}});
       },
       kqShapePolyBezier, from({at(2, 4), at(6, 8), at(10, 12)})},
      {"16-bit polyline from the current position",
       [&](EmfWriter& e) {
         moveTo(e);
         Poly(e, qf::EMR_POLYLINETO16, {{2, 4}, {-6, 8}});
       },
       kqShapePolyline, from({at(2, 4), at(-6, 8)})},
      {"line from the current position",
       [&](EmfWriter& e) {
         moveTo(e);
         e.Words(qf::EMR_LINETO, {2, 4});
       },
       kqShapeLine, from({at(2, 4)})},
      {"ellipse",
       [](EmfWriter& e) {
         e.Words(qf::EMR_ELLIPSE, {2, 4, 6, 8});
       },
       kqShapeEllipse,
       {at(2, 4), at(6, 8)}},
      {"rectangle",
       [](EmfWriter& e) {
         e.Words(qf::EMR_RECTANGLE, {2, 4, 6, 8});
       },
       kqShapeRectangle,
       {at(2, 4), at(6, 8)}},
      {"rounded rectangle: the corner scaled, not placed",
       [](EmfWriter& e) {
         // The last two values are the corner's width and height, 8 and 6. They are halved to (4,
         // 3) but not offset, because they give a size and not a place.
         e.Words(qf::EMR_ROUNDRECT, {2, 4, 6, 8, 8, 6});
       },
       kqShapeRoundRect,
       {at(2, 4), at(6, 8), {4, 3}}},
      {"arc",
       [](EmfWriter& e) {
         // The bounding box, then the start and end points; all four pairs are mapped and placed.
         e.Words(qf::EMR_ARC, {2, 4, 6, 8, 1, 2, 3, 4});
       },
       kqShapeArc,
       {at(2, 4), at(6, 8), at(1, 2), at(3, 4)}},
      {"chord",
       [](EmfWriter& e) {
         e.Words(qf::EMR_CHORD, {2, 4, 6, 8, 1, 2, 3, 4});
       },
       kqShapeChord,
       {at(2, 4), at(6, 8), at(1, 2), at(3, 4)}},
      {"pie",
       [](EmfWriter& e) {
         e.Words(qf::EMR_PIE, {2, 4, 6, 8, 1, 2, 3, 4});
       },
       kqShapePie,
       {at(2, 4), at(6, 8), at(1, 2), at(3, 4)}},
      {"filled region: its bounds as they are, placed",
       [](EmfWriter& e) {
         // The bounds skip the half-size mapping but get the offset, so (2, 4)–(6, 8) becomes (12,
         // 24)–(16, 28). The stock-brush handle isn't taken, so the selected green brush fills the
         // region.
         FillRegion(e, {2, 4, 6, 8}, 0x80000000u | qf::BLACK_BRUSH);
       },
       kqShapeRectangle,
       {{12, 24}, {16, 28}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    Half(emf);
    // The LOGPEN fields are handle 1, dashed style, width (1, 0) and colour; the brush record
    // gives handle 2, solid style, colour and hatch.
    emf.Words(qf::EMR_CREATEPEN, {1, qf::PS_DASH, 1, 0, 0x0000FF});
    emf.Words(qf::EMR_CREATEBRUSHINDIRECT, {2, qf::BS_SOLID, 0x00FF00, 0});
    // Both objects are selected before every drawing, so every case expects the same dashed pen
    // and green brush.
    emf.Words(qf::EMR_SELECTOBJECT, {1});
    emf.Words(qf::EMR_SELECTOBJECT, {2});
    c.draw(emf);
    Process(emf, 10, 20);
    TkqShapeItem* shape = Only<TkqShapeItem>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Kind, c.kind);
    // A fatal check, so the loop below never indexes past the item's points.
    ASSERT_EQ(shape->PointCount(), static_cast<int>(c.points.size()));
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_DOUBLE_EQ(shape->Points[i].X, c.points[i].X) << i;
      EXPECT_DOUBLE_EQ(shape->Points[i].Y, c.points[i].Y) << i;
    }
    EXPECT_EQ(shape->Pen.Color(), 0x0000FF);
    EXPECT_EQ(shape->Pen.Style(), qf::psDash);
    ASSERT_NE(shape->Brush, nullptr);
    EXPECT_EQ(shape->Brush->Color(), 0x00FF00);
  }
}

// After each record, the current position is the last point that record drew to: the first line
// starts at (10, 10), the Bézier at (20, 30), and the final line at (40, 50), the Bézier's end.
TEST_F(MetafileShapes, TheCurrentPositionFollowsTheDrawing) {
  EmfWriter emf;
  emf.Words(qf::EMR_MOVETOEX, {10, 10});
  emf.Words(qf::EMR_LINETO, {20, 30});
  Poly(emf, qf::EMR_POLYBEZIERTO16, {{1, 1}, {2, 2}, {40, 50}});
  emf.Words(qf::EMR_LINETO, {0, 0});
  Process(emf);
  std::vector<TkqShapeItem*> shapes = All<TkqShapeItem>();
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_DOUBLE_EQ(shapes[0]->Points[0].X, 10);
  EXPECT_DOUBLE_EQ(shapes[1]->Points[0].X, 20);
  EXPECT_DOUBLE_EQ(shapes[1]->Points[0].Y, 30);
  EXPECT_DOUBLE_EQ(shapes[2]->Points[0].X, 40);
  EXPECT_DOUBLE_EQ(shapes[2]->Points[0].Y, 50);
}

TEST_F(MetafileShapes, WithoutShapesOnlyCurvesAndPolyShapesRemain) {
  // Shapes are left out of the items to render; only text and images stay wanted.
  engine_.ItemsToRender = TkqItemsToRender{irText, irImage};
  EmfWriter emf;
  const std::vector<qf::POINT> two = {{1, 1}, {5, 5}};
  emf.Words(qf::EMR_MOVETOEX, {10, 10});
  emf.Words(qf::EMR_LINETO, {50, 50});
  Poly(emf, qf::EMR_POLYGON, two);
  Poly(emf, qf::EMR_POLYLINE, two);
  Poly(emf, qf::EMR_POLYLINETO, two);
  Poly(emf, qf::EMR_POLYGON16, two);
  Poly(emf, qf::EMR_POLYLINE16, two);
  Poly(emf, qf::EMR_POLYLINETO16, {{60, 60}});
  emf.Words(qf::EMR_RECTANGLE, {1, 1, 5, 5});
  emf.Words(qf::EMR_ELLIPSE, {1, 1, 5, 5});
  emf.Words(qf::EMR_ROUNDRECT, {1, 1, 5, 5, 1, 1});
  emf.Words(qf::EMR_ARC, {1, 1, 5, 5, 1, 1, 5, 5});
  emf.Words(qf::EMR_CHORD, {1, 1, 5, 5, 1, 1, 5, 5});
  emf.Words(qf::EMR_PIE, {1, 1, 5, 5, 1, 1, 5, 5});
  FillRegion(emf, {1, 1, 5, 5}, 0x80000000u);
  Poly(emf, qf::EMR_POLYBEZIERTO16, {{70, 70}, {80, 80}, {90, 90}});
  Poly(emf, qf::EMR_POLYBEZIER, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  PolyPoly(emf, qf::EMR_POLYPOLYGON16, {two});
  Process(emf);
  std::vector<TkqShapeItem*> shapes = All<TkqShapeItem>();
  // Of all these records only the two Bézier ones give shape items; the poly-polygon still gives
  // its own item.
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->Kind, kqShapePolyBezier);
  // The skipped lines still moved the current position.
  EXPECT_DOUBLE_EQ(shapes[0]->Points[0].X, 60);
  EXPECT_EQ(shapes[1]->Kind, kqShapePolyBezier);
  EXPECT_EQ(All<TkqPolyPolygonItem>().size(), 1u);
}

TEST_F(MetafileShapes, PolyPolyRecords) {
  const std::vector<std::vector<qf::POINT>> polys = {{{0, 0}, {10, 0}}, {{20, 20}, {30, 20}, {30, -30}}};
  for (qf::DWORD type : {qf::EMR_POLYPOLYLINE, qf::EMR_POLYPOLYLINE16, qf::EMR_POLYPOLYGON, qf::EMR_POLYPOLYGON16}) {
    SCOPED_TRACE(type);
    TearDown();
    SetUp();
    EmfWriter emf;
    // A geometric pen: its ends and joins go with the item.
    qf::EMREXTCREATEPEN pen{};
    pen.ihPen = 1;
    // A geometric pen with miter joins and flat ends; these reach the items as LineJoin 2 and
    // EndCap 3.
    pen.elpPenStyle = qf::PS_GEOMETRIC | qf::PS_JOIN_MITER | qf::PS_ENDCAP_FLAT;
    pen.elpWidth = 2;
    pen.elpColor = 0x0000FF;
    // Struct writes the whole EMREXTCREATEPEN as the record.
    emf.Struct(qf::EMR_EXTCREATEPEN, pen);
    emf.Words(qf::EMR_SELECTOBJECT, {1});
    PolyPoly(emf, type, polys);
    // Offset (5, 0) with no mapping, so the point (30, −30) becomes (35, −30).
    Process(emf, 5, 0);
    // Poly-polylines give one item that holds a polyline shape for each polyline, each with the
    // pen; poly-polygons give one item that holds all the points and the counts.
    if (type == qf::EMR_POLYPOLYLINE || type == qf::EMR_POLYPOLYLINE16) {
      TkqPolyShapeItem* item = Only<TkqPolyShapeItem>();
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(item->Shapes.size(), 2u);
      EXPECT_EQ(item->Shapes[0]->Kind, kqShapePolyline);
      EXPECT_EQ(item->Shapes[0]->PointCount(), 2);
      EXPECT_EQ(item->Shapes[1]->PointCount(), 3);
      EXPECT_DOUBLE_EQ(item->Shapes[1]->Points[2].X, 35);
      EXPECT_DOUBLE_EQ(item->Shapes[1]->Points[2].Y, -30);
      EXPECT_EQ(item->Shapes[1]->Pen.Color(), 0x0000FF);
      EXPECT_EQ(item->Shapes[1]->LineJoin, 2);
      EXPECT_EQ(item->Shapes[1]->EndCap, 3);
    } else {
      TkqPolyPolygonItem* item = Only<TkqPolyPolygonItem>();
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->PolygonCount, 2);
      // The total comes first, 5 points, then 2 and 3 for the two polygons.
      EXPECT_EQ(item->Counts, (std::vector<int>{5, 2, 3}));
      ASSERT_EQ(item->Points.size(), 5u);
      EXPECT_DOUBLE_EQ(item->Points[4].X, 35);
      EXPECT_DOUBLE_EQ(item->Points[4].Y, -30);
      EXPECT_EQ(item->Pen.Color(), 0x0000FF);
      EXPECT_EQ(item->Pen.Width(), 2);
      EXPECT_EQ(item->LineJoin, 2);
      EXPECT_EQ(item->EndCap, 3);
    }
  }
}

// Zero polygons still give one item for each record, with nothing in it.
TEST_F(MetafileShapes, PolyRecordsWithoutPolygonsGiveEmptyItems) {
  EmfWriter emf;
  PolyPoly(emf, qf::EMR_POLYPOLYLINE16, {});
  PolyPoly(emf, qf::EMR_POLYPOLYGON, {});
  Process(emf);
  TkqPolyShapeItem* lines = Only<TkqPolyShapeItem>();
  ASSERT_NE(lines, nullptr);
  EXPECT_TRUE(lines->Shapes.empty());
  TkqPolyPolygonItem* polygons = Only<TkqPolyPolygonItem>();
  ASSERT_NE(polygons, nullptr);
  EXPECT_EQ(polygons->PolygonCount, 0);
  EXPECT_TRUE(polygons->Points.empty());
}

TEST_F(MetafileShapes, FillModeOfPolygons) {
  struct Case {
    Draw setMode;
    int fillMode;
  } cases[] = {
      {[](EmfWriter&) {}, qf::ALTERNATE},  // the platform's default
      {[](EmfWriter& e) { e.Words(qf::EMR_SETPOLYFILLMODE, {qf::ALTERNATE}); }, qf::ALTERNATE},
      {[](EmfWriter& e) { e.Words(qf::EMR_SETPOLYFILLMODE, {qf::WINDING}); }, qf::WINDING},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    EmfWriter emf;
    c.setMode(emf);
    // A FILLPATH follows the polygon, so the fill mode is checked on a path item too.
    PolyPoly(emf, qf::EMR_POLYPOLYGON16, {{{0, 0}, {10, 0}, {5, 5}}});
    emf.Words(qf::EMR_FILLPATH, {0, 0, 10, 10});
    Process(emf);
    TkqPolyPolygonItem* item = Only<TkqPolyPolygonItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FillMode, c.fillMode);
    TkqPathItem* path = Only<TkqPathItem>();
    ASSERT_NE(path, nullptr);
    // The path item keeps the fill mode as a flag that is true only for ALTERNATE.
    EXPECT_EQ(path->AlternateFill, c.fillMode == qf::ALTERNATE);
  }
}

TEST_F(MetafileShapes, PolyDraw) {
  EmfWriter emf;
  std::vector<std::uint8_t> body;
  // The EMR_POLYDRAW16 body is the bounds, the point count, three 16-bit points, then one type
  // byte for each point, after all the points.
  Put(body, qf::RECTL{0, 0, 10, 10});
  Put(body, qf::DWORD{3});
  for (qf::POINTS p : {qf::POINTS{1, 2}, qf::POINTS{3, 4}, qf::POINTS{5, 6}}) Put(body, p);
  for (qf::BYTE t : std::initializer_list<qf::BYTE>{qf::PT_MOVETO, qf::PT_LINETO, qf::PT_LINETO | qf::PT_CLOSEFIGURE})
    Put(body, t);
  emf.Body(qf::EMR_POLYDRAW16, body);
  // This line starts where the poly-draw left the position, at its last point (5, 6), so it lands
  // at x 105 after the offset.
  emf.Words(qf::EMR_LINETO, {9, 9});
  Process(emf, 100, 0);
  // The types reach the item unchanged, close-figure flag included.
  TkqPolyDrawItem* item = Only<TkqPolyDrawItem>();
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->PointCount(), 3);
  EXPECT_DOUBLE_EQ(item->Points[2].X, 105);
  EXPECT_EQ(item->Types, (std::vector<std::uint8_t>{qf::PT_MOVETO, qf::PT_LINETO, qf::PT_LINETO | qf::PT_CLOSEFIGURE}));
  TkqShapeItem* line = Only<TkqShapeItem>();
  ASSERT_NE(line, nullptr);
  EXPECT_DOUBLE_EQ(line->Points[0].X, 105);
}

TEST_F(MetafileShapes, PathRecordsInOrder) {
  EmfWriter emf;
  emf.Words(qf::EMR_CREATEPEN, {1, qf::PS_SOLID, 3, 0, 0x0000FF});
  emf.Words(qf::EMR_SELECTOBJECT, {1});
  // Each path record gives a path item whose Operation the expected sequence shows: begin 0, end
  // 1, close figure 2, abort 3, fill 4, stroke-and-fill 5, stroke 6, clip to path 7.
  emf.Words(qf::EMR_BEGINPATH, {});
  // MoveTo gives no item, but the Bézier inside the path still gives a shape item, marked −1 in
  // the sequence.
  emf.Words(qf::EMR_MOVETOEX, {0, 0});
  Poly(emf, qf::EMR_POLYBEZIERTO16, {{1, 1}, {2, 2}, {3, 3}});
  emf.Words(qf::EMR_CLOSEFIGURE, {});
  emf.Words(qf::EMR_ENDPATH, {});
  emf.Words(qf::EMR_FILLPATH, {0, 0, 3, 3});
  // Changing the fill mode between two path records gives no item; it shows in the next path
  // item's flag.
  emf.Words(qf::EMR_SETPOLYFILLMODE, {qf::WINDING});
  emf.Words(qf::EMR_STROKEANDFILLPATH, {0, 0, 3, 3});
  emf.Words(qf::EMR_STROKEPATH, {0, 0, 3, 3});
  emf.Words(qf::EMR_SELECTCLIPPATH, {qf::RGN_AND});
  emf.Words(qf::EMR_ABORTPATH, {});
  Process(emf);
  std::vector<int> operations;
  for (TkqDocumentItem* item : Items()) {
    if (auto* path = dynamic_cast<TkqPathItem*>(item)) operations.push_back(path->Operation);
    if (dynamic_cast<TkqShapeItem*>(item)) operations.push_back(-1);
  }
  EXPECT_EQ(operations, (std::vector<int>{0, -1, 2, 1, 4, 5, 6, 7, 3}));
  std::vector<TkqPathItem*> paths = All<TkqPathItem>();
  // Eight path records give eight path items.
  ASSERT_EQ(paths.size(), 8u);
  // The begin item carries no pen, while the fill item carries the selected 3-wide pen and a
  // brush.
  EXPECT_EQ(paths[0]->Pen, nullptr);
  ASSERT_NE(paths[3]->Pen, nullptr);
  EXPECT_EQ(paths[3]->Pen->Width(), 3);
  EXPECT_NE(paths[3]->Brush, nullptr);
  // The fill came before WINDING was set, so it keeps the alternate default; the stroke-and-fill
  // after it does not.
  EXPECT_TRUE(paths[3]->AlternateFill);
  EXPECT_FALSE(paths[4]->AlternateFill);
  ASSERT_NE(paths[5]->Pen, nullptr);
  EXPECT_EQ(paths[6]->ClipMode, qf::RGN_AND);
}

// --- Clipping

TEST_F(MetafileShapes, ClipRecords) {
  EmfWriter emf;
  Half(emf);
  emf.Words(qf::EMR_INTERSECTCLIPRECT, {20, 40, 100, 120});
  // The rectangle maps like any point: (20, 40)–(100, 120), halved and offset by (10, 20), gives
  // (20, 40)–(60, 80). It only sets ClipRect and gives no clip item.
  TkqMetafileProcessor& p = Process(emf, 10, 20);
  EXPECT_DOUBLE_EQ(p.ClipRect().Left, 20);
  EXPECT_DOUBLE_EQ(p.ClipRect().Top, 40);
  EXPECT_DOUBLE_EQ(p.ClipRect().Right, 60);
  EXPECT_DOUBLE_EQ(p.ClipRect().Bottom, 80);
  EXPECT_TRUE(All<TkqClipItem>().empty());
  // The clip is active until the end of the metafile.
  EXPECT_FALSE(p.ClipActive());
  const std::vector<std::uint8_t> bytes = emf.Bytes();
  // Leaves off the last sizeof(EMREOF) bytes, so Feed runs the processor on everything up to the
  // end record but not on it.
  const std::vector<std::uint8_t> withoutEnd(bytes.begin(), bytes.end() - sizeof(qf::EMREOF));
  TkqMetafileProcessor open(engine_);
  mftest::Feed(open, withoutEnd);
  EXPECT_TRUE(open.ClipActive());

  // Region rectangles are not halved by the mapping, only offset by (0.5, 0.25). One rectangle
  // keeps the fractions: (2, 4)–(6, 8) becomes (2.5, 4.25)–(6.5, 8.25). With more rectangles every
  // edge comes out whole, 2.5 and 10.5 down to 2 and 10, 4.25 to 4.
  struct Case {
    const char* name;
    std::vector<qf::RECTL> rects;
    std::vector<TkqFloatRect> expected;
  } cases[] = {
      {"one rectangle, as it is", {{2, 4, 6, 8}}, {{2.5, 4.25, 6.5, 8.25}}},
      {"more rectangles are rounded", {{2, 4, 6, 8}, {10, 10, 20, 21}}, {{2, 4, 6, 8}, {10, 10, 20, 21}}},
      {"an empty region", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter region;
    Half(region);
    ClipRegion(region, c.rects, qf::RGN_AND);
    Process(region, 0.5, 0.25);
    TkqClipItem* clip = Only<TkqClipItem>();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Restore, 0);
    EXPECT_EQ(clip->Mode, qf::RGN_AND);
    // An empty region still gives a clip item, with no rectangles.
    ASSERT_EQ(clip->RectCount(), static_cast<int>(c.expected.size()));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_DOUBLE_EQ(clip->Rects[i].Left, c.expected[i].Left);
      EXPECT_DOUBLE_EQ(clip->Rects[i].Top, c.expected[i].Top);
      EXPECT_DOUBLE_EQ(clip->Rects[i].Right, c.expected[i].Right);
      EXPECT_DOUBLE_EQ(clip->Rects[i].Bottom, c.expected[i].Bottom);
    }
  }
}

TEST_F(MetafileShapes, ARegionWithoutDataEndsTheClip) {
  EmfWriter emf;
  emf.Words(qf::EMR_INTERSECTCLIPRECT, {20, 40, 100, 120});
  // A region size of 0 with RGN_COPY, and no region data after it: the processor gives an item
  // with Restore set and empties ClipRect.
  emf.Words(qf::EMR_EXTSELECTCLIPRGN, {0, qf::RGN_COPY});
  TkqMetafileProcessor& p = Process(emf);
  TkqClipItem* clip = Only<TkqClipItem>();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Restore, 1);
  EXPECT_TRUE(mftest::IsEmptyRect(p.ClipRect()));
}

TEST_F(MetafileShapes, FilledRegionTakesOnlyABrushOfTheTable) {
  struct Case {
    const char* name;
    qf::DWORD handle;
    qf::TColor color;
  } cases[] = {
      {"a brush of the table", 2, 0x00FF00},
      {"a pen", 1, 0x0000FF},
      {"a stock brush", 0x80000000u | qf::BLACK_BRUSH, 0x0000FF},
      {"past the table", 60, 0x0000FF},
      {"handle 0", 0, 0x0000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    emf.Words(qf::EMR_CREATEPEN, {1, qf::PS_SOLID, 4, 0, 0x00FFFF});
    emf.Words(qf::EMR_CREATEBRUSHINDIRECT, {2, qf::BS_SOLID, 0x00FF00, 0});
    emf.Words(qf::EMR_CREATEBRUSHINDIRECT, {3, qf::BS_SOLID, 0x0000FF, 0});
    emf.Words(qf::EMR_SELECTOBJECT, {1});
    emf.Words(qf::EMR_SELECTOBJECT, {3});
    FillRegion(emf, {2, 4, 6, 8}, c.handle);
    // As in the bitmap test below, the records are processed without the platform's check, so the
    // processor's own handle checks decide.
    ProcessUnchecked(emf);
    TkqShapeItem* shape = Only<TkqShapeItem>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Brush->Color(), c.color);
    // Region fills take no outline, even with the 4-wide pen selected.
    EXPECT_EQ(shape->Pen.Width(), 0);
  }
}

// --- Fills without a bitmap

qf::EMRBITBLT Blit(qf::LONG x, qf::LONG y, qf::LONG cx, qf::LONG cy, qf::DWORD rop) {
  // The bounds are inclusive, so the right edge is x + cx − 1. All other fields stay zero, bitmap
  // offsets and sizes included, so the record carries no bitmap.
  qf::EMRBITBLT b{};
  b.rclBounds = {x, y, x + cx - 1, y + cy - 1};
  b.xDest = x;
  b.yDest = y;
  b.cxDest = cx;
  b.cyDest = cy;
  b.dwRop = rop;
  return b;
}

TEST_F(MetafileShapes, BitBltWithoutABitmapIsARectangle) {
  struct Case {
    qf::DWORD rop;
    bool made;
    qf::TColor color;
  } cases[] = {
      {qf::PATCOPY, true, 0x00FF00},   {qf::SRCCOPY, true, 0x00FF00},   {qf::PATINVERT, true, 0x00FF00},
      {qf::BLACKNESS, true, 0x000000}, {qf::WHITENESS, true, 0xFFFFFF}, {0x00123456, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rop);
    TearDown();
    SetUp();
    EmfWriter emf;
    Half(emf);
    emf.Words(qf::EMR_CREATEBRUSHINDIRECT, {1, qf::BS_SOLID, 0x00FF00, 0});
    emf.Words(qf::EMR_SELECTOBJECT, {1});
    // The corner (20, 40), halved and offset, stays (20, 40). The far corner comes from the
    // extent, not from the inclusive bounds: (120 / 2 + 10, 100 / 2 + 20) = (70, 70).
    emf.Struct(qf::EMR_BITBLT, Blit(20, 40, 100, 60, c.rop));
    Process(emf, 10, 20);
    std::vector<TkqShapeItem*> shapes = All<TkqShapeItem>();
    ASSERT_EQ(shapes.size(), c.made ? 1u : 0u);
    if (!c.made) continue;
    EXPECT_EQ(shapes[0]->Kind, kqShapeRectangle);
    EXPECT_EQ(shapes[0]->Brush->Color(), c.color);
    EXPECT_EQ(shapes[0]->Pen.Style(), qf::psClear);
    EXPECT_DOUBLE_EQ(shapes[0]->Points[0].X, 20);
    EXPECT_DOUBLE_EQ(shapes[0]->Points[0].Y, 40);
    EXPECT_DOUBLE_EQ(shapes[0]->Points[1].X, 70);
    EXPECT_DOUBLE_EQ(shapes[0]->Points[1].Y, 70);
  }
}

TEST_F(MetafileShapes, OtherFillsWithoutABitmap) {
  struct Case {
    const char* name;
    Draw before;
    qf::RECTL bounds;
    std::uint8_t kind;
    qf::TPenStyle penStyle;
    qf::TColor penColor;
  };
  auto none = [](EmfWriter&) {};
  // The background colour is set to red below. An opaque background outlines the rectangle in it,
  // a transparent one drops the outline, the copy-pen mix outlines it in the brush colour, and
  // zero height turns it into a line.
  const Case cases[] = {
      {"opaque: outlined in the background colour", none, {2, 4, 6, 8}, kqShapeRectangle, qf::psSolid, 0xFF0000},
      {"transparent: no outline",
       [](EmfWriter& e) { e.Words(qf::EMR_SETBKMODE, {qf::TRANSPARENT}); },
       {2, 4, 6, 8},
       kqShapeRectangle,
       qf::psClear,
       0},
      {"copy-pen mix: outlined in the brush colour",
       [](EmfWriter& e) { e.Words(qf::EMR_SETROP2, {qf::R2_COPYPEN}); },
       {2, 4, 6, 8},
       kqShapeRectangle,
       qf::psSolid,
       0x00FF00},
      {"no height: a line in the brush colour", none, {2, 4, 6, 4}, kqShapeLine, qf::psSolid, 0x00FF00},
  };
  // Each case runs under four record types whose bodies all start with their bounds.
  for (qf::DWORD type : {qf::EMR_STRETCHBLT, qf::EMR_STRETCHDIBITS, qf::EMR_SETDIBITSTODEVICE, qf::EMR_MASKBLT}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << type << " " << c.name);
      TearDown();
      SetUp();
      EmfWriter emf;
      emf.Words(qf::EMR_CREATEBRUSHINDIRECT, {1, qf::BS_SOLID, 0x00FF00, 0});
      emf.Words(qf::EMR_SELECTOBJECT, {1});
      emf.Words(qf::EMR_SETBKCOLOR, {0xFF0000});
      c.before(emf);
      // Every one of these records starts with its bounds; with no bitmap
      // sizes the rest can be zero.
      std::vector<std::uint8_t> body;
      Put(body, c.bounds);
      // A body length for each type; the zero bytes after the bounds leave every bitmap offset and
      // size at zero.
      body.resize(type == qf::EMR_MASKBLT ? 120 : type == qf::EMR_STRETCHBLT ? 100 : 72, 0);
      emf.Body(type, body);
      Process(emf, 10, 20);
      TkqShapeItem* shape = Only<TkqShapeItem>();
      ASSERT_NE(shape, nullptr);
      EXPECT_EQ(shape->Kind, c.kind);
      EXPECT_EQ(shape->Pen.Style(), c.penStyle);
      if (c.penStyle != qf::psClear) {
        EXPECT_EQ(shape->Pen.Color(), c.penColor);
      }
      // There is no mapping here, so the bounds keep their values plus the (10, 20) offset: bottom
      // 8 becomes 28.
      EXPECT_DOUBLE_EQ(shape->Points[0].X, c.bounds.left + 10);
      EXPECT_DOUBLE_EQ(shape->Points[1].Y, c.bounds.bottom + 20);
    }
  }
}

// --- Images

class MetafileImages : public MetafileTest {
 protected:
  // Looks up the item's picture in the engine's image list; null if the graphic there is not a
  // bitmap.
  qf::TBitmap* Picture(const TkqImageItem& item) {
    return dynamic_cast<qf::TBitmap*>(engine_.ImageList()->Graphic(item.ImageIndex));
  }
};

// Red left half, blue right half; the bottom row green.
std::uint32_t Quarters(int x, int y) { return y == 1 ? 0x00FF00 : x < 2 ? 0xFF0000 : 0x0000FF; }

TEST_F(MetafileImages, StretchDIBitsMakesAnImageItem) {
  EmfWriter emf;
  Half(emf);
  // A 4 × 2 DIB drawn at (20, 40) with extent 80 × 40. The half mapping and the (10, 20) offset
  // give (20, 40) and 40 × 20, so the display rectangle ends at (60, 60).
  emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(mftest::Dib24(4, 2, Quarters), 20, 40, 80, 40));
  Process(emf, 10, 20);
  TkqImageItem* item = Only<TkqImageItem>();
  ASSERT_NE(item, nullptr);
  EXPECT_DOUBLE_EQ(item->X, 20);
  EXPECT_DOUBLE_EQ(item->Y, 40);
  EXPECT_DOUBLE_EQ(item->Width, 40);
  EXPECT_DOUBLE_EQ(item->Height, 20);
  EXPECT_DOUBLE_EQ(item->DisplayRect.Right, 60);
  EXPECT_DOUBLE_EQ(item->DisplayRect.Bottom, 60);
  EXPECT_TRUE(item->ImageSettings.Stretch);
  EXPECT_TRUE(item->ImageSettings.Whole);
  EXPECT_EQ(item->ImageSettings.Clipped, 0);
  EXPECT_EQ(item->ImageSettings.OutputImageFormat(), engine_.ImageSettings().OutputImageFormat());
  // The page draws no frame round its pictures.
  EXPECT_EQ(item->Pen.Style(), qf::psClear);
  // The picture keeps the DIB's own 4 × 2 pixels; the item, not the bitmap, holds the drawn size.
  qf::TBitmap* picture = Picture(*item);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Width(), 4);
  ASSERT_EQ(picture->Height(), 2);
  EXPECT_EQ(picture->PixelFormat(), qf::pf24bit);
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 0), 0xFF0000u);
  EXPECT_EQ(mftest::PixelOf(*picture, 3, 0), 0x0000FFu);
  EXPECT_EQ(mftest::PixelOf(*picture, 1, 1), 0x00FF00u);
}

// A picture under a clip region of several rectangles keeps only the
// pixels inside it (white elsewhere) and is cut to the region's bounds; one
// rectangle, or no region, leaves it whole. The 4 x 2 picture is drawn 40 x
// 20 at (100, 100): each pixel is 10 units square.
TEST_F(MetafileImages, PicturesUnderAClipRegionKeepOnlyWhatItShows) {
  // W marks pixels outside the region, which come out white.
  constexpr std::uint32_t W = 0xFFFFFF, R = 0xFF0000, B = 0x0000FF, G = 0x00FF00;
  // Two hundred copies of one rectangle that covers the whole picture.
  const std::vector<qf::RECTL> manyOverlapping(200, qf::RECTL{0, 0, 1000, 1000});
  struct Case {
    const char* name;
    std::function<void(EmfWriter&)> clip;
    TkqFloatRect bounds;                // of the item; empty: no item
    std::vector<std::uint32_t> pixels;  // of its picture, row by row
  } cases[] = {
      {"no region", [](EmfWriter&) {}, {100, 100, 140, 120}, {R, R, B, B, G, G, G, G}},
      {"one rectangle",
       [](EmfWriter& e) {
         ClipRegion(e, {{100, 100, 120, 110}});
       },
       {100, 100, 140, 120},
       {R, R, B, B, G, G, G, G}},
      {"an L shape",
       [](EmfWriter& e) {
         // The first rectangle covers the top-left 2 × 1 pixels and the second covers the whole
         // bottom row, so only the top-right two pixels turn white.
         ClipRegion(e, {{100, 100, 120, 110}, {100, 110, 140, 120}});
       },
       {100, 100, 140, 120},
       {R, R, W, W, G, G, G, G}},
      {"a cut-out within",
       [](EmfWriter& e) {
         // The region's bounds (110, 100)–(130, 120) cut the picture to its middle two columns;
         // the lower left of those, x 110 to 120 and y 110 to 120, lies outside both rectangles.
         ClipRegion(e, {{110, 100, 130, 110}, {120, 110, 130, 120}});
       },
       {110, 100, 130, 120},
       {R, B, W, G}},
      {"bands reaching past the picture",
       [](EmfWriter& e) {
         // The first band ends at x 115, halfway across the second pixel (110 to 120); that pixel
         // comes out white, so only the first top pixel is kept.
         ClipRegion(e, {{0, 0, 115, 110}, {0, 110, 500, 500}});
       },
       {100, 100, 140, 120},
       {R, W, W, W, G, G, G, G}},
      {"outside the picture",
       [](EmfWriter& e) {
         // None of the region lies on the picture, so no item is made.
         ClipRegion(e, {{0, 0, 50, 50}, {0, 50, 50, 90}});
       },
       {},
       {}},
      {"the region ended",
       [](EmfWriter& e) {
         ClipRegion(e, {{0, 0, 50, 50}, {0, 50, 50, 90}});
         // An empty region with RGN_COPY ends the clip, so the picture stays whole.
         e.Words(qf::EMR_EXTSELECTCLIPRGN, {0, qf::RGN_COPY});
       },
       {100, 100, 140, 120},
       {R, R, B, B, G, G, G, G}},
      {"rectangles covering it many times over",
       [&](EmfWriter& e) { ClipRegion(e, manyOverlapping); },
       {100, 100, 140, 120},
       {R, R, B, B, G, G, G, G}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    c.clip(emf);
    emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(mftest::Dib24(4, 2, Quarters), 100, 100, 40, 20));
    Process(emf);
    std::vector<TkqImageItem*> items = All<TkqImageItem>();
    // An empty pixel list marks the case that must give no item.
    if (c.pixels.empty()) {
      EXPECT_TRUE(items.empty());
      continue;
    }
    ASSERT_EQ(items.size(), 1u);
    const TkqImageItem& item = *items[0];
    EXPECT_DOUBLE_EQ(item.X, c.bounds.Left);
    EXPECT_DOUBLE_EQ(item.Y, c.bounds.Top);
    EXPECT_DOUBLE_EQ(item.X + item.Width, c.bounds.Right);
    EXPECT_DOUBLE_EQ(item.Y + item.Height, c.bounds.Bottom);
    EXPECT_DOUBLE_EQ(item.DisplayRect.Right, c.bounds.Right);
    qf::TBitmap* picture = Picture(item);
    ASSERT_NE(picture, nullptr);
    std::vector<std::uint32_t> pixels;
    // Reads the pixels row by row from the top, the order of the case's list.
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x) pixels.push_back(mftest::PixelOf(*picture, x, y));
    EXPECT_EQ(pixels, c.pixels);
  }
}

TEST_F(MetafileImages, NegativeExtentsMirrorThePicture) {
  struct Case {
    qf::LONG cx, cy;
    std::uint32_t topLeft;
  } cases[] = {{4, -2, 0x00FF00}, {-4, 2, 0x0000FF}, {-4, -2, 0x00FF00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << " " << c.cy);
    TearDown();
    SetUp();
    EmfWriter emf;
    emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(mftest::Dib24(4, 2, Quarters), 100, 100, c.cx, c.cy));
    Process(emf);
    TkqImageItem* item = Only<TkqImageItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->X, c.cx < 0 ? 96 : 100);
    EXPECT_DOUBLE_EQ(item->Y, c.cy < 0 ? 98 : 100);
    EXPECT_DOUBLE_EQ(item->Width, 4);
    EXPECT_DOUBLE_EQ(item->Height, 2);
    qf::TBitmap* picture = Picture(*item);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(mftest::PixelOf(*picture, 0, 0), c.topLeft);
  }
}

TEST_F(MetafileImages, TwoDrawingsAtOnePlaceMakeOnePicture) {
  EmfWriter emf;
  auto blue = mftest::Dib24(2, 2, [](int, int) { return 0x0000FF; });
  auto red = mftest::Dib24(2, 2, [](int, int) { return 0xFF0000; });
  emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(blue, 10, 10, 20, 20));
  // Same place and size, drawn with SRCPAINT: it is merged into the first picture, whose pixels
  // become blue OR red, 0x0000FF | 0xFF0000 = 0xFF00FF.
  emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(red, 10, 10, 20, 20, qf::SRCPAINT));
  // At another place it gets its own item and picture, hence two of each.
  emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(red, 50, 10, 20, 20));
  Process(emf);
  std::vector<TkqImageItem*> items = All<TkqImageItem>();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(engine_.ImageList()->Count(), 2);
  qf::TBitmap* picture = Picture(*items[0]);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(mftest::PixelOf(*picture, 1, 1), 0xFF00FFu);
}

// Each overload returns a record's EMRBITBLT part: the stretch record converts to it as a base,
// and the mask record holds it as blt.
qf::EMRBITBLT& BlitPart(qf::EMRBITBLT& r) { return r; }
qf::EMRBITBLT& BlitPart(qf::EMRSTRETCHBLT& r) { return r; }
qf::EMRBITBLT& BlitPart(qf::EMRMASKBLT& r) { return r.blt; }

// An image record of the BitBlt family with the DIB.
template <class T>
std::vector<std::uint8_t> BlitBody(T record, const DibBytes& dib) {
  qf::EMRBITBLT& b = BlitPart(record);
  // The bitmap header follows the record and the bits follow the header; the offsets count from
  // the start of the record, hence sizeof(T).
  b.offBmiSrc = sizeof(T);
  b.cbBmiSrc = static_cast<qf::DWORD>(dib.info.size());
  b.offBitsSrc = static_cast<qf::DWORD>(sizeof(T) + dib.info.size());
  b.cbBitsSrc = static_cast<qf::DWORD>(dib.bits.size());
  // The body starts after the record's first 8 bytes, its type and size.
  std::vector<std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(&record) + 8,
                                 reinterpret_cast<const std::uint8_t*>(&record) + sizeof(T));
  body.insert(body.end(), dib.info.begin(), dib.info.end());
  body.insert(body.end(), dib.bits.begin(), dib.bits.end());
  return body;
}

// A 2 x 2 DIB of 8 bits with a palette of two colours.
DibBytes Palette8() {
  DibBytes d;
  qf::BITMAPINFOHEADER h{};
  h.biWidth = 2;
  h.biHeight = 2;
  h.biBitCount = 8;
  // Two colours used, so the table holds two RGBQUADs.
  h.biClrUsed = 2;
  Put(d.info, h);
  Put(d.info, qf::RGBQUAD{0, 0, 255, 0});  // red
  Put(d.info, qf::RGBQUAD{255, 0, 0, 0});  // blue
  d.bits = {1, 0, 0, 0, 0, 1, 0, 0};       // bottom row: blue red; top row: red blue
  return d;
}

TEST_F(MetafileImages, BlitRecordsWithABitmap) {
  struct Case {
    const char* name;
    qf::DWORD type;
    std::vector<std::uint8_t> body;
    double width, height;
  };
  qf::EMRSTRETCHBLT stretch{};
  // Fills in the EMRBITBLT base part, then the source size that only the stretch record carries.
  static_cast<qf::EMRBITBLT&>(stretch) = Blit(10, 10, 20, 30, qf::SRCCOPY);
  stretch.cxSrc = stretch.cySrc = 2;
  qf::EMRMASKBLT mask{};
  // In 0xAACC0020 the low three bytes are SRCCOPY's 0xCC0020, the foreground operation, and the
  // high byte is the background one.
  mask.blt = Blit(10, 10, 20, 30, 0xAACC0020);
  const Case cases[] = {
      {"bit blit", qf::EMR_BITBLT, BlitBody(Blit(10, 10, 20, 30, qf::SRCCOPY), Palette8()), 20, 30},
      {"stretch blit", qf::EMR_STRETCHBLT, BlitBody(stretch, Palette8()), 20, 30},
      {"mask blit: the foreground operation", qf::EMR_MASKBLT, BlitBody(mask, Palette8()), 20, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    emf.Body(c.type, c.body);
    Process(emf);
    TkqImageItem* item = Only<TkqImageItem>();
    ASSERT_NE(item, nullptr);
    // Each case ends up 20 × 30 at x 10; bit blit has no source extent and takes the
    // destination's.
    EXPECT_DOUBLE_EQ(item->X, 10);
    EXPECT_DOUBLE_EQ(item->Width, c.width);
    EXPECT_DOUBLE_EQ(item->Height, c.height);
    qf::TBitmap* picture = Picture(*item);
    ASSERT_NE(picture, nullptr);
    // Top row red, then blue, as Palette8 lays it out.
    EXPECT_EQ(mftest::PixelOf(*picture, 0, 0), 0xFF0000u);
    EXPECT_EQ(mftest::PixelOf(*picture, 1, 0), 0x0000FFu);
  }
}

// An EMR_SETDIBITSTODEVICE body carrying scan lines [start, start + scans)
// of a DIB whose header names its full height.
std::vector<std::uint8_t> SetDibBody(const DibBytes& dib, int fullHeight, qf::LONG x, qf::LONG y, qf::DWORD start,
                                     qf::DWORD scans, const std::vector<std::uint8_t>& bits) {
  qf::EMRSETDIBITSTODEVICE r{};
  // Inclusive bounds four pixels wide and fullHeight tall. cySrc names the full height, while
  // iStartScan and cScans pick the band that these bits hold.
  r.rclBounds = {x, y, x + 3, y + fullHeight - 1};
  r.xDest = x;
  r.yDest = y;
  r.cxSrc = 4;
  r.cySrc = fullHeight;
  r.offBmiSrc = sizeof r;
  r.cbBmiSrc = static_cast<qf::DWORD>(dib.info.size());
  r.offBitsSrc = static_cast<qf::DWORD>(sizeof r + dib.info.size());
  r.cbBitsSrc = static_cast<qf::DWORD>(bits.size());
  r.iStartScan = start;
  r.cScans = scans;
  std::vector<std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(&r) + 8,
                                 reinterpret_cast<const std::uint8_t*>(&r) + sizeof r);
  body.insert(body.end(), dib.info.begin(), dib.info.end());
  body.insert(body.end(), bits.begin(), bits.end());
  return body;
}

TEST_F(MetafileImages, SetDIBitsToDeviceUsesItsOwnLayoutAndJoinsBands) {
  // Four rows, sent as two bands of two; each band's bits are its own rows.
  const DibBytes whole = mftest::Dib24(4, 4, [](int, int y) { return y < 2 ? 0xFF0000u : 0x0000FFu; });
  // Each half of the bits is two rows. first, the later half, is sent as scans 2 and 3, and
  // second, the earlier half, as scans 0 and 1; the red top rows expected below show that the
  // later half is the upper rows.
  const std::size_t half = whole.bits.size() / 2;
  const std::vector<std::uint8_t> first(whole.bits.begin() + static_cast<std::ptrdiff_t>(half), whole.bits.end());
  const std::vector<std::uint8_t> second(whole.bits.begin(), whole.bits.begin() + static_cast<std::ptrdiff_t>(half));
  EmfWriter emf;
  emf.Body(qf::EMR_SETDIBITSTODEVICE, SetDibBody(whole, 4, 30, 40, 2, 2, first));
  // A second band at the same place is joined to the first into one 4-row picture instead of
  // giving a second item.
  emf.Body(qf::EMR_SETDIBITSTODEVICE, SetDibBody(whole, 4, 30, 40, 0, 2, second));
  Process(emf);
  TkqImageItem* item = Only<TkqImageItem>();
  ASSERT_NE(item, nullptr);
  EXPECT_DOUBLE_EQ(item->X, 30);
  EXPECT_DOUBLE_EQ(item->Y, 40);
  EXPECT_DOUBLE_EQ(item->Width, 4);
  EXPECT_DOUBLE_EQ(item->Height, 4);
  qf::TBitmap* picture = Picture(*item);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Height(), 4);
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 0), 0xFF0000u);
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 1), 0xFF0000u);
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 2), 0x0000FFu);
  EXPECT_EQ(mftest::PixelOf(*picture, 3, 3), 0x0000FFu);
}

TEST_F(MetafileImages, HalftoneStretchingTakesTheExtentAsItIs) {
  EmfWriter emf;
  Half(emf);
  // Under HALFTONE only the position is mapped: X 10 is 20 halved, with no offset given, while
  // width and height stay 80 and 40. ClipRect's left 20 and bottom 79 = 40 + 40 − 1 are the
  // recorded position and extent without the halving.
  emf.Words(qf::EMR_SETSTRETCHBLTMODE, {qf::HALFTONE});
  emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(mftest::Dib24(4, 2, Quarters), 20, 40, 80, 40));
  TkqMetafileProcessor& p = Process(emf);
  TkqImageItem* item = Only<TkqImageItem>();
  ASSERT_NE(item, nullptr);
  EXPECT_DOUBLE_EQ(item->X, 10);
  EXPECT_DOUBLE_EQ(item->Width, 80);
  EXPECT_DOUBLE_EQ(item->Height, 40);
  EXPECT_DOUBLE_EQ(p.ClipRect().Left, 20);
  EXPECT_DOUBLE_EQ(p.ClipRect().Bottom, 79);
}

TEST_F(MetafileImages, DisplayFlagsFollowTheClip) {
  struct Case {
    const char* name;
    Draw clip;
    bool whole;
    int clipped;
  } cases[] = {
      {"no clip", [](EmfWriter&) {}, true, 0},
      {"a clip around it",
       [](EmfWriter& e) {
         e.Words(qf::EMR_INTERSECTCLIPRECT, {0, 0, 500, 500});
       },
       false, 0},
      {"a clip cutting into it",
       [](EmfWriter& e) {
         e.Words(qf::EMR_INTERSECTCLIPRECT, {0, 0, 50, 50});
       },
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    c.clip(emf);
    emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(mftest::Dib24(4, 2, Quarters), 20, 40, 80, 40));
    TkqMetafileProcessor& p = Process(emf);
    TkqImageItem* item = Only<TkqImageItem>();
    ASSERT_NE(item, nullptr);
    // Whole only without a clip; Clipped is set only when the clip rectangle cuts into the
    // picture, here (0, 0)–(50, 50) against a picture spanning (20, 40)–(100, 80).
    EXPECT_EQ(item->ImageSettings.Whole, c.whole);
    EXPECT_EQ(item->ImageSettings.Clipped, c.clipped);
    // The clip rectangle then holds the picture's place.
    EXPECT_DOUBLE_EQ(p.ClipRect().Right, 100);
  }
}

TEST_F(MetafileImages, BitmapsThatDoNotHoldTogetherAreSkipped) {
  auto header = [](qf::LONG w, qf::LONG h, qf::WORD bits, qf::DWORD used = 0, qf::DWORD compression = qf::BI_RGB) {
    qf::BITMAPINFOHEADER b{};
    b.biWidth = w;
    b.biHeight = h;
    b.biBitCount = bits;
    b.biClrUsed = used;
    b.biCompression = compression;
    return b;
  };
  // The header, a zeroed colour table of tableBytes, then bitsBytes of 0x55.
  auto dib = [](qf::BITMAPINFOHEADER h, std::size_t tableBytes, std::size_t bitsBytes) {
    DibBytes d;
    Put(d.info, h);
    d.info.resize(d.info.size() + tableBytes, 0);
    d.bits.assign(bitsBytes, 0x55);
    return d;
  };
  DibBytes largeHeader = dib(header(2, 2, 24), 0, 16);
  // Sets the low byte of biSize to 124.
  largeHeader.info[0] = 124;  // claims more header than the record holds
  // 4 pixels × 3 bytes make 12-byte rows, so four rows need 48 bytes and only 20 are given. 200
  // colours need an 800-byte table and only 8 bytes follow. 70000 one-bit pixels make rows of
  // ceil(70000 / 32) × 4 = 8752 bytes, exactly what is given with a two-entry table, so only the
  // width is refused.
  struct Case {
    const char* name;
    DibBytes dib;
  } cases[] = {
      {"bits shorter than the rows", dib(header(4, 4, 24), 0, 20)},
      {"a colour table past the header", dib(header(2, 2, 8, 200), 8, 8)},
      {"a header larger than its part", largeHeader},
      {"run-length compression", dib(header(2, 2, 8, 0, qf::BI_RLE8), 1024, 8)},
      {"wider than the limit", dib(header(70000, 1, 1), 8, 8752)},
      {"no width", dib(header(0, 2, 24), 0, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EmfWriter emf;
    emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(c.dib, 0, 0, 10, 10));
    // The platform refuses some of these metafiles whole; the processor's
    // own checks must hold without it.
    ProcessUnchecked(emf);
    // Neither an item nor an entry in the image list is left.
    EXPECT_TRUE(All<TkqImageItem>().empty());
    EXPECT_EQ(engine_.ImageList()->Count(), 0);
  }
}

TEST_F(MetafileImages, ALargerHeaderIsCopiedAsItIs) {
  // A version 4 header (108 bytes) before 24-bit pixels.
  DibBytes d = mftest::Dib24(2, 1, [](int x, int) { return x ? 0x0000FFu : 0xFF0000u; });
  qf::BITMAPINFOHEADER h;
  // Copies the 40-byte header out, sets its size to 108 and writes it back at the start of 108
  // zero bytes, so the pixels follow a 108-byte header.
  std::memcpy(&h, d.info.data(), sizeof h);
  h.biSize = 108;
  d.info.assign(108, 0);
  std::memcpy(d.info.data(), &h, sizeof h);
  EmfWriter emf;
  emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(d, 0, 0, 10, 10));
  Process(emf);
  TkqImageItem* item = Only<TkqImageItem>();
  ASSERT_NE(item, nullptr);
  qf::TBitmap* picture = Picture(*item);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 0), 0xFF0000u);
  EXPECT_EQ(mftest::PixelOf(*picture, 1, 0), 0x0000FFu);
}

TEST_F(MetafileImages, AnOldCoreHeaderIsReadToo) {
  DibBytes d;
  // Written as 16-bit values: 12 and 0 form the 32-bit size of 12, then width 2, height 1, one
  // plane and 24 bits.
  for (std::uint16_t v : {12, 0, 2, 1, 1, 24}) Put(d.info, v);  // size (32 bits), width, height, planes, bits
  // Core-header pixels are blue, green, red too; the two zero bytes pad the 6-byte row to 8.
  d.bits = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};          // red, blue
  EmfWriter emf;
  emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(d, 0, 0, 10, 10));
  Process(emf);
  TkqImageItem* item = Only<TkqImageItem>();
  ASSERT_NE(item, nullptr);
  qf::TBitmap* picture = Picture(*item);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(mftest::PixelOf(*picture, 0, 0), 0xFF0000u);
  EXPECT_EQ(mftest::PixelOf(*picture, 1, 0), 0x0000FFu);
}

TEST_F(MetafileImages, NothingWhileImagesAreNotWanted) {
  // Images are left out of the items to render.
  engine_.ItemsToRender = TkqItemsToRender{irText, irShape};
  EmfWriter emf;
  emf.Body(qf::EMR_STRETCHDIBITS, mftest::StretchDibBody(mftest::Dib24(4, 2, Quarters), 20, 40, 80, 40));
  Process(emf);
  EXPECT_TRUE(All<TkqImageItem>().empty());
  // The picture is not added to the image list either.
  EXPECT_EQ(engine_.ImageList()->Count(), 0);
}

}  // namespace
