// The rectangle helpers: which points and rectangles count as inside, empty
// and common, on the cases callers lean on (edges, empty inputs).
#include <gtest/gtest.h>

#include "platform/user/Rects.h"

namespace qf {
namespace {

TEST(Rects, PointsOnTheRightAndBottomEdgesAreOutside) {
  const RECT r{10, 20, 30, 40};
  struct Case {
    POINT p;
    BOOL inside;
  } cases[] = {{{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 20}, FALSE}, {{10, 40}, FALSE}, {{9, 25}, FALSE}};
  for (const Case& c : cases) EXPECT_EQ(PtInRect(&r, c.p), c.inside) << c.p.x << "," << c.p.y;
  const RECT empty{5, 5, 5, 9};
  EXPECT_FALSE(PtInRect(&empty, POINT{5, 5}));
}

TEST(Rects, IntersectionAndUnionTreatEmptyRectanglesAsNothing) {
  struct Case {
    RECT a, b, intersection;
    BOOL overlap;
    RECT united;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, TRUE, {0, 0, 20, 20}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE, {0, 0, 20, 10}},  // touching only
      {{0, 0, 10, 10}, {3, 3, 3, 8}, {0, 0, 0, 0}, FALSE, {0, 0, 10, 10}},     // b empty
      {{50, 50, 40, 60}, {1, 2, 3, 4}, {0, 0, 0, 0}, FALSE, {1, 2, 3, 4}},     // a inverted
  };
  for (const Case& c : cases) {
    RECT out{7, 7, 7, 7};
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.overlap);
    EXPECT_EQ(out, c.intersection);
    EXPECT_TRUE(UnionRect(&out, &c.a, &c.b));
    EXPECT_EQ(out, c.united);
  }
  RECT out{7, 7, 7, 7}, e1{1, 1, 1, 1}, e2{4, 4, 2, 2};
  EXPECT_FALSE(UnionRect(&out, &e1, &e2));
  EXPECT_EQ(out, (RECT{0, 0, 0, 0}));
}

TEST(Rects, OffsetAndInflateMoveEverySide) {
  RECT r;
  SetRect(&r, 1, 2, 3, 4);
  OffsetRect(&r, 10, -20);
  EXPECT_EQ(r, (RECT{11, -18, 13, -16}));
  InflateRect(&r, 2, -1);
  EXPECT_EQ(r, (RECT{9, -17, 15, -17}));
  EXPECT_TRUE(IsRectEmpty(&r));
  RECT same = r;
  EXPECT_TRUE(EqualRect(&r, &same));
  // Far coordinates wrap instead of overflowing.
  RECT far{0x7FFFFFF0, 0, 0x7FFFFFFF, 1};
  OffsetRect(&far, 0x20, 0);
  EXPECT_LT(far.left, 0);
}

}  // namespace
}  // namespace qf
