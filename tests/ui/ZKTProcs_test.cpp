// Rectangle, number and folder routines.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/rtl/FileNames.h"
#include "ui/ZKTProcs.h"
#include "ui/ZKTSysIn.h"

namespace {

using qf::TRect;

// The source's proportions are kept, the destination is the box to fit into, and fitted is the
// expected result anchored at the box's top-left.
struct FitCase {
  const char* name;
  TRect source, dest, fitted;
};

TEST(ZKTProcs, FitRect) {
  // The 100 x 50 source in a 50-wide box keeps 2:1, giving 50 x 25 from (10,20). A 2 x 1 source 5
  // wide needs height 2.5, which rounds to 2; 2 x 3 needs 7.5, which rounds to 8.
  const FitCase cases[] = {
      {"wide source limited by width", {0, 0, 100, 50}, {10, 20, 60, 120}, {10, 20, 60, 45}},
      {"tall source limited by height", {5, 5, 15, 45}, {0, 0, 100, 20}, {0, 0, 5, 20}},
      {"half rounds to even, down", {0, 0, 2, 1}, {0, 0, 5, 100}, {0, 0, 5, 2}},
      {"half rounds to even, up", {0, 0, 2, 3}, {0, 0, 5, 100}, {0, 0, 5, 8}},
      {"empty source gives empty at the corner", {3, 3, 3, 10}, {7, 8, 50, 50}, {7, 8, 7, 8}},
      {"source without height", {0, 0, 10, 0}, {7, 8, 50, 50}, {7, 8, 7, 8}},
  };
  for (const auto& c : cases) EXPECT_EQ(ZKTFitRect(c.source, c.dest), c.fitted) << c.name;
}

TEST(ZKTProcs, RectInRectExcludesRightAndBottomEdges) {
  const TRect outer{0, 0, 10, 10};
  // Right and bottom are exclusive, so a rectangle is not inside itself.
  EXPECT_FALSE(ZKTRectInRect(outer, outer));
  EXPECT_TRUE(ZKTRectInRect({0, 0, 9, 9}, outer));
  EXPECT_FALSE(ZKTRectInRect({-1, 0, 5, 5}, outer));
  int w = 0, h = 0;
  // Sizes are right minus left and bottom minus top: 10 - 2 = 8 and 20 - 3 = 17.
  ZKTRectSize({2, 3, 10, 20}, w, h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 17);
}

struct RotateCase {
  TRect r;
  int angle;
  TRect bounds;
};

TEST(ZKTProcs, RotatedBounds) {
  // At 45 degrees a 10 x 10 square spans 10 x 1.414, about 14.14, which gives 14; any other angle
  // moves the result to the origin.
  const RotateCase cases[] = {
      {{5, 5, 15, 25}, 0, {5, 5, 15, 25}},  // not moved to the origin
      {{0, 0, 10, 20}, 90, {0, 0, 20, 10}}, {{3, 4, 13, 24}, 180, {0, 0, 10, 20}}, {{0, 0, 10, 10}, 45, {0, 0, 14, 14}},
      {{0, 0, 11, 21}, 90, {0, 0, 20, 10}},  // odd sides: half sizes round toward zero
  };
  for (const auto& c : cases) {
    TRect r = c.r;
    ZKTRotatedBounds(r, c.angle);
    EXPECT_EQ(r, c.bounds) << c.angle;
  }
}

TEST(ZKTProcs, MinMaxOfEmptyListsAreZero) {
  EXPECT_EQ(ZKTMaxInt({3, -7, 12}), 12);
  EXPECT_EQ(ZKTMinInt({3, -7, 12}), -7);
  EXPECT_EQ(ZKTMinExtended({2.5L, -0.5L}), -0.5L);
  EXPECT_EQ(ZKTMaxInt({}), 0);
  EXPECT_EQ(ZKTMinInt({}), 0);
  EXPECT_EQ(ZKTMinExtended({}), 0);
  int n = 41;
  // Increments the variable in place and returns the new value.
  EXPECT_EQ(ZKTIncInt(n), 42);
  EXPECT_EQ(n, 42);
}

TEST(ZKTProcs, SpecialPaths) {
  const char* saved = getenv("XDG_CONFIG_HOME");
  const std::string restore = saved ? saved : "";
  // The variable is set for the check and restored or removed afterwards, so tests after this one
  // see the environment unchanged.
  setenv("XDG_CONFIG_HOME", "/tmp/qf-config", 1);
  // The boolean asks for a trailing slash.
  EXPECT_EQ(ZKTGetSpecialPath(ppWindows, true), "/tmp/qf-config/quirefold/");
  EXPECT_EQ(ZKTGetSpecialPath(ppWindows, false), "/tmp/qf-config/quirefold");
  if (saved)
    setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  const std::string program = ZKTGetSpecialPath(ppProgram, true);
  EXPECT_TRUE(qf::DirectoryExists(program)) << program;
  EXPECT_EQ(program.back(), '/');
  EXPECT_EQ(ZKTGetSpecialPath(ppFixed, true), "");
  EXPECT_EQ(ZKTGetSpecialPath(ppSystem, false), "/usr/lib");
}

TEST(ZKTSysIn, UserNameAndDisplayDepth) {
  EXPECT_FALSE(ZKTUserName().empty());
  EXPECT_NE(ZKTUserName(), "(Unknown)");
  EXPECT_GE(ZKTDisplayColorDepth(), 24);
}

}  // namespace
