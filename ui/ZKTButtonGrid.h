#pragma once
// A collection of embedded buttons arranged in rows and columns inside a
// bevelled control.
#include <memory>

#include "ui/ZKTCustomPanel.h"
#include "ui/ZKTEmbeddedButtons.h"

inline constexpr int kZKTMaxGridCell = 10000;
inline constexpr int kZKTMaxGridCells = 100000;

// Columns and rows of a grid of `count` cells inside an area, and the size
// the grid control takes (twice the bevel added, one more pixel in height).
struct TZKTButtonGridLayout {
  int Columns = 1, Rows = 1, Width = 0, Height = 0;
};
TZKTButtonGridLayout ZKTLayoutButtonGrid(int count, int innerWidth, int innerHeight, int cellWidth, int cellHeight,
                                         int bevelWidth);

class TZKTButtonGrid : public TZKTCustomBevelPanel, public IZKTButtonHost {
 public:
  explicit TZKTButtonGrid(qf::TComponent* owner);
  ~TZKTButtonGrid() override;

  TZKTSpecialButtons& Buttons() { return *buttons_; }
  int CellWidth() const { return cellWidth_; }
  void SetCellWidth(int value);
  int CellHeight() const { return cellHeight_; }
  void SetCellHeight(int value);
  // Given to every button as its click event at each layout.
  TZKTOnCustomBtnClick OnButtonClick;

  // Sizes the control to whole cells and puts each button in its cell.
  void LayoutButtons();
  void CustomButtonClick(TZKTSpecialButton*, int) override {}
  void ButtonsChanged() override { LayoutButtons(); }
  void Loaded() override;

 protected:
  // The buttons follow the grid's enabled state, as an edit's do.
  void WndProc(qf::TMessage& message) override;

 private:
  std::unique_ptr<TZKTSpecialButtons> buttons_;
  int cellWidth_ = 25, cellHeight_ = 25;
  bool layingOut_ = false;
};
