#include "ui/ZKTButtonGrid.h"

#include <algorithm>

TZKTButtonGridLayout ZKTLayoutButtonGrid(int count, int innerWidth, int innerHeight, int cellWidth, int cellHeight,
                                         int bevelWidth) {
  // A cell of no size would divide by zero; it counts as one pixel.
  cellWidth = std::max(1, cellWidth);
  cellHeight = std::max(1, cellHeight);
  count = std::max(0, count);
  TZKTButtonGridLayout grid;
  grid.Columns = std::max(1, std::min(count, innerWidth / cellWidth));
  grid.Rows = std::max(1, innerHeight / cellHeight);
  while (grid.Rows * grid.Columns < count) ++grid.Rows;
  while (grid.Rows > 1 && (grid.Rows - 1) * grid.Columns >= count) --grid.Rows;
  grid.Width = grid.Columns * cellWidth + 2 * bevelWidth;
  grid.Height = grid.Rows * cellHeight + 2 * bevelWidth + 1;
  return grid;
}
