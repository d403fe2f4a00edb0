/*
 * Pins the linear congruential generator to exact values, so its sequences match the runtime's.
 * Both Random(n) and Random() advance the shared RandSeed.
 */
#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qf {
namespace {

// Worked case: 12345 * 134775813 + 1 wraps to 1655067934, and the high 32 bits of 1655067934 * 100
// give 38.
TEST(Random, FollowsTheRuntimeSequence) {
  // RandSeed := RandSeed * 134775813 + 1; Random(n) is the high half of seed * n.
  RandSeed() = 12345;
  struct Step {
    int range;
    int value;
    std::uint32_t seed;
  } steps[] = {
      {100, 38, 1655067934u}, {1000, 289, 1242767767u}, {7, 0, 342459380u}, {2147483647, 1188868577, 2377737157u},
      {1, 0, 2721613530u},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Random(step.range), step.value);
    EXPECT_EQ(RandSeed(), step.seed);
  }
  EXPECT_DOUBLE_EQ(Random(), 1467157059.0 / 4294967296.0);
  EXPECT_EQ(RandSeed(), 1467157059u);

  // Seed 0 steps to 1, so the float form returns 1/2^32 rather than 0.
  RandSeed() = 0;
  EXPECT_DOUBLE_EQ(Random(), 1.0 / 4294967296.0);
}

TEST(Random, EmptyRangesGiveZeroAndStillAdvance) {
  // 1 * 134775813 + 1 = 134775814. A zero or negative range returns 0 but still advances the seed.
  RandSeed() = 1;
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(RandSeed(), 134775814u);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_NE(RandSeed(), 134775814u);
}

TEST(Random, StaysInRange) {
  RandSeed() = 987654321;
  for (int i = 0; i < 10000; ++i) {
    int value = Random(37);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 37);
    double fraction = Random();
    ASSERT_GE(fraction, 0.0);
    ASSERT_LT(fraction, 1.0);
  }
  // The largest seed with the largest range must still land below the range.
  RandSeed() = 0xFFFFFFFFu;
  EXPECT_LT(Random(2147483647), 2147483647);
}

// Two calls 2 ms apart must leave different seeds.
TEST(Random, RandomizeSeedsFromTheClock) {
  Randomize();
  std::uint32_t first = RandSeed();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Randomize();
  EXPECT_NE(RandSeed(), first);
}

}  // namespace
}  // namespace qf
