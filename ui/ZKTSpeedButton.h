#pragma once
// The speed buttons' styles and the layout of a grid of buttons, and what an
// edit that embeds buttons offers them (so that the buttons and the edit do
// not include each other).
#include <string>

#include "ui/ZKTButtonBase.h"

// The visual-styles class a style draws with.
const char* ZKTButtonStyleThemeClass(TZKTUserButtonStyle style);
// Styles that show their parent through the button.
bool ZKTButtonStyleTransparent(TZKTUserButtonStyle style);

// Columns and rows of a grid of `count` cells inside an area, and the size
// the grid control takes (twice the bevel added, one more pixel in height).
struct TZKTButtonGrid {
  int Columns = 1, Rows = 1, Width = 0, Height = 0;
};
TZKTButtonGrid ZKTLayoutButtonGrid(int count, int innerWidth, int innerHeight, int cellWidth, int cellHeight,
                                   int bevelWidth);

class TZKTSpeedButton;

// An edit that embeds buttons: a button's click and a change of the
// collection reach it through this.
class IZKTButtonHost {
 public:
  virtual ~IZKTButtonHost() = default;
  virtual void CustomButtonClick(TZKTSpeedButton* button, int index) = 0;
  virtual void ButtonsChanged() = 0;
};
