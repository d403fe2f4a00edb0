#include "ui/ZKTButtonGrid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ZKTButtonGrid, ColumnsFromTheWidthRowsToCoverTheCount) {
  struct Case {
    int count, innerWidth, innerHeight, cellWidth, cellHeight;
    int columns, rows, width, height;
  } cases[] = {
      {7, 75, 25, 25, 25, 3, 3, 79, 80},   // three cells wide: 3 x 3
      {7, 75, 200, 25, 25, 3, 3, 79, 80},  // too tall: rows shrink to what the count needs
      {2, 500, 25, 25, 25, 2, 1, 54, 30},  // never more columns than buttons
      {5, 10, 10, 25, 25, 1, 5, 29, 130},  // narrower than a cell: one column
      {4, 50, 50, 0, 0, 4, 1, 8, 6},       // a cell of no size counts as one pixel
      {0, 50, 50, 25, 25, 1, 1, 29, 30},
  };
  for (const Case& c : cases) {
    TZKTButtonGridLayout g = ZKTLayoutButtonGrid(c.count, c.innerWidth, c.innerHeight, c.cellWidth, c.cellHeight, 2);
    std::string what =
        std::to_string(c.count) + " in " + std::to_string(c.innerWidth) + "x" + std::to_string(c.innerHeight);
    EXPECT_EQ(g.Columns, c.columns) << what;
    EXPECT_EQ(g.Rows, c.rows) << what;
    EXPECT_EQ(g.Width, c.width) << what;
    EXPECT_EQ(g.Height, c.height) << what;
  }
}

}  // namespace
