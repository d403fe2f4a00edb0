#include "ui/ZKTButtonGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ZKTControlsFixture.h"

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
      // Sizes from a damaged form stay within bounds that cannot overflow.
      {3, 50, 50, 2147483647, 2147483647, 1, 3, 10004, 30005},
      {2147483647, 50, -50, 25, 25, 2, 50000, 54, 1250005},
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

namespace zkttest {
namespace {

class ZKTButtonGridTest : public ZKTControlsTest {};

TEST_F(ZKTButtonGridTest, ButtonsTakeTheirCellsAndReportTheirIndex) {
  auto* grid = new TZKTButtonGrid(nullptr);  // freed with the form
  grid->SetParent(form.get());
  grid->SetBounds(10, 10, 3 * 25 + 2 * grid->Bevel().FrameWidth(), 25);
  std::vector<int> clicked;
  grid->OnButtonClick = [&](qf::TObject*, int index) { clicked.push_back(index); };
  grid->Buttons().BeginUpdate();
  for (int i = 0; i < 7; ++i) grid->Buttons().Add();
  grid->Buttons().EndUpdate();
  const int bevel = grid->Bevel().FrameWidth();
  EXPECT_EQ(grid->Width(), 75 + 2 * bevel);
  EXPECT_EQ(grid->Height(), 75 + 2 * bevel + 1);
  TZKTSpeedButton* fifth = grid->Buttons().Items(4)->SpeedButton();
  EXPECT_EQ(fifth->BoundsRect(), qf::Rect(bevel + 25, bevel + 25, bevel + 50, bevel + 50));
  form->Show();
  Pump();
  session->Click(grid->Handle(), bevel + 30, bevel + 30);
  Pump();
  EXPECT_EQ(clicked, (std::vector<int>{4}));
  delete grid->Buttons().Items(0);  // six left: still three columns, two rows
  EXPECT_EQ(grid->Height(), 50 + 2 * bevel + 1);
  grid->SetCellWidth(0);  // no division by zero; cells of one pixel
  EXPECT_EQ(grid->Buttons().Items(0)->SpeedButton()->Width(), 1);
}

// Buttons made while the grid is disabled come back with it.
TEST_F(ZKTButtonGridTest, ButtonsFollowTheGridsEnabledState) {
  auto* grid = new TZKTButtonGrid(nullptr);  // freed with the form
  grid->SetParent(form.get());
  grid->SetEnabled(false);
  grid->Buttons().Add();
  TZKTSpeedButton* button = grid->Buttons().Items(0)->SpeedButton();
  EXPECT_FALSE(button->Enabled());
  grid->SetEnabled(true);
  EXPECT_TRUE(button->Enabled());
  grid->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
}

}  // namespace
}  // namespace zkttest
