// MulDiv rounds half away from zero on the exact 64-bit product and answers
// -1 where there is no 32-bit result; the gradient painters depend on both.
#include <gtest/gtest.h>

#include <climits>

#include "platform/kernel/MulDiv.h"

namespace qf {
namespace {

TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsWithMinusOne) {
  struct Case {
    int a, b, c, result;
  } cases[] = {
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, 2, -3},
      {-5, -1, -2, -3},
      {7, 1, 3, 2},
      {8, 1, 3, 3},
      {-8, 1, 3, -3},
      {3, 10, 4, 8},
      {0, 5, 7, 0},
      {1, 1, 0, -1},
      {0, 0, 0, -1},
      {INT_MAX, 2, 2, INT_MAX},  // the product exceeds 32 bits
      {INT_MAX, 2, 1, -1},
      {INT_MIN, 1, -1, -1},  // no 32-bit result
      {INT_MIN, 1, 1, INT_MIN},
      {200000, 300000, 100000, 600000},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
}

}  // namespace
}  // namespace qf
