// Paths as the calls build them, and the geometry between a path and a
// device: flattening, dashing and clip regions.
#include <cmath>

#include "platform/gdiplus/GpClipRegion.h"
#include "platform/gdiplus/GpGeometry.h"
#include "tests/support/GdiplusTestSupport.h"

namespace qf {
namespace {

class GpPathTest : public test::GdiplusSession {};

// The point count comes first and sizes the vector. An empty path gives an empty vector and skips
// the types call, so it is never handed a zero-length buffer.
std::vector<BYTE> TypesOf(const GpPath* path) {
  INT n = 0;
  GdipGetPointCount(path, &n);
  std::vector<BYTE> types(static_cast<std::size_t>(n));
  if (n) GdipGetPathTypes(path, types.data(), n);
  return types;
}

TEST_F(GpPathTest, LinesAndCurvesContinueTheOpenFigure) {
  auto path = test::NewPath();
  GdipAddPathLine(path.get(), 0, 0, 10, 0);
  GdipAddPathLine(path.get(), 10, 0, 10, 10);                     // starts where the figure ends: no repeated point
  GdipAddPathBezier(path.get(), 20, 10, 20, 20, 30, 20, 30, 10);  // joined by a line
  GdipClosePathFigure(path.get());
  GdipAddPathLine(path.get(), 50, 50, 60, 60);
  // Nine types. Start and Line come from the first line. The second line adds only a Line because
  // it starts at (10, 0). The Bezier starts at (20, 10), away from (10, 10), so a Line to it comes
  // before its three Bezier points, and the last of those carries the close flag. The line after
  // the close opens a new figure.
  EXPECT_EQ(TypesOf(path.get()), (std::vector<BYTE>{PathPointTypeStart, PathPointTypeLine, PathPointTypeLine,
                                                    PathPointTypeLine, PathPointTypeBezier, PathPointTypeBezier,
                                                    PathPointTypeBezier | PathPointTypeCloseSubpath, PathPointTypeStart,
                                                    PathPointTypeLine}));
}

TEST_F(GpPathTest, RectanglesAreClosedFiguresOfTheirOwnAndFiguresStartWhenAsked) {
  auto path = test::NewPath();
  GdipAddPathLine(path.get(), 0, 0, 5, 5);
  GdipAddPathRectangle(path.get(), 1, 2, 3, 4);
  GdipAddPathLine(path.get(), 9, 9, 8, 8);
  GdipStartPathFigure(path.get());
  GdipAddPathLine(path.get(), 8, 8, 7, 7);
  // The rectangle always takes a figure of its own: indices 2 to 5. The line after it cannot
  // continue a closed figure, so it starts at index 6. The explicit start opens index 8 even
  // though (8, 8) is where the figure before ends.
  EXPECT_EQ(TypesOf(path.get()), (std::vector<BYTE>{0, 1, 0, 1, 1, 1 | PathPointTypeCloseSubpath, 0, 1, 0, 1}));
  GpPointF points[10];
  GdipGetPathPoints(path.get(), points, 10);
  // The rectangle's corners run (1, 2), (4, 2), (4, 6), (1, 6) from index 2, so index 4 is the
  // corner across from (1, 2).
  EXPECT_EQ(points[4].X, 4);
  EXPECT_EQ(points[4].Y, 6);
  // The path holds ten points, so a buffer of three is refused rather than partly filled.
  EXPECT_EQ(GdipGetPathPoints(path.get(), points, 3), InsufficientBuffer);
  // Closing all figures marks the last point of each open figure: index 1 ends the first line and
  // index 7 the line after the rectangle.
  GdipClosePathFigures(path.get());
  auto types = TypesOf(path.get());
  EXPECT_TRUE(types[1] & PathPointTypeCloseSubpath);
  EXPECT_TRUE(types[7] & PathPointTypeCloseSubpath);
  GdipSetPathFillMode(path.get(), FillModeWinding);
  // Reset empties the points and also puts the fill mode back to alternate, so the winding mode
  // set just before does not survive.
  GdipResetPath(path.get());
  GpFillMode mode = FillModeWinding;
  GdipGetPathFillMode(path.get(), &mode);
  EXPECT_EQ(mode, FillModeAlternate);
  EXPECT_TRUE(TypesOf(path.get()).empty());
  GpPointF three[3] = {};
  // Bezier points come as a start and then groups of three, 1 + 3k in all. Three points fit no
  // such count and are refused.
  EXPECT_EQ(GdipAddPathBeziers(path.get(), three, 3), InvalidParameter);
}

TEST_F(GpPathTest, FlattenedCurvesStayWithinAQuarterPixelOfTheCurve) {
  auto path = test::NewPath();
  const DPoint p0{0, 0}, p1{30, 400}, p2{300, -200}, p3{400, 100};
  GdipAddPathBezier(path.get(), p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  // The curve's control points swing far to both sides, so flattening must give many segments; one
  // figure with more than ten points is expected.
  const DeviceFigures figures = FlattenPath(*path, XFormD());
  ASSERT_EQ(figures.size(), 1u);
  const auto& flat = figures[0].points;
  ASSERT_GT(flat.size(), 10u);
  // Every point of the curve lies near the polyline.
  for (int i = 0; i <= 1000; ++i) {
    // The cubic in Bernstein form is sampled at 1001 evenly spaced values of t, both ends
    // included.
    const double t = i / 1000.0, u = 1 - t;
    const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
    const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
    double best = 1e9;
    for (std::size_t k = 0; k + 1 < flat.size(); ++k) {
      const DPoint a = flat[k], b = flat[k + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
      // This projects the sample onto segment a-b and clamps to its ends. A zero-length segment,
      // from repeated points, uses s = 0 rather than dividing by zero.
      const double s = len > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(a.x + s * dx - x, a.y + s * dy - y));
    }
    // The nearest segment over the whole polyline must be within the flatness bound. The 1e-9
    // absorbs floating-point error at points lying exactly on the bound.
    ASSERT_LE(best, kFlatness + 1e-9) << t;
  }
}

TEST(GpGeometryTest, DashesStartAtTheOffsetIntoThePatternAndGoRoundCorners) {
  DeviceFigure square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true};
  DeviceFigures dashes;
  // The square's perimeter is 40 and the pattern is 6 on, 4 off. An offset of 2 starts partway
  // into the first dash, leaving only 4 of it.
  ASSERT_TRUE(DashFigures({square}, {6, 4}, 2, dashes));
  // 40 pixels round: on 0-4, off 4-8, on 8-14 (round the corner), ...
  ASSERT_GE(dashes.size(), 4u);
  EXPECT_EQ(dashes[0].points.size(), 2u);
  EXPECT_DOUBLE_EQ(dashes[0].points[1].x, 4);
  // The second dash runs from x = 8 to the corner (10, 0) and then down to (10, 4): 2 + 4 = 6
  // pixels, with the corner kept as a point.
  ASSERT_EQ(dashes[1].points.size(), 3u);
  EXPECT_DOUBLE_EQ(dashes[1].points[0].x, 8);
  EXPECT_DOUBLE_EQ(dashes[1].points[1].x, 10);  // the corner is a point of the dash
  EXPECT_DOUBLE_EQ(dashes[1].points[2].y, 4);
  DeviceFigures many;
  EXPECT_FALSE(DashFigures({DeviceFigure{{{0, 0}, {1e9, 0}}, false}}, {1, 1}, 0, many));
}

TEST(GpGeometryTest, ClipRegionsFollowTheFillMode) {
  // An outer and an inner square, both clockwise: winding fills the hole, alternate leaves it.
  DeviceFigure outer{{{0, 0}, {30, 0}, {30, 30}, {0, 30}}, true};
  DeviceFigure inner{{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, true};
  Region alternate = RegionFromFigures({outer, inner}, FillModeAlternate, -100, 100);
  Region winding = RegionFromFigures({outer, inner}, FillModeWinding, -100, 100);
  EXPECT_TRUE(alternate.Contains(5, 5));
  EXPECT_FALSE(alternate.Contains(15, 15));
  EXPECT_TRUE(winding.Contains(15, 15));
  // The point (30, 15) on the outer square's right edge is outside, so the right edge is excluded.
  EXPECT_FALSE(winding.Contains(30, 15));
  // A lone square gives one rectangle: its identical rows merge into a single piece instead of one
  // rectangle per row.
  EXPECT_EQ(RegionFromFigures({outer}, FillModeAlternate, -100, 100).Rects().size(), 1u);
  // Rows outside those asked for are left out.
  Region cut = RegionFromFigures({DeviceFigure{{{0, 0}, {30, 30}, {0, 30}}, true}}, FillModeAlternate, 5, 10);
  // The triangle spans rows 0 to 30, but only rows 5 to 10 are asked for, and the bounds keep
  // exactly that band.
  EXPECT_EQ(cut.Bounds().top, 5);
  EXPECT_EQ(cut.Bounds().bottom, 10);
}

TEST(GpGeometryTest, ClipShapesTooCostlyToRasterizeBecomeTheirBoundingBox) {
  DeviceFigure triangle{{{0, 0}, {3000, 3000}, {0, 3000}}, true};
  // The slanted edge alone steps once per row over 3000 rows, so the exact region needs more than
  // 2500 rectangles.
  EXPECT_GT(RegionFromFigures({triangle}, FillModeWinding, -10000, 10000).Rects().size(), 2500u);
  // The same triangle two thousand times over: as many crossings on every row.
  DeviceFigures copies(2000, triangle);
  Region box = RegionFromFigures(copies, FillModeWinding, -10000, 10000);
  // With the crossings on each row multiplied two thousandfold, the region falls back to a single
  // rectangle, the bounding box of all the copies.
  ASSERT_EQ(box.Rects().size(), 1u);
  EXPECT_EQ(box.Bounds(), (RECT{0, 0, 3000, 3000}));
}

TEST(GpGeometryTest, CombiningRegionsOfManyPiecesGivesARegionHoldingTheExactOne) {
  // Two combs of 2000 teeth, one across the other.
  std::vector<RECT> rows, columns;
  for (LONG i = 0; i < 2000; ++i) {
    rows.push_back({0, 2 * i, 4000, 2 * i + 1});
    columns.push_back({2 * i, 0, 2 * i + 1, 4000});
  }
  const Region across = Region::FromDisjointRects(rows), down = Region::FromDisjointRects(columns);
  ASSERT_EQ(across.Rects().size(), 2000u);
  // The exact intersection would be 2000 x 2000 one-pixel squares. The result is held to at most
  // kMaxRegionRects pieces yet still contains the true squares, such as (0, 0) and (2, 2).
  const Region both = CombineRegions(across, down, RGN_AND);
  EXPECT_TRUE(both.Contains(0, 0));
  EXPECT_TRUE(both.Contains(2, 2));
  EXPECT_LE(both.Rects().size(), kMaxRegionRects);
  // An exact difference would split each row into some 2000 pieces. The result is all of the first
  // region, its 2000 rows, which still holds the exact answer.
  EXPECT_EQ(CombineRegions(across, down, RGN_DIFF).Rects().size(), 2000u);  // all of the first
  EXPECT_EQ(CombineRegions(across, down, RGN_XOR).Bounds(), (RECT{0, 0, 4000, 4000}));
  // Few pieces are combined exactly.
  const Region few = CombineRegions(Region(RECT{0, 0, 10, 10}), Region(RECT{5, 5, 20, 20}), RGN_DIFF);
  // (7, 7) lies in both squares and is removed; (2, 7) lies only in the first and stays.
  EXPECT_FALSE(few.Contains(7, 7));
  EXPECT_TRUE(few.Contains(2, 7));
}

TEST(GpGeometryTest, RingsCutToABoxKeepTheirInsideAndLinesKeepTheirVisibleParts) {
  const std::vector<DPoint> ring = {{-100, -100}, {100, -100}, {0, 100}};
  // Every point of the cut ring must lie inside the box, whatever part of it the triangle's edges
  // cross.
  const std::vector<DPoint> cut = ClipRingToBox(ring, {-10, -10, 10, 10});
  for (const DPoint& p : cut) {
    EXPECT_LE(std::fabs(p.x), 10);
    EXPECT_LE(std::fabs(p.y), 10);
  }
  EXPECT_EQ(cut.size(), 4u);  // the box's corners where the triangle covers them, and two crossings
  std::vector<std::vector<DPoint>> parts;
  ClipPolylineToBox({{-100, 0}, {100, 0}, {100, 100}, {0, 5}}, parts, {-10, -10, 10, 10});
  // The first segment crosses the box from x = -10 to x = 10. The step down at x = 100 stays
  // outside. The last segment enters through y = 10 near x = 5.3 and ends at (0, 5) inside the
  // box, so it is a second part ending at x = 0.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NEAR(parts[0].front().x, -10, 1e-9);
  EXPECT_NEAR(parts[0].back().x, 10, 1e-9);
  EXPECT_DOUBLE_EQ(parts[1].back().x, 0);
}

}  // namespace
}  // namespace qf
