#include "ui/ZKTButtonGrid.h"

#include <algorithm>

#include "platform/rtl/PropertyTable.h"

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

QF_REGISTER_CLASS(TZKTButtonGrid, TZKTCustomBevelPanel) {
  using C = TZKTButtonGrid;
  t.Object("Buttons", [](C& g) -> qf::TPersistent* { return &g.Buttons(); });
  t.Int("CellWidth", &C::CellWidth, &C::SetCellWidth).Default(25);
  t.Int("CellHeight", &C::CellHeight, &C::SetCellHeight).Default(25);
}

TZKTButtonGrid::TZKTButtonGrid(qf::TComponent* owner)
    : TZKTCustomBevelPanel(owner), buttons_(std::make_unique<TZKTSpecialButtons>(this)) {}

TZKTButtonGrid::~TZKTButtonGrid() = default;

void TZKTButtonGrid::SetCellWidth(int value) {
  if (value == cellWidth_) return;
  cellWidth_ = value;
  LayoutButtons();
}

void TZKTButtonGrid::SetCellHeight(int value) {
  if (value == cellHeight_) return;
  cellHeight_ = value;
  LayoutButtons();
}

void TZKTButtonGrid::Loaded() {
  TZKTCustomBevelPanel::Loaded();
  LayoutButtons();
}

void TZKTButtonGrid::LayoutButtons() {
  if (IsLoading() || layingOut_ || !buttons_) return;
  layingOut_ = true;
  const int bevel = Bevel().FrameWidth();
  const int cellWidth = std::max(1, cellWidth_), cellHeight = std::max(1, cellHeight_);
  const TZKTButtonGridLayout grid =
      ZKTLayoutButtonGrid(buttons_->Count(), Width() - 2 * bevel, Height() - 2 * bevel, cellWidth, cellHeight, bevel);
  SetBounds(Left(), Top(), grid.Width, grid.Height);
  for (int i = 0; i < buttons_->Count(); ++i) {
    TZKTSpecialButton* item = buttons_->Items(i);
    item->OnClick = OnButtonClick;
    if (TZKTSpeedButton* button = item->SpeedButton())
      button->SetBounds(bevel + (i % grid.Columns) * cellWidth, bevel + (i / grid.Columns) % grid.Rows * cellHeight,
                        cellWidth, cellHeight);
  }
  layingOut_ = false;
}
