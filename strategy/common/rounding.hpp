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
// Below 2**40 the product x * 10**n is within 2**-13 of its exact value, so a
// product farther than 2**-10 from a half-integer rounds to the same integer
// as the exact value would, and without a tie.
inline constexpr double kFastLimit = 0x1p40;
inline constexpr double kTieMargin = 0x1p-10;
// Added and taken away again, it rounds a double below 2**51 to the nearest
// integer (in the processor's default rounding, to nearest).
inline constexpr double kRoundingShift = 0x1.8p52;
static_assert(FLT_EVAL_METHOD == 0, "the fast rounding needs doubles evaluated as doubles");

}  // namespace rounding

// The same value as round_decimals_exact, for every x and ndigits: where
// the product x * 10**ndigits is small and far from a half-integer, its
// nearest integer k is the rounded decimal, and the correctly rounded
// quotient k / 10**ndigits is the double nearest to it; anywhere else the
// decimal text decides.
inline double round_decimals(double x, int ndigits) {
  using namespace rounding;
  if (ndigits >= 0 && ndigits < int(std::size(kPowersOfTen))) {
    const double scale = kPowersOfTen[ndigits];
    const double scaled = x * scale;
    if (std::fabs(scaled) < kFastLimit) {  // false for NaN and infinities
      const double nearest = (scaled + kRoundingShift) - kRoundingShift;
      if (std::fabs(scaled - nearest) < 0.5 - kTieMargin)
        // Keep the sign of a value that rounds to zero (-0.001 -> -0.0).
        return std::copysign(nearest / scale, x);
    }
  }
  return round_decimals_exact(x, ndigits);
}

}  // namespace zizer
