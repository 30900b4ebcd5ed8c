// Decimal rounding with the host runtime's semantics.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace zizer {

// `x` rounded to `ndigits` decimal places exactly as the host runtime's
// round(x, ndigits) does for a float: the double nearest to the exact decimal
// value of x rounded to that many places, an exact half going to the even
// digit. NaN and infinities come back unchanged. 0 <= ndigits <= 17. Works
// from the decimal text of x, for every value.
double round_decimals_exact(double x, int ndigits);

namespace rounding {

inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
// Below 2**51 every half-integer is a double, and adding and taking away
// 1.5 * 2**52 rounds a double to the nearest integer (in the processor's
// default rounding, to nearest).
inline constexpr double kFastLimit = 0x1p51;
inline constexpr double kRoundingShift = 0x1.8p52;
static_assert(FLT_EVAL_METHOD == 0, "the fast rounding needs doubles evaluated as doubles");

}  // namespace rounding

// The same value as round_decimals_exact, for every x and ndigits. Where the
// product p = x * 10**ndigits (the exact product, correctly rounded) lies
// below 2**51 and is no half-integer, the exact product lies strictly on
// the same side of every half-integer h as p (rounding is monotonic and
// keeps h, a double, as it is), so both have the same nearest integer k,
// the rounded decimal; the correctly rounded quotient k / 10**ndigits is the
// double nearest to it. Anywhere else (a half-integer p, a tie or close to
// one, large values, other places) the decimal text decides.
inline double round_decimals(double x, int ndigits) {
  using namespace rounding;
  if (ndigits >= 0 && ndigits < int(std::size(kPowersOfTen))) {
    const double scale = kPowersOfTen[ndigits];
    const double scaled = x * scale;
    if (std::fabs(scaled) < kFastLimit) {  // false for NaN and infinities
      const double nearest = (scaled + kRoundingShift) - kRoundingShift;
      if (std::fabs(scaled - nearest) < 0.5)  // exact: both lie within one of each other
        // Keep the sign of a value that rounds to zero (-0.001 -> -0.0).
        return std::copysign(nearest / scale, x);
    }
  }
  return round_decimals_exact(x, ndigits);
}

}  // namespace zizer
