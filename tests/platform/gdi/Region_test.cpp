// Regions: exact rectangle sets while small, bounded when a file makes them
// complex.
#include <gtest/gtest.h>

#include "platform/gdi/Region.h"

namespace qf {
namespace {

// The pieces are multiplied out in 64 bits. The sum equals the covered area only because the
// pieces never overlap.
long long Area(const Region& region) {
  long long area = 0;
  for (const RECT& r : region.Rects()) area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return area;
}

TEST(Region, CombinesExactlyWhileSmall) {
  const Region a(RECT{0, 0, 10, 10}), b(RECT{5, 5, 15, 15});
  // Each square covers 100 and they overlap in [5, 10) x [5, 10), which is 25. So OR gives 175,
  // AND 25, DIFF 75 and XOR 150. (1, 1) lies only in a, (7, 7) in both and (13, 13) only in b.
  const struct {
    int mode;
    long long area;
    bool hasCorner, hasMiddle, hasFar;  // (1, 1), (7, 7), (13, 13)
  } cases[] = {
      {RGN_OR, 175, true, true, true},
      {RGN_AND, 25, false, true, false},
      {RGN_DIFF, 75, true, false, false},
      {RGN_XOR, 150, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Region r = a;
    r.Combine(b, c.mode);
    EXPECT_EQ(Area(r), c.area);  // pieces never overlap
    EXPECT_EQ(r.Contains(1, 1), c.hasCorner);
    EXPECT_EQ(r.Contains(7, 7), c.hasMiddle);
    EXPECT_EQ(r.Contains(13, 13), c.hasFar);
  }
}

TEST(Region, CrossingStripsAreKeptAsTheirBoundingBox) {
  // 300 rows crossed by 300 columns would be 90,000 pieces.
  Region rows, columns;
  for (LONG i = 0; i < 300; ++i) {
    rows.Combine(Region(RECT{0, 2 * i, 600, 2 * i + 1}), RGN_OR);
    columns.Combine(Region(RECT{2 * i, 0, 2 * i + 1, 600}), RGN_OR);
  }
  // The strips are one unit tall and two units apart, so they never touch and the union stays
  // exact at 300 pieces.
  ASSERT_EQ(rows.Rects().size(), 300u);
  Region crossing = rows;
  crossing.Combine(columns, RGN_OR);
  ASSERT_EQ(crossing.Rects().size(), 1u);
  EXPECT_EQ(crossing.Bounds(), (RECT{0, 0, 600, 600}));
  // The bounding box holds more than the exact union, but every row and every column still lies
  // inside it.
  for (LONG i = 0; i < 300; ++i) EXPECT_TRUE(crossing.Contains(2 * i, 1) && crossing.Contains(1, 2 * i));
  Region cut = rows;
  cut.Combine(columns, RGN_DIFF);
  ASSERT_EQ(cut.Rects().size(), 1u);
  // (1, 0) lies in row 0 but in no column, since the columns sit at even x. The exact difference
  // holds it, and so does the bounded one.
  EXPECT_TRUE(cut.Contains(1, 0));  // still holds what the exact result holds
}

}  // namespace
}  // namespace qf
