#include "platform/rtl/Random.h"

#include <time.h>

namespace qf {

namespace {

// One step of the sequence; the new seed is the next random number.
std::uint32_t NextSeed() {
  std::uint32_t& seed = RandSeed();
  seed = seed * 134775813u + 1u;
  return seed;
}

}  // namespace

std::uint32_t& RandSeed() {
  static std::uint32_t seed = 0;
  return seed;
}

void Randomize() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto nanoseconds =
      static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
  RandSeed() = static_cast<std::uint32_t>(nanoseconds ^ (nanoseconds >> 32));
}

int Random(int range) {
  // The sequence moves on even when the range is empty, as it always has.
  const std::uint64_t seed = NextSeed();
  if (range <= 0) return 0;
  return static_cast<int>((seed * static_cast<std::uint64_t>(range)) >> 32);
}

double Random() { return static_cast<double>(NextSeed()) / 4294967296.0; }

}  // namespace qf
