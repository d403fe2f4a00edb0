// The caption, layout and gradient settings objects: value rules, Assign,
// summaries, and the gradient's colour table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ZKTButtonBase.h"
#include "ui/ZKTButtonLayout.h"
#include "ui/ZKTFXCaption.h"
#include "ui/ZKTGradient.h"

namespace {

using qf::TColor;

// Installs a counting OnChange handler, runs the action and removes the handler again, so the
// lambda that holds a reference to the local counter is never called after this returns; the
// result is the number of change notifications the action fired.
int CountChanges(TZKTObject& object, const std::function<void()>& action) {
  int calls = 0;
  object.OnChange = [&](qf::TObject*) { ++calls; };
  action();
  object.OnChange = nullptr;
  return calls;
}

TEST(ZKTFxCaption, AngleOf360IsStoredAsZero) {
  struct {
    int set, read;
  } cases[] = {{0, 0}, {1, 1}, {359, 359}, {360, 0}};
  for (const auto& c : cases) {
    TZKTFxCaption caption;
    // Setting 45 first makes each case a real change, so reading 0 for 360 shows a wrap and not an
    // untouched default.
    caption.SetAngle(45);
    caption.SetAngle(static_cast<TZKTAngle>(c.set));
    EXPECT_EQ(caption.Angle(), c.read) << c.set;
  }
}

TEST(ZKTFxCaption, SetPosFiresOnce) {
  TZKTFxCaption caption;
  EXPECT_EQ(CountChanges(caption, [&] { caption.SetPos(3, 4); }), 1);
  EXPECT_EQ(caption.PosX(), 3);
  EXPECT_EQ(caption.PosY(), 4);
  // The angle is already 0 here, so setting 0 again fires no change.
  EXPECT_EQ(CountChanges(caption, [&] { caption.SetAngle(0); }), 0) << "an equal value";
}

TEST(ZKT3DCaption, AssignKeepsOrientationAndFiresOnce) {
  TZKT3DCaption source, target;
  source.SetStyle(tdShadow);
  source.SetLightDepth(0);
  source.SetLightColor(qf::clSilver);
  source.SetOrientation(toBottomRight);
  target.SetOrientation(toTopRight);
  // Assign copies style, light depth and light colour with a single notification, while the target
  // keeps its own orientation.
  EXPECT_EQ(CountChanges(target, [&] { target.Assign(&source); }), 1);
  EXPECT_EQ(target.Style(), tdShadow);
  EXPECT_EQ(target.LightDepth(), 0);
  EXPECT_EQ(target.LightColor(), qf::clSilver);
  EXPECT_EQ(target.Orientation(), toTopRight);
}

// A tdNone style reads "{Disabled}" when the angle is 0, but with a rotation only " rot: 270"
// remains, including its leading space.
TEST(ZKTCaption, Summaries) {
  struct {
    TZKTThreeDStyle style;
    int angle;
    const char* summary;
  } cases[] = {
      {tdNone, 0, "{Disabled}"},
      {tdSunken, 0, "{sunken}"},
      {tdRaisedShadow, 0, "{raised shadow}"},
      {tdPColorSunken, 0, "{PColor sunken}"},
      {tdShadow, 0, "{shadow}"},
      {tdExtrudeEnh, 0, "{extrude enh}"},
      {tdSunken, 90, "{sunken, rot: 90}"},
      {tdNone, 270, "{ rot: 270}"},
  };
  for (const auto& c : cases) {
    TZKTFxCaption caption;
    caption.SetStyle(c.style);
    caption.SetAngle(static_cast<TZKTAngle>(c.angle));
    EXPECT_EQ(caption.GetSummary(), c.summary);
  }
}

// The derived layout defaults to agCenter and the base class to agTopLeft; Assign from a base
// object copies the base fields, alignment included, and leaves the derived Arrow flag as it was.
TEST(ZKTButtonLayout, DefaultsAndAssignFromTheBaseClass) {
  TZKTButtonLayout layout;
  TZKTGlyphTextLayout plain;
  EXPECT_EQ(plain.Alignment(), agTopLeft);
  EXPECT_EQ(layout.Alignment(), agCenter);
  layout.SetArrow(true);
  plain.SetAlignText2Glyph(taLeft);
  plain.SetOffsetY(-2);
  plain.SetSpacing(10);
  EXPECT_EQ(CountChanges(layout, [&] { layout.Assign(&plain); }), 1);
  EXPECT_EQ(layout.AlignText2Glyph(), taLeft);
  EXPECT_EQ(layout.OffsetY(), -2);
  EXPECT_EQ(layout.Spacing(), 10);
  EXPECT_EQ(layout.Alignment(), agTopLeft);
  EXPECT_TRUE(layout.Arrow()) << "its own fields stay";
  TZKTButtonLayout copy;
  EXPECT_EQ(CountChanges(copy, [&] { copy.Assign(&layout); }), 1);
  EXPECT_TRUE(copy.Arrow());
  // Sizes below or above the range are clamped into 2..10: 0 and -5 rise, 11 falls.
  for (int size : {0, 11, -5}) {
    copy.SetArrowSize(size);
    EXPECT_TRUE(copy.ArrowSize() >= 2 && copy.ArrowSize() <= 10) << size;
  }
}

// ---- colours

TColor Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

// One call of ZKTGradientColor: the two end colours, the step index and the step count, with the
// colour that step must give.
struct GradientColorCase {
  TColor from, to;
  int index, count;
  TColor expected;
};

// Worked halves: 255 * 1/2 = 127.5 gives 128, 1 * 1/2 = 0.5 gives 0, 3 * 1/2 = 1.5 gives 2, and 5
// * 1/2 = 2.5 gives 2, each to the even neighbour; index 0 gives the start colour, index equal to
// count gives the end colour, and a count of 0 gives the start colour.
TEST(ZKTGradient, GradientColorRoundsHalfToEven) {
  const GradientColorCase cases[] = {
      {Rgb(0, 0, 0), Rgb(255, 1, 3), 1, 2, Rgb(128, 0, 2)},  // 127.5, 0.5, 1.5
      {Rgb(255, 5, 0), Rgb(0, 0, 0), 1, 2, Rgb(128, 2, 0)},  // 127.5, 2.5
      {Rgb(10, 20, 30), Rgb(200, 100, 0), 0, 7, Rgb(10, 20, 30)},
      {Rgb(10, 20, 30), Rgb(200, 100, 0), 7, 7, Rgb(200, 100, 0)},
      {Rgb(10, 20, 30), Rgb(200, 100, 0), 3, 0, Rgb(10, 20, 30)},  // no division by zero
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZKTGradientColor(c.from, c.to, c.index, c.count), c.expected) << c.index << "/" << c.count;
}

// One table build: the end colours, the step count, whether the table is reset, and the exact
// entries expected afterwards.
struct TableCase {
  const char* name;
  TColor from, to;
  int count;
  bool reset;
  std::vector<TColor> expected;
};

// Each table starts with one prior entry, so the cases show what reset does: with reset the table
// is rebuilt from the start colour, without it the first slot keeps the prior entry. Three steps
// from 0 to 255 give 127.5, rounded up to 128 when rising; falling from 255 the step is -127.5,
// rounded away from zero to -128, so 255 - 128 = 127. Seven steps from 0 to 3 give 0, 0.5, 1, 1.5,
// 2, 2.5, 3, rounded to 0, 1, 1, 2, 2, 3, 3.
TEST(ZKTGradient, MakeColorTable) {
  const TColor prior = Rgb(1, 2, 3);
  const TableCase cases[] = {
      {"no steps add nothing", 0, 0xFFFFFF, 0, true, {prior}},
      {"one step is the start colour", Rgb(9, 8, 7), 0xFFFFFF, 1, true, {Rgb(9, 8, 7)}},
      {"one step without reset adds nothing", Rgb(9, 8, 7), 0xFFFFFF, 1, false, {prior}},
      {"two steps are both ends", 0, 0xFFFFFF, 2, true, {0, 0xFFFFFF}},
      {"three steps round half away from zero", 0, 0xFFFFFF, 3, true, {0, Rgb(128, 128, 128), 0xFFFFFF}},
      {"falling channels too", 0xFFFFFF, 0, 3, true, {0xFFFFFF, Rgb(127, 127, 127), 0}},
      {"more steps than levels",
       0,
       Rgb(3, 0, 0),
       7,
       true,
       {0, Rgb(1, 0, 0), Rgb(1, 0, 0), Rgb(2, 0, 0), Rgb(2, 0, 0), Rgb(3, 0, 0), Rgb(3, 0, 0)}},
      {"without reset the first step is left out", 0, 0xFFFFFF, 3, false, {prior, Rgb(128, 128, 128), 0xFFFFFF}},
  };
  for (const auto& c : cases) {
    TZKTColorTable table{prior};
    ZKTMakeColorTable(c.from, c.to, c.count, c.reset, &table);
    EXPECT_EQ(table, c.expected) << c.name;
  }
  // A null table pointer is accepted and nothing is written.
  ZKTMakeColorTable(0, 0, 5, true, nullptr);  // a missing table is left alone
  TZKTColorTable system;
  // A system colour such as clBtnFace is stored as its RGB value from ColorToRGB, not as the
  // system colour code.
  ZKTMakeColorTable(qf::clBtnFace, qf::clBtnFace, 2, true, &system);
  EXPECT_EQ(system[0], qf::ColorToRGB(qf::clBtnFace));
}

TEST(ZKTGradient, TableFollowsTheSettings) {
  TZKTGradient gradient;
  // A fresh gradient already has its 16-entry table, starting with clBlue.
  EXPECT_EQ(gradient.Colors().size(), 16u);
  EXPECT_EQ(gradient.Colors().front(), qf::clBlue);
  std::size_t seen = 0;
  // The handler reads the table size inside OnChange; seeing 100 there proves the table is rebuilt
  // before listeners are told.
  gradient.OnChange = [&](qf::TObject*) { seen = gradient.Colors().size(); };
  gradient.SetColorCount(100);
  EXPECT_EQ(seen, 100u) << "the table is rebuilt before OnChange";
  gradient.SetColorCount(500);
  // A request for 500 steps is clamped to 236.
  EXPECT_EQ(gradient.ColorCount(), 236);

  struct {
    int colorCount;
    std::vector<TColor> list;
    std::size_t entries;
  } multi[] = {
      {16, {0, 0x00FF00, 0xFFFFFF}, 9},  // two segments of 16 div 3 = 5 steps
      {4, {0, 0x00FF00, 0xFFFFFF}, 1},   // segments of one step: the first colour
      {2, {0, 0x00FF00, 0xFFFFFF}, 0},   // segments of no step
      {16, {0x00FF00}, 0},               // one colour is no gradient
      {16, {0, 0xFFFFFF}, 8},
  };
  // Two-colour mode is switched off so that the colour list, not Color and EndColor, drives the
  // table.
  gradient.SetTwoColors(false);
  for (const auto& m : multi) {
    gradient.SetColorCount(m.colorCount);
    gradient.SetColorList(m.list);
    EXPECT_EQ(gradient.Colors().size(), m.entries) << m.colorCount << " steps, " << m.list.size() << " colours";
  }
  gradient.SetColorList({0, 0x00FF00, 0xFFFFFF});
  gradient.SetColorCount(16);
  // With 5 steps per segment the first segment fills entries 0..4 and ends on green at 4, the
  // second fills 5..8 and ends on white at 8.
  EXPECT_EQ(gradient.Colors()[4], 0x00FF00);
  EXPECT_EQ(gradient.Colors()[8], 0xFFFFFF);
}

// The palette object exists only while PaletteRealize is true and is released when it is switched
// off.
TEST(ZKTGradient, PaletteOnlyWhenRealized) {
  TZKTGradient gradient;
  EXPECT_EQ(gradient.Palette(), nullptr);
  gradient.SetPaletteRealize(true);
  EXPECT_NE(gradient.Palette(), nullptr);
  gradient.SetPaletteRealize(false);
  EXPECT_EQ(gradient.Palette(), nullptr);
}

TEST(ZKTGradient, AssignAndSummary) {
  TZKTGradient source, target;
  source.SetColor(100);
  source.SetEndColor(101);
  source.SetColorCount(100);
  source.SetStyle(gstTopLeft);
  source.SetTwoColors(false);
  source.SetColorList({1, 2, 3});
  // Assign copies the colour list and the built table with a single notification.
  EXPECT_EQ(CountChanges(target, [&] { target.Assign(&source); }), 1);
  EXPECT_EQ(target.ColorList(), source.ColorList());
  EXPECT_EQ(target.Colors(), source.Colors());
  // The summary reads style name, start colour and mode; switching TwoColors changes only the mode
  // part.
  EXPECT_EQ(target.GetSummary(), "top left, Col: 100, mult. col mode");
  target.SetTwoColors(true);
  target.SetStyle(gstTopRightDiagonal);
  EXPECT_EQ(target.GetSummary(), "top right diag, Col: 100, 2 col mode");
}

// ---- button styles

TEST(ZKTButtonBase, StyleNamesOldAndNew) {
  struct {
    const char* name;
    bool known;
    TZKTUserButtonStyle style;
    // Old XP names map onto newer styles and set the ctlXP flag; the lookup ignores case, as
    // "UBSFLAT" shows, and an unknown name returns false.
    bool ctlXP;
  } cases[] = {
      {"ubsWinXP", true, ubsWin40, true},        {"ubsWinXPCombo", true, ubsCombo, true},
      {"ubsWinXPTool", true, ubsExplorer, true}, {"ubsOfficeTransp", true, ubsOfficeTransp, false},
      {"UBSFLAT", true, ubsFlat, false},         {"ubsNoSuchStyle", false, ubsTarvel, false},
  };
  for (const auto& c : cases) {
    // The style starts as ubsTarvel, so the unknown-name case shows that a failed lookup leaves it
    // untouched.
    TZKTUserButtonStyle style = ubsTarvel;
    bool ctlXP = false;
    EXPECT_EQ(ZKTUserButtonStyleFromName(c.name, style, ctlXP), c.known) << c.name;
    EXPECT_EQ(style, c.style) << c.name;
    EXPECT_EQ(ctlXP, c.ctlXP) << c.name;
  }
}

TEST(ZKTButtonBase, HotStylesAndBorderWidths) {
  EXPECT_TRUE(ZKTIsHotButtonStyle(ubsOffice));
  EXPECT_FALSE(ZKTIsHotButtonStyle(ubsWin40));
  EXPECT_FALSE(ZKTIsHotButtonStyle(ubsFlatUnColored));
  EXPECT_EQ(ZKTButtonStyleBorderWidth(ubsWin31), 3);
  // Adding the 0x80 bit to ubsWin31 leaves its border width at 3.
  EXPECT_EQ(ZKTButtonStyleBorderWidth(ubsWin31 | 0x80), 3);
  EXPECT_EQ(ZKTButtonStyleBorderWidth(ubsExplorer | 0x80), 2);
  EXPECT_EQ(ZKTButtonStyleBorderWidth(ubsOffice), 1);
  TZKTFaceIndices table;
  table[8] = {5, 6};
  // Entry 8 is set before the clear, so the check shows that ZKTClearFaceIndices resets a used
  // entry and not only default ones.
  ZKTClearFaceIndices(table);
  for (const auto& e : table) EXPECT_EQ(e.ListIndex + e.ImageIndex, 0);
}

}  // namespace
