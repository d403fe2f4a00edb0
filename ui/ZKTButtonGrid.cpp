/*
 * Arranges a grid control's embedded buttons in equal cells. ZKTLayoutButtonGrid turns the button
 * count, the width inside the bevel and a cell size into columns, rows and the control's outer
 * size. LayoutButtons applies that layout, resizing the control and setting each button's bounds.
 * Layout runs when a cell size or the button set changes and once after loading, but never while
 * loading.
 */
#include "ui/ZKTButtonGrid.h"

#include <algorithm>

#include "platform/rtl/PropertyTable.h"

TZKTButtonGridLayout ZKTLayoutButtonGrid(int count, int innerWidth, [[maybe_unused]] int innerHeight, int cellWidth,
                                         int cellHeight, int bevelWidth) {
  // A cell of no size would divide by zero; it counts as one pixel. The
  // upper bounds keep every product of the layout within an int.
  cellWidth = std::clamp(cellWidth, 1, kZKTMaxGridCell);
  cellHeight = std::clamp(cellHeight, 1, kZKTMaxGridCell);
  count = std::clamp(count, 0, kZKTMaxGridCells);
  innerWidth = std::max(0, innerWidth);
  TZKTButtonGridLayout grid;
  // Columns are as many whole cells as fit the width, at most the count and at least one. For
  // example, 7 buttons, inner width 80 and 25-pixel cells give 3 columns and 3 rows; the control
  // is then 75 plus twice the bevel wide, and one pixel more in height.
  grid.Columns = std::max(1, std::min(count, innerWidth / cellWidth));
  // Rows start from the height and move up or down until they just cover
  // the count, which is where they end whatever the height was.
  grid.Rows = std::max(1, (count + grid.Columns - 1) / grid.Columns);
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
  // The stored value is not clamped; LayoutButtons clamps its own copy each time.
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
  // This call is needed because LayoutButtons returns at once while the component is loading.
  LayoutButtons();
}

void TZKTButtonGrid::WndProc(qf::TMessage& message) {
  TZKTCustomBevelPanel::WndProc(message);
  if (message.Msg == qf::CM_ENABLEDCHANGED && buttons_) buttons_->OwnerEnabledChanged();
}

void TZKTButtonGrid::LayoutButtons() {
  // The flag makes any call that arrives while this layout is running return at once.
  if (IsLoading() || layingOut_ || !buttons_) return;
  layingOut_ = true;
  const int bevel = Bevel().FrameWidth();
  const int cellWidth = std::clamp(cellWidth_, 1, kZKTMaxGridCell);
  const int cellHeight = std::clamp(cellHeight_, 1, kZKTMaxGridCell);
  // The inner width comes from the present width, so the control snaps to whole columns. With
  // width 100, bevel 2 and 25-pixel cells, 96 gives 3 columns and a new width of 79, which the
  // next layout keeps.
  const TZKTButtonGridLayout grid =
      ZKTLayoutButtonGrid(buttons_->Count(), Width() - 2 * bevel, Height() - 2 * bevel, cellWidth, cellHeight, bevel);
  SetBounds(Left(), Top(), grid.Width, grid.Height);
  for (int i = 0; i < buttons_->Count(); ++i) {
    TZKTSpecialButton* item = buttons_->Items(i);
    item->OnClick = OnButtonClick;
    // Buttons fill the grid row by row. With 3 columns, button 5 sits in column 2, row 1, at
    // bevel+50, bevel+25.
    if (TZKTSpeedButton* button = item->SpeedButton())
      button->SetBounds(bevel + (i % grid.Columns) * cellWidth, bevel + (i / grid.Columns) % grid.Rows * cellHeight,
                        cellWidth, cellHeight);
  }
  layingOut_ = false;
}
