/*
 * Multiplies in 64 bits so no int32 product can overflow, rounds the quotient half away from zero,
 * and rejects results outside int32.
 */
#include "platform/kernel/MulDiv.h"

#include <cstdlib>
#include <limits>

namespace qf {

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
  if (denominator == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  // Example: 7*1/2 has product 7, quotient 3 and remainder 1; twice 1 reaches 2, so the quotient
  // becomes 4, and -7/2 truncates to -3 and becomes -4.
  std::int64_t quotient = product / denominator, remainder = product % denominator;
  // |remainder| < |denominator| <= 2^31, so twice it still fits.
  if (2 * std::llabs(remainder) >= std::llabs(static_cast<std::int64_t>(denominator)))
    quotient += (product < 0) == (denominator < 0) ? 1 : -1;
  if (quotient < std::numeric_limits<std::int32_t>::min() || quotient > std::numeric_limits<std::int32_t>::max())
    return -1;
  return static_cast<std::int32_t>(quotient);
}

}  // namespace qf
