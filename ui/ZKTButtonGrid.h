#pragma once
// A collection of embedded buttons arranged in rows and columns inside a
// bevelled control.
#include "ui/ZKTSpecialButtons.h"

// Columns and rows of a grid of `count` cells inside an area, and the size
// the grid control takes (twice the bevel added, one more pixel in height).
struct TZKTButtonGridLayout {
  int Columns = 1, Rows = 1, Width = 0, Height = 0;
};
TZKTButtonGridLayout ZKTLayoutButtonGrid(int count, int innerWidth, int innerHeight, int cellWidth, int cellHeight,
                                         int bevelWidth);
