// Decimal rounding with the host runtime's semantics.
#pragma once

namespace zizer {

// Returns `x` rounded to `ndigits` decimal places exactly as the host runtime's
// round(x, ndigits) does for a float: the double nearest to the exact decimal
// value of x rounded to that many places, an exact half going to the even
// digit. NaN and infinities come back unchanged. 0 <= ndigits <= 17.
double round_decimals(double x, int ndigits);

}  // namespace zizer
