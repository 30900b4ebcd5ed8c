#include "strategy/common/rounding.hpp"

#include <array>
#include <charconv>
#include <system_error>

namespace zizer {

double round_decimals_exact(double x, int ndigits) {
  if (!std::isfinite(x)) return x;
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
