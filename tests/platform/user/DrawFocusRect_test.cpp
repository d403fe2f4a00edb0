// The focus rectangle: every other pixel of the frame, XORed with the DC's
// background colour where x + y is odd and its text colour elsewhere, so
// that a second call takes it away again.
#include <gtest/gtest.h>

#include "platform/user/UserDrawing.h"
#include "tests/platform/user/DrawingSupport.h"

namespace qf {
namespace {

// 'X' black, '.' white, '?' anything else.
std::vector<std::string> BlackOnWhite(const test::RasterCanvas& canvas) {
  std::vector<std::string> rows;
  for (int y = 0; y < canvas.Height(); ++y) {
    std::string row;
    for (int x = 0; x < canvas.Width(); ++x) {
      COLORREF c = GetPixel(canvas.dc(), x, y);
      row += c == RGB(0, 0, 0) ? 'X' : c == RGB(255, 255, 255) ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(DrawFocusRect, DotsTheFrameByTheDCColours) {
  struct Case {
    const char* name;
    COLORREF text, background;
    RECT rect;
    std::vector<std::string> map;
  } cases[] = {
      // Black text on white: the pixels with x + y odd are inverted.
      {"black_on_white",
       RGB(0, 0, 0),
       RGB(255, 255, 255),
       {1, 1, 7, 5},
       {"........", "..X.X.X.", ".X......", "......X.", ".X.X.X..", "........"}},
      // White text on black: the others are.
      {"white_on_black",
       RGB(255, 255, 255),
       RGB(0, 0, 0),
       {1, 1, 7, 5},
       {"........", ".X.X.X..", "......X.", ".X......", "..X.X.X.", "........"}},
      // One pixel high: a single dotted row.
      {"one_row",
       RGB(0, 0, 0),
       RGB(255, 255, 255),
       {2, 2, 7, 3},
       {"........", "........", "...X.X..", "........", "........", "........"}},
  };
  for (const Case& c : cases) {
    test::RasterCanvas canvas(8, 6);
    SetTextColor(canvas.dc(), c.text);
    SetBkColor(canvas.dc(), c.background);
    EXPECT_TRUE(DrawFocusRect(canvas.dc(), &c.rect));
    EXPECT_EQ(BlackOnWhite(canvas), c.map) << c.name;
  }
}

TEST(DrawFocusRect, SecondCallRestoresThePicture) {
  test::DistinctSysColors colors;
  test::Canvas canvas(16, 16);
  RECT glyph{1, 1, 14, 14};
  DrawFrameControl(canvas.dc(), &glyph, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  std::vector<std::string> before = canvas.Map();
  RECT focus{0, 2, 15, 13};
  DrawFocusRect(canvas.dc(), &focus);
  EXPECT_NE(canvas.Map(), before);
  DrawFocusRect(canvas.dc(), &focus);
  EXPECT_EQ(canvas.Map(), before);
  // The DC's brush is its own again.
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
}

TEST(DrawFocusRect, RefusesNoRectangleOrDC) {
  test::RasterCanvas canvas(4, 4);
  RECT r{0, 0, 4, 4};
  EXPECT_FALSE(DrawFocusRect(canvas.dc(), nullptr));
  EXPECT_FALSE(DrawFocusRect(nullptr, &r));
  RECT inverted{3, 3, 1, 1};
  EXPECT_TRUE(DrawFocusRect(canvas.dc(), &inverted));
  EXPECT_EQ(BlackOnWhite(canvas), std::vector<std::string>(4, "...."));
}

}  // namespace
}  // namespace qf
