// Paths, painting, clipping and line style, read back from the metafile.
#include <gtest/gtest.h>

#include "tests/support/RenderSupport.h"

namespace {

using rendertest::AllPoints;
using rendertest::Bounds;
using rendertest::DrawOp;
using rendertest::Page;
using rendertest::RenderScene;

// Renders a default page with the given content and returns the points of its one fill; when no
// fill was recorded it returns an empty vector, so the caller's comparison fails instead of
// indexing past the end.
std::vector<qf::POINT> FillPoints(const std::string& content) {
  const auto fills = RenderScene(Page(content)).Of(DrawOp::Fill);
  EXPECT_EQ(fills.size(), 1u) << content;
  return fills.empty() ? std::vector<qf::POINT>{} : AllPoints(fills[0]);
}

// Like FillPoints, but returns the bounding rectangle of the one fill, or a zeroed RECT when
// nothing was filled.
qf::RECT FillBox(const std::string& content) {
  const auto fills = RenderScene(Page(content)).Of(DrawOp::Fill);
  EXPECT_EQ(fills.size(), 1u) << content;
  return fills.empty() ? qf::RECT{} : Bounds(fills[0]);
}

bool SameBox(const qf::RECT& a, const qf::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each of the four sign choices for re describes the same 40 by 50 rectangle at x 20..60, y
// 30..80, so each must record the same device box.
TEST(PathsTest, RectanglesWithNegativeSidesCoverTheSameArea) {
  const qf::RECT plain = FillBox("20 30 40 50 re f");
  EXPECT_TRUE(SameBox(FillBox("20 80 40 -50 re f"), plain));
  EXPECT_TRUE(SameBox(FillBox("60 30 -40 50 re f"), plain));
  EXPECT_TRUE(SameBox(FillBox("60 80 -40 -50 re f"), plain));
}

// v repeats the current point (10 10) as its first control, and y repeats the end point (150 150)
// as its second, so each must record the same fill, point for point, as the full c form.
TEST(PathsTest, CurveShortFormsTakeTheirControlsFromTheEnds) {
  EXPECT_EQ(FillPoints("10 10 m 20 150 150 150 v f"), FillPoints("10 10 m 10 10 20 150 150 150 c f"));
  EXPECT_EQ(FillPoints("10 10 m 20 150 150 150 y f"), FillPoints("10 10 m 20 150 150 150 150 150 c f"));
}

TEST(PathsTest, SubpathsStartAtMoveAndAfterClose) {
  // A move with no segment after it starts nothing.
  const auto one = RenderScene(Page("10 10 m 50 50 m 100 100 l S")).Of(DrawOp::Stroke);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(one[0].figures.size(), 1u);
  // Only the line's two ends remain, because the dropped move adds nothing.
  EXPECT_EQ(one[0].figures[0].size(), 2u);
  // After h a line starts at the start of the closed subpath.
  const auto closed = RenderScene(Page("10 10 m 100 10 l 100 100 l h 150 150 l S")).Of(DrawOp::Stroke);
  ASSERT_EQ(closed.size(), 1u);
  // The closed triangle is one figure and the line to 150 150 is a second.
  ASSERT_EQ(closed[0].figures.size(), 2u);
  const qf::POINT start = closed[0].figures[1].front();
  // Device pixels are 4/3 of a point, with y measured down from a page 200 points tall, so the
  // start 10 10 lands at about (13.3, 253.3); a one-pixel tolerance absorbs rounding.
  EXPECT_NEAR(start.x, 10 * 4.0 / 3, 1);
  EXPECT_NEAR(start.y, 190 * 4.0 / 3, 1);
}

TEST(PathsTest, PaintingOperatorsChooseFillRuleAndOrder) {
  struct Case {
    const char* op;
    std::vector<DrawOp::Kind> kinds;
    int fillMode;  // 1 alternate, 2 winding
  };
  // Only fills have their mode compared, so the zeros on stroke-only rows are never checked; B and
  // b must record the fill before the stroke, and n records nothing.
  const Case cases[] = {
      {"f", {DrawOp::Fill}, 2},
      {"f*", {DrawOp::Fill}, 1},
      {"S", {DrawOp::Stroke}, 0},
      {"s", {DrawOp::Stroke}, 0},
      {"B", {DrawOp::Fill, DrawOp::Stroke}, 2},
      {"B*", {DrawOp::Fill, DrawOp::Stroke}, 1},
      {"b", {DrawOp::Fill, DrawOp::Stroke}, 2},
      {"b*", {DrawOp::Fill, DrawOp::Stroke}, 1},
      {"n", {}, 0},
  };
  for (const Case& c : cases) {
    const auto scene = RenderScene(Page(std::string("10 10 m 100 10 l 100 100 l ") + c.op));
    ASSERT_EQ(scene.ops.size(), c.kinds.size()) << c.op;
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      EXPECT_EQ(scene.ops[i].kind, c.kinds[i]) << c.op;
      if (scene.ops[i].kind == DrawOp::Fill) {
        EXPECT_EQ(scene.ops[i].fillMode, c.fillMode) << c.op;
      }
    }
  }
  // s and b close the figure: the stroke comes back to the start.
  const auto closed = RenderScene(Page("10 10 m 100 10 l 100 100 l s")).Of(DrawOp::Stroke);
  ASSERT_EQ(closed.size(), 1u);
  // The three given points plus the return to 10 10 make at least four.
  EXPECT_GE(closed[0].figures[0].size(), 4u);
}

TEST(PathsTest, ClipIsSetByNOnlyAndIntersects) {
  // W n clips what follows.
  const auto clipped = RenderScene(Page("0 0 50 50 re W n 0 0 100 100 re f")).Of(DrawOp::Fill);
  ASSERT_EQ(clipped.size(), 1u);
  ASSERT_EQ(clipped[0].clip.size(), 1u);
  // The clip's right edge is 50 × 4/3 ≈ 66.7 px, and its top is (200 − 50) × 4/3 = 200 px, because
  // y is flipped.
  EXPECT_NEAR(clipped[0].clip[0].right, 50 * 4.0 / 3, 0.5);
  EXPECT_NEAR(clipped[0].clip[0].top, 150 * 4.0 / 3, 0.5);
  // W f fills without clipping; the clip comes with the next n.
  const auto later =
      RenderScene(Page("0 0 50 50 re W f 0 0 100 100 re f 120 120 10 10 re n 0 0 100 100 re f")).Of(DrawOp::Fill);
  // The clip is taken from the path present at the next n (the 120 120 square), not from the path
  // W came with, so the third fill's clip starts at 160 px and the middle fill has none.
  ASSERT_EQ(later.size(), 3u);
  EXPECT_TRUE(later[1].clip.empty());
  ASSERT_EQ(later[2].clip.size(), 1u);
  EXPECT_NEAR(later[2].clip[0].left, 120 * 4.0 / 3, 0.5);
  // Clips intersect: two crossing rectangles leave their overlap.
  const auto both = RenderScene(Page("0 0 60 60 re W n 40 40 60 60 re W* n 0 0 200 200 re f")).Of(DrawOp::Fill);
  ASSERT_EQ(both.size(), 1u);
  ASSERT_EQ(both[0].clip.size(), 1u);
  // The x ranges 0..60 and 40..100 overlap at 40..60, which is 53.3 to 80 px, leaving a single
  // rectangle.
  EXPECT_NEAR(both[0].clip[0].left, 40 * 4.0 / 3, 0.5);
  EXPECT_NEAR(both[0].clip[0].right, 60 * 4.0 / 3, 0.5);
}

TEST(PathsTest, DashPatternsAndTheirEdgeCases) {
  struct Case {
    const char* name;
    const char* style;
    bool dashed;
  };
  // A dashed stroke records more than one figure and a solid one records exactly one; this is what
  // the loop tests.
  const Case cases[] = {
      {"a dash array", "[6 6] 0 d", true},
      {"blanks inside the brackets", "[ 6  6 ] 0 d", true},
      {"an odd array repeats", "[6] 0 d", true},
      {"a zero element is a quarter point", "[0 6] 0 d", true},
      {"an empty array is solid", "[6 6] 0 d [] 0 d", false},
      {"an empty array with a phase is solid", "[6 6] 0 d [] 3 d", false},
      {"a zero line width does not divide", "0 w [6 6] 3 d", true},
      {"no bracket changes nothing", "(x) d", false},
  };
  for (const Case& c : cases) {
    const auto strokes = RenderScene(Page(std::string(c.style) + " 10 100 m 190 100 l S")).Of(DrawOp::Stroke);
    ASSERT_EQ(strokes.size(), 1u) << c.name;
    EXPECT_EQ(strokes[0].figures.size() > 1, c.dashed) << c.name;
  }
  // Three elements stroke as the six-element pattern they repeat to.
  const auto odd = RenderScene(Page("[10 5 20] 0 d 0 100 m 200 100 l S")).Of(DrawOp::Stroke);
  const auto six = RenderScene(Page("[10 5 20 10 5 20] 0 d 0 100 m 200 100 l S")).Of(DrawOp::Stroke);
  ASSERT_EQ(odd.size(), 1u);
  ASSERT_EQ(six.size(), 1u);
  // [10 5 20] runs on as 10 on, 5 off, 20 on, then 10 off, 5 on, 20 off, which is exactly the
  // six-element array.
  EXPECT_EQ(odd[0].figures, six[0].figures);
  // The dash is divided by the line width, which the pen multiplies again:
  // dashes keep their length in points.
  const auto wide = RenderScene(Page("4 w [30 30] 0 d 0 100 m 200 100 l S")).Of(DrawOp::Stroke);
  ASSERT_EQ(wide.size(), 1u);
  ASSERT_GE(wide[0].figures.size(), 2u);
  // 30 points at 4/3 pixels per point gives a first dash 40 px long, the same as at width one.
  EXPECT_NEAR(wide[0].figures[0].back().x - wide[0].figures[0].front().x, 40, 1);
}

TEST(PathsTest, JoinsCapsAndWidthReachThePen) {
  struct Case {
    const char* style;
    qf::DWORD bits;
    qf::DWORD mask;
  };
  // 7 is not a join style, so "1 j 7 j" keeps the round join set before it.
  const Case cases[] = {
      {"0 J", qf::PS_ENDCAP_FLAT, qf::PS_ENDCAP_MASK},   {"1 J", qf::PS_ENDCAP_ROUND, qf::PS_ENDCAP_MASK},
      {"2 J", qf::PS_ENDCAP_SQUARE, qf::PS_ENDCAP_MASK}, {"0 j", qf::PS_JOIN_MITER, qf::PS_JOIN_MASK},
      {"1 j", qf::PS_JOIN_ROUND, qf::PS_JOIN_MASK},      {"2 j", qf::PS_JOIN_BEVEL, qf::PS_JOIN_MASK},
      {"1 j 7 j", qf::PS_JOIN_ROUND, qf::PS_JOIN_MASK},
  };
  // Each mask keeps only the cap bits or only the join bits of the recorded pen style.
  for (const Case& c : cases) {
    const auto strokes =
        RenderScene(Page(std::string("3 w ") + c.style + " 10 10 m 100 100 l 150 10 l S")).Of(DrawOp::Stroke);
    ASSERT_EQ(strokes.size(), 1u) << c.style;
    EXPECT_EQ(strokes[0].penStyle & c.mask, c.bits) << c.style;
    // A width of 3 points at 4/3 px per point gives a 4 px pen in every case.
    EXPECT_EQ(strokes[0].penWidth, 4u) << c.style;
  }
}

}  // namespace
