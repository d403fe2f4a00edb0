// 3D edges pixel by pixel: a 6 x 6 rectangle at (1, 1) on an 8 x 8 canvas,
// every pixel named by the system colour it must have (DrawingSupport.h:
// H highlight, L 3D light, F face, S shadow, D dark shadow, W window,
// K window frame, '.' untouched). The maps are worked out by hand from the
// colour table of each layer and the rule that a layer paints its top and
// left sides first, then its bottom and right sides over the corners.
#include <gtest/gtest.h>

#include "platform/user/UserDrawing.h"
#include "tests/platform/user/DrawingSupport.h"

namespace qf {
namespace {

using test::Canvas;

struct EdgeCase {
  const char* name;
  UINT edge, flags;
  std::vector<std::string> map;
};

const EdgeCase kEdges[] = {
    {"raised",
     EDGE_RAISED,
     BF_RECT,
     {"........", ".LLLLLD.", ".LHHHSD.", ".LH..SD.", ".LH..SD.", ".LSSSSD.", ".DDDDDD.", "........"}},
    {"sunken",
     EDGE_SUNKEN,
     BF_RECT,
     {"........", ".SSSSSH.", ".SDDDLH.", ".SD..LH.", ".SD..LH.", ".SLLLLH.", ".HHHHHH.", "........"}},
    {"etched",
     EDGE_ETCHED,
     BF_RECT,
     {"........", ".SSSSSH.", ".SHHHSH.", ".SH..SH.", ".SH..SH.", ".SSSSSH.", ".HHHHHH.", "........"}},
    {"bump",
     EDGE_BUMP,
     BF_RECT,
     {"........", ".LLLLLD.", ".LDDDLD.", ".LD..LD.", ".LD..LD.", ".LLLLLD.", ".DDDDDD.", "........"}},
    {"raised_soft",
     EDGE_RAISED,
     BF_RECT | BF_SOFT,
     {"........", ".HHHHHD.", ".HLLLSD.", ".HL..SD.", ".HL..SD.", ".HSSSSD.", ".DDDDDD.", "........"}},
    {"sunken_soft",
     EDGE_SUNKEN,
     BF_RECT | BF_SOFT,
     {"........", ".DDDDDH.", ".DSSSLH.", ".DS..LH.", ".DS..LH.", ".DLLLLH.", ".HHHHHH.", "........"}},
    // A single layer lies on the rectangle's border whichever layer it is.
    {"raised_outer",
     BDR_RAISEDOUTER,
     BF_RECT,
     {"........", ".LLLLLD.", ".L....D.", ".L....D.", ".L....D.", ".L....D.", ".DDDDDD.", "........"}},
    {"sunken_outer",
     BDR_SUNKENOUTER,
     BF_RECT,
     {"........", ".SSSSSH.", ".S....H.", ".S....H.", ".S....H.", ".S....H.", ".HHHHHH.", "........"}},
    {"raised_inner",
     BDR_RAISEDINNER,
     BF_RECT,
     {"........", ".HHHHHS.", ".H....S.", ".H....S.", ".H....S.", ".H....S.", ".SSSSSS.", "........"}},
    {"sunken_inner",
     BDR_SUNKENINNER,
     BF_RECT,
     {"........", ".DDDDDL.", ".D....L.", ".D....L.", ".D....L.", ".D....L.", ".LLLLLL.", "........"}},
    // Sides left out: the sides drawn run the whole length and the next layer moves in only from them.
    {"raised_top_left",
     EDGE_RAISED,
     BF_LEFT | BF_TOP,
     {"........", ".LLLLLL.", ".LHHHHH.", ".LH.....", ".LH.....", ".LH.....", ".LH.....", "........"}},
    {"raised_bottom_right",
     EDGE_RAISED,
     BF_RIGHT | BF_BOTTOM,
     {"........", ".....SD.", ".....SD.", ".....SD.", ".....SD.", ".SSSSSD.", ".DDDDDD.", "........"}},
    {"sunken_top",
     EDGE_SUNKEN,
     BF_TOP,
     {"........", ".SSSSSS.", ".DDDDDD.", "........", "........", "........", "........", "........"}},
    {"sunken_left_right",
     EDGE_SUNKEN,
     BF_LEFT | BF_RIGHT,
     {"........", ".SD..LH.", ".SD..LH.", ".SD..LH.", ".SD..LH.", ".SD..LH.", ".SD..LH.", "........"}},
    {"raised_middle",
     EDGE_RAISED,
     BF_RECT | BF_MIDDLE,
     {"........", ".LLLLLD.", ".LHHHSD.", ".LHFFSD.", ".LHFFSD.", ".LSSSSD.", ".DDDDDD.", "........"}},
    // Flat and mono edges: one colour per layer whatever the raised and sunken bits say.
    {"flat",
     EDGE_RAISED,
     BF_RECT | BF_FLAT,
     {"........", ".SSSSSS.", ".SFFFFS.", ".SF..FS.", ".SF..FS.", ".SFFFFS.", ".SSSSSS.", "........"}},
    {"flat_sunken_soft",
     EDGE_SUNKEN,
     BF_RECT | BF_FLAT | BF_SOFT,
     {"........", ".SSSSSS.", ".SFFFFS.", ".SF..FS.", ".SF..FS.", ".SFFFFS.", ".SSSSSS.", "........"}},
    {"mono_middle",
     EDGE_SUNKEN,
     BF_RECT | BF_MONO | BF_MIDDLE,
     {"........", ".KKKKKK.", ".KWWWWK.", ".KWWWWK.", ".KWWWWK.", ".KWWWWK.", ".KKKKKK.", "........"}},
    {"flat_middle_outer_only",
     BDR_SUNKENOUTER,
     BF_RECT | BF_FLAT | BF_MIDDLE,
     {"........", ".SSSSSS.", ".SFFFFS.", ".SFFFFS.", ".SFFFFS.", ".SFFFFS.", ".SSSSSS.", "........"}},
};

TEST(DrawEdge, PaintsEachLayerInItsClassicColours) {
  test::DistinctSysColors colors;
  for (const EdgeCase& c : kEdges) {
    Canvas canvas(8, 8);
    RECT r{1, 1, 7, 7};
    EXPECT_TRUE(DrawEdge(canvas.dc(), &r, c.edge, c.flags)) << c.name;
    EXPECT_EQ(r, (RECT{1, 1, 7, 7})) << c.name << ": moved without BF_ADJUST";
    test::ExpectMap(canvas, c.map, std::string("edge_") + c.name);
  }
}

TEST(DrawEdge, AdjustLeavesTheInsideOfTheLayersDrawn) {
  struct Case {
    UINT edge, flags;
    RECT inside;
  } cases[] = {
      {EDGE_RAISED, BF_RECT, {3, 3, 5, 5}},
      {BDR_RAISEDINNER, BF_RECT, {2, 2, 6, 6}},
      {EDGE_SUNKEN, BF_LEFT | BF_TOP, {3, 3, 7, 7}},
      {BDR_SUNKENOUTER, BF_BOTTOM, {1, 1, 7, 6}},
      {0, BF_RECT, {1, 1, 7, 7}},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 8);
    RECT r{1, 1, 7, 7};
    DrawEdge(canvas.dc(), &r, c.edge, c.flags | BF_ADJUST);
    EXPECT_EQ(r, c.inside) << c.edge << " " << c.flags;
  }
}

// Two single-layer calls with BF_ADJUST nest like one two-layer call.
TEST(DrawEdge, AdjustedCallsNestLikeOneCall) {
  test::DistinctSysColors colors;
  Canvas once(8, 8), twice(8, 8);
  RECT r{1, 1, 7, 7};
  DrawEdge(once.dc(), &r, EDGE_ETCHED, BF_RECT);
  r = {1, 1, 7, 7};
  DrawEdge(twice.dc(), &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  DrawEdge(twice.dc(), &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  EXPECT_EQ(twice.Map(), once.Map());
}

TEST(DrawEdge, RefusesWhatItCannotDraw) {
  Canvas canvas(8, 8);
  RECT r{1, 1, 7, 7};
  EXPECT_FALSE(DrawEdge(canvas.dc(), nullptr, EDGE_RAISED, BF_RECT));
  EXPECT_FALSE(DrawEdge(nullptr, &r, EDGE_RAISED, BF_RECT));
  EXPECT_FALSE(DrawEdge(canvas.dc(), &r, EDGE_RAISED, BF_DIAGONAL | BF_TOP | BF_RIGHT));
  // Empty and inverted rectangles draw nothing and need no care from callers.
  RECT empty{5, 5, 5, 9}, inverted{7, 7, 1, 1};
  EXPECT_TRUE(DrawEdge(canvas.dc(), &empty, EDGE_RAISED, BF_RECT | BF_MIDDLE));
  EXPECT_TRUE(DrawEdge(canvas.dc(), &inverted, EDGE_SUNKEN, BF_RECT | BF_MIDDLE));
  test::ExpectMap(canvas, std::vector<std::string>(8, "........"), "edge_refused");
}

}  // namespace
}  // namespace qf
