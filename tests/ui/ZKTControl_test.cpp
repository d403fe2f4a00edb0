/*
 * Checks the control helpers of ui/ZKTControl.h: the border-band hit test and the check-state
 * mapping as plain functions, then, on the fixture form, how the graphic base control reports
 * bounds changes, starts up, keeps image indexes and draws when no background exists. Recorder
 * subclasses the graphic base and stores each OnBoundsChanged flag value so tests can compare them
 * as lists.
 */
#include "ui/ZKTControl.h"

#include <gtest/gtest.h>

#include "tests/ui/ZKTControlsFixture.h"
#include "ui/ZKTGraph.h"

using namespace qf;

namespace zkttest {
namespace {

TEST(ZKTSizingHitTest, BorderBandsAnswerTheirSizingCodes) {
  const TRect box{0, 0, 100, 100};
  struct Case {
    TPoint p;
    int code;
  } cases[] = {
      {{0, 0}, HTTOPLEFT},       {{50, 50}, 0},         {{99, 50}, HTRIGHT}, {{50, 97}, HTBOTTOM},
      {{50, 2}, HTTOP},          {{99, 0}, HTTOPRIGHT}, {{2, 50}, HTLEFT},   {{0, 99}, HTBOTTOMLEFT},
      {{99, 99}, HTBOTTOMRIGHT}, {{4, 4}, 0},           {{96, 96}, 0},  // the inner edge counts as inside
      {{3, 50}, HTLEFT},         {{97, 50}, HTRIGHT},
  };
  // With a band width of 4, x = 3 is in the left band and x = 4 inside, while x = 97 is in the
  // right band and 96 inside; a point in two bands gets the corner code.
  for (const Case& c : cases) EXPECT_EQ(ZKTSizingHitTest(c.p, box, 4), c.code) << c.p.x << "," << c.p.y;
}

TEST(ZKTMapCheckState, LowByteBecomesAFlagAndHighBitsStay) {
  struct Case {
    unsigned in, out;
  } cases[] = {{1, 64}, {2, 128}, {3, 256}, {0, 0}, {4, 0}, {0x00030002u, 0x00030080u}, {0xFF01, 64}};
  // Low byte 1, 2 and 3 become 64, 128 and 256 and any other low byte 0; bits from 16 up pass
  // through (0x00030002 gives 0x00030080) while bits 8 to 15 are cleared (0xFF01 gives 64).
  for (const Case& c : cases) EXPECT_EQ(ZKTMapCheckState(c.in), c.out) << std::hex << c.in;
}

class Recorder : public TZKTBaseGraphicControl {
 public:
  explicit Recorder(TComponent* owner) : TZKTBaseGraphicControl(owner) {
    // Flag values: 1 for a size change, 2 for a move, 3 for both.
    OnBoundsChanged = [this](TObject*, std::uint8_t flags) { reports.push_back(flags); };
  }
  std::vector<int> reports;
};

using ZKTControlTest = ZKTControlsTest;

TEST_F(ZKTControlTest, BoundsChangesReportMovedSizedOrBoth) {
  struct Case {
    TRect to;
    std::vector<int> reports;
  } cases[] = {
      {{15, 10, 45, 40}, {2}},  // moved
      {{10, 10, 50, 40}, {1}},  // sized
      {{20, 25, 70, 45}, {3}},  // both
      {{10, 10, 40, 40}, {}},   // unchanged
  };
  for (const Case& c : cases) {
    Recorder control(form.get());
    // The start rect is {10,10,40,40}; reports from this setup are cleared so only SetBoundsRect
    // counts.
    control.SetBounds(10, 10, 30, 30);
    control.reports.clear();
    control.SetBoundsRect(c.to);
    EXPECT_EQ(control.reports, c.reports) << c.to.left << "," << c.to.top;
  }
  Recorder loading(form.get());
  loading.reports.clear();
  loading.SetComponentStateItem(csLoading, true);
  loading.SetBounds(1, 2, 3, 4);
  EXPECT_TRUE(loading.reports.empty()) << "nothing is reported while loading";
}

TEST_F(ZKTControlTest, GraphicBaseStartsTransparentAt30By30) {
  Recorder control(form.get());
  EXPECT_TRUE(control.Transparent());
  EXPECT_FALSE(control.ControlStyle().Contains(csOpaque));
  EXPECT_TRUE(control.ControlStyle().Contains(csReplicatable));
  EXPECT_EQ(control.Width(), 30);
  EXPECT_EQ(control.Height(), 30);
  control.SetTransparent(false);
  EXPECT_TRUE(control.ControlStyle().Contains(csOpaque));
}

TEST_F(ZKTControlTest, ImageIndexesIgnoreNegativeValuesAndAFreedListIsForgotten) {
  Recorder control(form.get());
  auto* list = new TZKTBaseController(form.get());
  // A TZKTBaseController is accepted as the image list.
  control.SetImageList(list);
  control.SetImageIndex(3);
  // -1 and -5 are ignored, leaving 3 and the initial 0.
  control.SetImageIndex(-1);
  control.SetListIndex(-5);
  EXPECT_EQ(control.ImageIndex(), 3);
  EXPECT_EQ(control.ListIndex(), 0);
  delete list;
  EXPECT_EQ(control.ImageList(), nullptr) << "a freed image list leaves no dangling reference";
}

TEST_F(ZKTControlTest, TransparentControlWithoutABackgroundParentDrawsNothingBehindItself) {
  form->Show();
  Recorder control(form.get());
  control.SetParent(form.get());
  EXPECT_FALSE(control.HasBackground());
  EXPECT_EQ(control.GetBackBitmap(), nullptr);
  TBitmap target;
  target.SetSize(10, 10);
  target.Canvas().Brush().SetColor(clLime);
  target.Canvas().FillRect({0, 0, 10, 10});
  // With no background parent, DrawBackground still returns true but paints nothing, so the lime
  // fill stays, and GetBackOffset hands the point back unchanged.
  EXPECT_TRUE(control.DrawBackground(target.Canvas(), {0, 0, 10, 10}, {0, 0}));
  EXPECT_EQ(target.Canvas().Pixels(5, 5), clLime);
  TPoint offset;
  control.GetBackOffset({3, 4}, offset);
  EXPECT_EQ(offset, (TPoint{3, 4}));
}

}  // namespace
}  // namespace zkttest
