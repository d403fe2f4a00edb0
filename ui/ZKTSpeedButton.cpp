#include "ui/ZKTSpeedButton.h"

#include <algorithm>

const char* ZKTButtonStyleThemeClass(TZKTUserButtonStyle style) {
  switch (style) {
    case ubsCombo: return "COMBOBOX";
    case ubsWin31:
    case ubsWin40:
    case ubsTarvel:
    case ubsIntegrated:
    case ubsWin40Ext: return "BUTTON";
    default: return "TOOLBAR";
  }
}

bool ZKTButtonStyleTransparent(TZKTUserButtonStyle style) {
  return style == ubsExplorerColored || style == ubsIntegrated || style == ubsOfficeTransp;
}

TZKTButtonGrid ZKTLayoutButtonGrid(int count, int innerWidth, int innerHeight, int cellWidth, int cellHeight,
                                   int bevelWidth) {
  // A cell of no size would divide by zero; it counts as one pixel.
  cellWidth = std::max(1, cellWidth);
  cellHeight = std::max(1, cellHeight);
  count = std::max(0, count);
  TZKTButtonGrid grid;
  grid.Columns = std::max(1, std::min(count, innerWidth / cellWidth));
  grid.Rows = std::max(1, innerHeight / cellHeight);
  while (grid.Rows * grid.Columns < count) ++grid.Rows;
  while (grid.Rows > 1 && (grid.Rows - 1) * grid.Columns >= count) --grid.Rows;
  grid.Width = grid.Columns * cellWidth + 2 * bevelWidth;
  grid.Height = grid.Rows * cellHeight + 2 * bevelWidth + 1;
  return grid;
}
