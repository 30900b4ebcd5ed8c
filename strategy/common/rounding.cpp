#include "strategy/common/rounding.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>

namespace zizer {

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
// Below 2**40 the product x * 10**n is within 2**-13 of its exact value, so a
// product whose fraction is farther than 2**-10 from one half rounds to the
// same integer as the exact value would.
constexpr double kFastLimit = 0x1p40;
constexpr double kTieMargin = 0x1p-10;

}  // namespace

double round_decimals(double x, int ndigits) {
  if (!std::isfinite(x)) return x;
  if (ndigits >= 0 && ndigits < int(std::size(kPowersOfTen))) {
    const double scale = kPowersOfTen[ndigits];
    const double scaled = x * scale;
    if (std::fabs(scaled) < kFastLimit) {
      const double whole = std::floor(scaled);
      const double fraction = scaled - whole;
      // The nearest double to the decimal whole / 10**n is the correctly
      // rounded quotient of the two exact doubles.
      if (std::fabs(fraction - 0.5) > kTieMargin)
        return std::copysign((fraction < 0.5 ? whole : whole + 1) / scale, x);
    }
  }
  // The fixed-notation conversion is correctly rounded from the exact binary
  // value, ties to even, which is the host runtime's rule; reading the text
  // back gives the nearest double. 309 integer digits + point + 17 decimals.
  std::array<char, 340> text{};
  auto written = std::to_chars(text.data(), text.data() + text.size(), x,
                               std::chars_format::fixed, ndigits);
  double rounded = x;
  std::from_chars(text.data(), written.ptr, rounded);
  // Keep the sign of a value that rounds to zero (-0.001 -> -0.0).
  return std::copysign(rounded, x);
}

}  // namespace zizer
