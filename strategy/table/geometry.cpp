/*
 * Maps wheel numbers to streets, double streets and dozens by arithmetic, and splits a number into
 * a power and a remainder.
 */
#include "strategy/table/geometry.hpp"

#include <limits>

namespace zizer::geometry {

namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division truncates toward zero, so -2 / 3 gives 0 and needs the step down to -1.
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

std::int64_t find_street(std::int64_t result) {
  if (result == 0) return -1;
  return floor_div(result - 1, 3);
}

AtMost<std::int64_t, 2> find_double_streets(std::int64_t result) {
  AtMost<std::int64_t, 2> holding;
  if (result == 0) {
    holding.push_back(-1);
  } else if (result >= 1 && result <= 3) {
    holding.push_back(1);
  } else if (result >= 34 && result <= 36) {
    holding.push_back(11);
  } else {
    // For 17 the street is 5, giving 5 and 6; the edge streets were handled above because they
    // have one neighbour.
    const std::int64_t street = find_street(result);
    holding.push_back(street);
    holding.push_back(street + 1);
  }
  return holding;
}

int get_dozen(std::int64_t result) {
  if (result >= 1 && result <= 12) return 1;
  if (result >= 13 && result <= 24) return 2;
  if (result >= 25 && result <= 36) return 3;
  return 0;
}

// Needs a base of 2 or more so that the power grows. For n = 20 and base 3 it stops at 9 and
// returns {2, 11}.
std::pair<std::int64_t, std::int64_t> power_and_remainder(std::int64_t n, std::int64_t base) {
  std::int64_t exponent = 0, power = 1;
  // A next power beyond 64 bits is beyond n as well.
  while (power <= std::numeric_limits<std::int64_t>::max() / base && power * base <= n) {
    power *= base;
    ++exponent;
  }
  return {exponent, n - power};
}

}  // namespace zizer::geometry
