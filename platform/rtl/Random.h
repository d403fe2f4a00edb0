#pragma once
// Delphi's pseudo-random generator: a 32-bit linear congruential sequence
// (seed * 134775813 + 1), so that a seed gives the same numbers as it did there.
#include <cstdint>

namespace qf {

std::uint32_t& RandSeed();
void Randomize();       // seeds from the clock
int Random(int range);  // 0 <= result < range (0 for range <= 0)
double Random();        // 0 <= result < 1

}  // namespace qf
