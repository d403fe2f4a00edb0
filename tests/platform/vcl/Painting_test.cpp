/*
 * Checks how a window paints its windowless children. The fixture puts a red board window on a
 * form with three TraceGraphic children: a clear one, an opaque one, and a blue one that overlaps
 * both. Each paint call is recorded in trace. The tests compare that record with the expected
 * order and read pixels from the headless session to see which areas the erase and each child
 * cover. They also draw through a child's canvas outside painting to check clipping. A second
 * namespace block adds a control that paints by blitting a bitmap, and checks that the blit stays
 * inside the update region and off a child window.
 */
#include <gtest/gtest.h>

#include "tests/platform/vcl/ControlsFixture.h"

namespace qf::controlstest {
namespace {

class Painting : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(300, 200);
    board = new TraceWindow(form.get(), trace, "board");
    board->SetBounds(0, 0, 150, 80);
    board->SetColor(clRed);
    board->SetParent(form.get());
    clear = new TraceGraphic(form.get(), trace, "clear");
    clear->SetBounds(10, 10, 30, 30);
    clear->SetParent(board);
    opaque = new TraceGraphic(form.get(), trace, "opaque");
    // Set before placement, so the very first paint already leaves this child out of the erase.
    opaque->SetOpaque(true);
    opaque->SetBounds(50, 10, 30, 30);
    opaque->SetParent(board);
    // The fourth argument is clBlue; the pixel test reads that colour at 45,45, a point inside
    // this child alone.
    blue = new TraceGraphic(form.get(), trace, "blue", clBlue);
    blue->SetBounds(30, 30, 30, 30);
    blue->SetParent(board);
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }

  Trace trace;
  std::unique_ptr<TForm> form;
  TraceWindow* board;
  TraceGraphic *clear, *opaque, *blue;
};

TEST_F(Painting, TheParentPaintsThenItsWindowlessChildrenInZOrder) {
  // The order comes from SetUp's Show and Pump: the board erases, paints itself, then paints each
  // windowless child in the order they were parented.
  Trace expected{"board erase", "board", "clear", "opaque", "blue"};
  EXPECT_EQ(trace, expected);
  trace.clear();
  // Moving clear to the front puts it last in z order, so it now paints after blue.
  clear->BringToFront();
  // Invalidating the board repaints it together with all its windowless children.
  board->Invalidate();
  Pump();
  expected = {"board erase", "board", "opaque", "blue", "clear"};
  EXPECT_EQ(trace, expected);
}

TEST_F(Painting, OpaqueChildrenAreLeftOutOfTheEraseAndClearOnesGetTheBackground) {
  HWND h = board->Handle();
  // Board coordinates: 15,15 lies only in clear, 65,15 only in opaque, 45,45 only in blue, and
  // 100,60 in none of the children.
  EXPECT_EQ(session->Pixel(h, 15, 15), static_cast<COLORREF>(clRed)) << "under the transparent child";
  EXPECT_NE(session->Pixel(h, 65, 15), static_cast<COLORREF>(clRed)) << "under the opaque child";
  EXPECT_EQ(session->Pixel(h, 45, 45), static_cast<COLORREF>(clBlue)) << "the painting child";
  EXPECT_EQ(session->Pixel(h, 100, 60), static_cast<COLORREF>(clRed)) << "the parent's own area";
  // Repainting only the transparent child erases the parent's part first.
  blue->Hide();
  Pump();
  EXPECT_EQ(session->Pixel(h, 45, 45), static_cast<COLORREF>(clRed));
}

TEST_F(Painting, TheCanvasOutsidePaintingLandsOnTheControlClippedToItAndItsParent) {
  auto* corner = new TraceGraphic(form.get(), trace, "corner");
  // The corner spans 140..160 by 70..90, while the board is 150 by 80. Only its part up to 150,80
  // lies on the board.
  corner->SetBounds(140, 70, 20, 20);  // over the board's lower right corner
  corner->SetParent(board);
  Pump();
  corner->Canvas().Brush().SetColor(clLime);
  // The rectangle is in the corner's own coordinates and reaches far past it on every side, so
  // only clipping limits what is filled.
  corner->Canvas().FillRect(Rect(-100, -100, 100, 100));
  FreeDeviceContexts();
  HWND h = board->Handle();
  // Board point 145,75 is 5,5 in the corner, and 135,75 is left of its edge at 140. Since the
  // board sits at 0,0, form point 155,75 is in the corner but right of the board's edge at 150.
  EXPECT_EQ(session->Pixel(h, 145, 75), static_cast<COLORREF>(clLime));
  EXPECT_EQ(session->Pixel(h, 135, 75), static_cast<COLORREF>(clRed)) << "left of the control";
  EXPECT_NE(session->Pixel(form->Handle(), 155, 75), static_cast<COLORREF>(clLime)) << "outside the parent";
  // Without a parent there is nothing to draw on.
  TraceGraphic orphan(nullptr, trace, "orphan");
  EXPECT_THROW(orphan.Canvas().FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

}  // namespace
}  // namespace qf::controlstest

namespace qf::controlstest {
namespace {

// Paints its whole client by copying a bitmap of one colour onto it.
class BlitWindow : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // Public, so the test can change the colour the next Paint uses.
  TColor fill = clRed;

 protected:
  // Paint fills a bitmap the size of the control and copies it over the whole client rectangle.
  // Only the update region limits where the copy lands.
  void Paint() override {
    TBitmap picture;
    picture.SetSize(Width(), Height());
    picture.Canvas().Brush().SetColor(fill);
    picture.Canvas().FillRect(Rect(0, 0, Width(), Height()));
    Canvas().CopyRect(ClientRect(), picture.Canvas(), ClientRect());
  }
};

// A blit while painting changes only the update region and leaves the
// window's children alone, as fills and text do.
TEST_F(ControlsTest, ABlitWhilePaintingStaysInsideTheUpdateRegion) {
  auto form = NewForm(300, 200);
  auto* board = new BlitWindow(form.get());
  board->SetBounds(0, 0, 200, 100);
  board->SetParent(form.get());
  Trace childPaints;
  auto* child = new TraceWindow(form.get(), childPaints, "child");
  child->SetBounds(100, 50, 40, 30);
  child->SetColor(clLime);
  child->SetParent(board);
  form->Show();
  Pump();
  // ASSERT, because the later checks compare against this first paint.
  ASSERT_EQ(session->Pixel(board->Handle(), 50, 50), static_cast<COLORREF>(clRed));
  board->fill = clBlue;
  const RECT corner{0, 0, 10, 10};
  // Only the 10 by 10 corner is invalidated, and FALSE asks for no background erase.
  InvalidateRect(board->Handle(), &corner, FALSE);
  Pump();
  EXPECT_EQ(session->Pixel(board->Handle(), 5, 5), static_cast<COLORREF>(clBlue));
  EXPECT_EQ(session->Pixel(board->Handle(), 50, 50), static_cast<COLORREF>(clRed)) << "outside the update region";
  // The child window at 100,50 in the board lies inside the copied client rectangle, yet it must
  // keep its lime.
  EXPECT_EQ(session->Pixel(child->Handle(), 5, 5), static_cast<COLORREF>(clLime)) << "over the child window";
}

}  // namespace
}  // namespace qf::controlstest
