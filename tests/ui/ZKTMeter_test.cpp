/*
 * Tests the progress meter. The setters keep min, max, user value and percent position consistent,
 * and alignment is read from forms by name. On a shown form the meter redraws its bar only when a
 * move reaches the delta or a repaint reaches the meter, and it reuses its painted ground between
 * steps. While hidden it never draws, and it fills from the end its direction names. The drawing
 * tests compare the meter's BarDraws and GroundFills counters.
 */
#include "ui/ZKTMeter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/FormResource.h"
#include "tests/ui/ZKTControlsFixture.h"

using namespace qf;

namespace zkttest {
namespace {

TEST(ZKTMeterValues, RangesPositionsAndUserValuesStayInStep) {
  struct Case {
    const char* what;
    void (*act)(TZKTProgressFill&);
    int min, max, user, position;
  } cases[] = {
      {"max onto min is ignored", [](TZKTProgressFill& m) { m.SetMaxValue(0); }, 0, 100, 0, 0},
      {"max below min swaps the ends", [](TZKTProgressFill& m) { m.SetMaxValue(-5); }, -5, 0, 0, 100},
      {"min onto max is ignored", [](TZKTProgressFill& m) { m.SetMinValue(100); }, 0, 100, 0, 0},
      {"min above max swaps the ends", [](TZKTProgressFill& m) { m.SetMinValue(200); }, 100, 200, 100, 0},
      {"user value beyond max", [](TZKTProgressFill& m) { m.SetUserValue(500); }, 0, 100, 100, 100},
      {"user value below min", [](TZKTProgressFill& m) { m.SetUserValue(-3); }, 0, 100, 0, 0},
      {"position above 100", [](TZKTProgressFill& m) { m.SetPosition(150); }, 0, 100, 100, 100},
      {"user value of pages",
       [](TZKTProgressFill& m) {
         m.SetMaxValue(7);
         m.SetUserValue(3);
       },
       0, 7, 3, 43},
      {"position onto pages",
       [](TZKTProgressFill& m) {
         m.SetMaxValue(7);
         m.SetPosition(50);
       },
       0, 7, 4, 50},
      {"a half percent rounds to even, down",
       [](TZKTProgressFill& m) {
         m.SetMaxValue(8);
         m.SetUserValue(1);  // 12.5 %
       },
       0, 8, 1, 12},
      {"a half percent rounds to even, up",
       [](TZKTProgressFill& m) {
         m.SetMaxValue(8);
         m.SetUserValue(3);  // 37.5 %
       },
       0, 8, 3, 38},
      {"a half user value rounds to even",
       [](TZKTProgressFill& m) {
         m.SetMaxValue(2);
         m.SetPosition(25);  // 0.5 of a unit
       },
       0, 2, 0, 25},
      {"user value outside a narrowed range becomes the new max",
       [](TZKTProgressFill& m) {
         m.SetUserValue(80);
         m.SetMaxValue(40);
       },
       0, 40, 40, 100},
  };
  // Each case starts from a new meter at 0..100 with value and position 0. Position is the user
  // value as a percentage of the range: 3 of 7 is 42.86 %, giving 43. Position 50 of 7 is 3.5
  // units, which rounds to even 4. 12.5 % and 37.5 % round to even 12 and 38, and 25 % of 2 is
  // 0.5, which rounds to 0. A new end equal to the other end is ignored, one past it swaps the
  // ends, and the user value is clamped into the new range.
  for (const Case& c : cases) {
    TZKTProgressFill meter(nullptr);
    c.act(meter);
    EXPECT_EQ(meter.MinValue(), c.min) << c.what;
    EXPECT_EQ(meter.MaxValue(), c.max) << c.what;
    EXPECT_EQ(meter.UserValue(), c.user) << c.what;
    EXPECT_EQ(meter.Position(), c.position) << c.what;
  }
}

// The meter shares the platform's alignment, so a form names it as it names
// a label's, and both can be used side by side.
TEST(ZKTMeterValues, AlignmentIsReadFromAFormByName) {
  Application().Initialize();
  const struct {
    const char* name;
    TAlignment alignment;
  } cases[] = {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
  for (const auto& c : cases) {
    const std::string text = std::string("object M: TZKTProgressFill\n  Alignment = ") + c.name + "\nend\n";
    std::unique_ptr<TComponent> read(CreateComponentFromText(text, "test", nullptr));
    auto* meter = dynamic_cast<TZKTProgressFill*>(read.get());
    ASSERT_NE(meter, nullptr) << c.name;
    EXPECT_EQ(meter->Alignment(), c.alignment) << c.name;
    TLabel label(nullptr);
    label.SetAlignment(meter->Alignment());
    EXPECT_EQ(label.Alignment(), c.alignment) << c.name;
  }
  // A meter created in code defaults to centred text.
  EXPECT_EQ(TZKTProgressFill(nullptr).Alignment(), taCenter);
}

TEST(ZKTMeterValues, DeltaZeroIsStoredAsOne) {
  TZKTProgressFill meter(nullptr);
  meter.SetDelta(0);
  EXPECT_EQ(meter.Delta(), 1);
}

class ZKTMeterTest : public ZKTControlsTest {
 protected:
  // A 104 x 20 meter at (10, 10) with no bevel, a white ground and a red brush fill, so a pixel's
  // colour tells filled from unfilled.
  void SetUp() override {
    ZKTControlsTest::SetUp();
    meter = std::make_unique<TZKTProgressFill>(form.get());
    meter->SetParent(form.get());
    meter->SetBounds(10, 10, 104, 20);
    meter->Bevel().SetStyleOuter(bvNone);
    meter->SetColor(clWhite);
    meter->FillObject().SetStyle(sfBrush);
    meter->FillObject().Brush().SetColor(clRed);
    form->Show();
    Pump();
  }
  void TearDown() override {
    // The meter goes before the fixture tears down the form that parents it.
    meter.reset();
    ZKTControlsTest::TearDown();
  }
  std::unique_ptr<TZKTProgressFill> meter;
};

TEST_F(ZKTMeterTest, SmallMovesBelowDeltaAreNotDrawn) {
  meter->SetDelta(5);
  meter->SetPosition(10);
  struct Step {
    int position;
    bool draws;
  } steps[] = {{13, false}, {14, false}, {15, true}, {17, false}, {99, true}, {100, true}, {0, true}, {2, false}};
  // Delta 5 from 10: 13 and 14 are less than 5 away and skip. 15 draws and becomes the new
  // reference, and 17 is only 2 away. 100 draws though it is 1 past 99. 2 is 2 past 0 and skips.
  for (const Step& s : steps) {
    int before = meter->BarDraws();
    meter->SetPosition(s.position);
    EXPECT_EQ(meter->BarDraws() - before, s.draws ? 1 : 0) << "to " << s.position;
  }
}

// A repaint of the parent composes the bar again only when the repainted
// area reaches the meter: a page counter updated beside the bar for every
// page must not redraw the whole bar each time.
TEST_F(ZKTMeterTest, ParentRepaintsComposeTheBarOnlyWhereTheyReachIt) {
  struct Case {
    const char* what;
    RECT area;  // in the form's client coordinates; the meter is at (10, 10, 114, 30)
    bool draws;
  } cases[] = {
      {"below the meter", {10, 40, 114, 60}, false},
      {"right of the meter", {120, 10, 140, 30}, false},
      {"touching its right edge only", {114, 10, 130, 30}, false},
      {"over one pixel of it", {113, 29, 130, 40}, true},
      {"over all of it", {0, 0, 200, 100}, true},
  };
  meter->SetPosition(40);
  Pump();
  // InvalidateRect with FALSE marks the area without erasing it, and Pump lets the form paint.
  // Right and bottom edges are exclusive, so (114, 10) only touches the meter while (113, 29)
  // covers its last pixel.
  for (const Case& c : cases) {
    const int before = meter->BarDraws();
    InvalidateRect(form->Handle(), &c.area, FALSE);
    Pump();
    EXPECT_EQ(meter->BarDraws() - before, c.draws ? 1 : 0) << c.what;
  }
  // At position 40, x 5 lies in the red fill and x 98 in the white rest.
  EXPECT_EQ(Pixel(*form, 10 + 5, 20), static_cast<COLORREF>(clRed));
  EXPECT_EQ(Pixel(*form, 10 + 98, 20), static_cast<COLORREF>(clWhite));
}

// The wizard moves the bar once per page: each step draws the bar on the
// kept ground (colour and bevel) and shows what a full paint would show; a
// paint, a new size, colour or bevel paints the ground again.
TEST_F(ZKTMeterTest, StepsReuseTheGroundAndShowWhatAFullPaintShows) {
  // The heaviest setup: lowered bevel, tinted ground, a 101-colour gradient, a 3D bar and percent
  // text, over 37 pages.
  meter->Bevel().SetStyleOuter(bvLowered);
  meter->SetColor(static_cast<TColor>(0xFEF1F1));
  meter->FillObject().SetStyle(sfGradient);
  meter->FillObject().Gradient().SetColor(static_cast<TColor>(16747660));
  meter->FillObject().Gradient().SetEndColor(static_cast<TColor>(16720675));
  meter->FillObject().Gradient().SetColorCount(101);
  meter->SetBar3D(lsSingle);
  meter->SetOptionsText(toPercent);
  meter->SetMaxValue(37);
  Pump();
  auto picture = [&] {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < meter->Height(); ++y)
      for (int x = 0; x < meter->Width(); ++x) pixels.push_back(Pixel(*form, meter->Left() + x, meter->Top() + y));
    return pixels;
  };
  // Each page must draw the bar once and fill no ground. At pages 10 and 37, a forced full paint
  // must reproduce the stepped pixels and fill the ground exactly once.
  for (int page = 1; page <= 37; ++page) {
    SCOPED_TRACE(page);
    const int fills = meter->GroundFills(), draws = meter->BarDraws();
    meter->SetUserValue(page);
    Pump();
    EXPECT_EQ(meter->GroundFills(), fills) << "a step painted the ground";
    EXPECT_EQ(meter->BarDraws(), draws + 1);
    if (page != 10 && page != 37) continue;
    const std::vector<COLORREF> stepped = picture();
    meter->Invalidate();
    Pump();
    EXPECT_EQ(picture(), stepped) << "a step shows something else than a paint";
    EXPECT_EQ(meter->GroundFills(), fills + 1);
  }
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"size", [&] { meter->SetBounds(10, 10, 150, 24); }},
      {"colour", [&] { meter->SetColor(clYellow); }},
      {"bevel", [&] { meter->Bevel().SetStyleOuter(bvRaised); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    // Moves to 5 first so that the step to 20 after the change is a real move.
    meter->SetUserValue(5);
    Pump();
    c.change();
    const int before = meter->GroundFills();
    meter->SetUserValue(20);
    Pump();
    // Only a lower bound: the ground must have been filled again at least once after the change.
    EXPECT_GE(meter->GroundFills(), before + 1);
    const std::vector<COLORREF> stepped = picture();
    meter->Invalidate();
    Pump();
    EXPECT_EQ(picture(), stepped);
  }
  // The rest of the bar shows the meter's colour over the kept ground.
  EXPECT_EQ(Pixel(*form, meter->Left() + meter->Width() - 10, meter->Top() + meter->Height() / 2),
            static_cast<COLORREF>(clYellow));
}

TEST_F(ZKTMeterTest, AHiddenMeterNeverDrawsAndShowsItsValueWhenShown) {
  meter->SetVisible(false);
  Pump();
  int before = meter->BarDraws();
  // Neither setter draws while the meter is hidden.
  meter->SetPosition(50);
  meter->SetUserValue(90);
  Pump();
  EXPECT_EQ(meter->BarDraws(), before);
  meter->SetVisible(true);
  Pump();
  EXPECT_GT(meter->BarDraws(), before);
  // The last value set, user value 90 on 0..100, gives position 90, so x 85 is filled and x 98 is
  // not.
  EXPECT_EQ(Pixel(*form, 10 + 85, 20), static_cast<COLORREF>(clRed));
  EXPECT_EQ(Pixel(*form, 10 + 98, 20), static_cast<COLORREF>(clWhite));
}

TEST_F(ZKTMeterTest, EachDirectionFillsFromItsOwnEnd) {
  struct Case {
    TZKTMeterDirection direction;
    TPoint filled, rest;  // in the meter's client coordinates
  } cases[] = {
      {mdHorizontal, {5, 10}, {98, 10}},
      {mdHorizontalReverse, {98, 10}, {5, 10}},
      {mdVertical, {50, 2}, {50, 18}},
      {mdVerticalReverse, {50, 18}, {50, 2}},
  };
  // At 40 %, horizontal fills from the left and its reverse from the right; vertical fills from
  // the top and its reverse from the bottom.
  meter->SetPosition(40);
  for (const Case& c : cases) {
    meter->SetDirection(c.direction);
    Pump();
    EXPECT_EQ(Pixel(*form, 10 + c.filled.x, 10 + c.filled.y), static_cast<COLORREF>(clRed)) << c.direction;
    EXPECT_EQ(Pixel(*form, 10 + c.rest.x, 10 + c.rest.y), static_cast<COLORREF>(clWhite)) << c.direction;
  }
}

TEST_F(ZKTMeterTest, PercentTextReadsOnBothParts) {
  meter->SetOptionsText(toPercent);
  // At 50 % the fill ends near x 52, under the middle of the text.
  meter->SetPosition(50);
  Pump();
  // The text straddles the edge of the fill: in the meter's colour over the
  // fill, in the fill's brush colour over the rest.
  bool whiteOnRed = false, redOnWhite = false;
  for (int x = 30; x < 75; ++x)
    for (int y = 3; y < 17; ++y) {
      COLORREF c = Pixel(*form, 10 + x, 10 + y);
      if (x < 52 && c == static_cast<COLORREF>(clWhite)) whiteOnRed = true;
      // Thresholds rather than exact red accept the blended pixels along glyph edges.
      if (x >= 52 && GetRValue(c) > 200 && GetGValue(c) < 120) redOnWhite = true;  // smoothed edges
    }
  EXPECT_TRUE(whiteOnRed);
  EXPECT_TRUE(redOnWhite);
}

}  // namespace
}  // namespace zkttest
