/*
 * Checks the street, double-street and power arithmetic and the dozen walk against worked values.
 * Results 1 to 36 are swept in full; other cases go past 32 bits and up to the 64-bit maximum,
 * where a narrower type or one multiplication too many would show. A callback that counts its
 * reads shows where the dozen walk stops.
 */
#include "strategy/table/geometry.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zizer::geometry {
namespace {

std::vector<std::int64_t> double_streets(std::int64_t result) {
  const auto holding = find_double_streets(result);
  return {holding.begin(), holding.end()};
}

TEST(Geometry, StreetsAndDoubleStreetsOfEveryResult) {
  for (std::int64_t result = 1; result <= 36; ++result) {
    const std::int64_t street = find_street(result);
    EXPECT_EQ(street, (result - 1) / 3) << result;
    for (std::int64_t d : find_double_streets(result)) {
      // Double street d holds the numbers 3d-2 to 3d+3.
      EXPECT_GE(result, 3 * d - 2) << result;
      EXPECT_LE(result, 3 * d + 3) << result;
    }
    // Streets 0 and 11 lie at the ends of the layout and belong to one double street (1 or 11);
    // result 4, in street 1, belongs to both 1 and 2.
    EXPECT_EQ(double_streets(result).size(), (result <= 3 || result >= 34) ? 1u : 2u);
  }
  EXPECT_EQ(find_street(0), -1);
  EXPECT_EQ(double_streets(0), std::vector<std::int64_t>{-1});
  EXPECT_EQ(find_street(-5), -2);  // floor arithmetic outside the wheel
}

// Results far outside the wheel keep 64-bit arithmetic (a C long has 32 bits
// on Windows).
TEST(Geometry, ResultsBeyondThirtyTwoBits) {
  const std::int64_t two_to_40 = std::int64_t(1) << 40;
  EXPECT_EQ(find_street(3 * two_to_40 + 1), two_to_40);
  // The dividend is -3 * 2**40 - 1: floor gives -2**40 - 1, while C++ division, which truncates
  // toward zero, would give -2**40.
  EXPECT_EQ(find_street(-3 * two_to_40), -two_to_40 - 1);
  EXPECT_EQ(double_streets(3 * two_to_40 + 1),
            (std::vector<std::int64_t>{two_to_40, two_to_40 + 1}));
  EXPECT_EQ(power_and_remainder(std::int64_t(1) << 33, 2), std::make_pair(std::int64_t(33), std::int64_t(0)));
}

TEST(Geometry, PowerAndRemainderStaysWithin64Bits) {
  using Split = std::pair<std::int64_t, std::int64_t>;
  // Even 2**0 = 1 exceeds 0, so the exponent stays 0 and the rest is 0 - 1 = -1.
  EXPECT_EQ(power_and_remainder(0, 2), Split(0, -1));
  EXPECT_EQ(power_and_remainder(1023, 2), Split(9, 511));
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  // 2**63 is one above max, so the search has to end at 2**62 without computing the next power.
  EXPECT_EQ(power_and_remainder(max, 2).first, 62);
  EXPECT_EQ(power_and_remainder(max, max).first, 1);
  EXPECT_EQ(power_and_remainder(max, max).second, 0);
}

TEST(Geometry, FirstTwoDozensStopsAtTheSecondDistinctDozen) {
  std::vector<int> dozens = {0, 3, 3, 1, 2, 2};
  std::size_t read = 0;
  auto next = [&]() -> std::optional<int> {
    if (read == dozens.size()) return std::nullopt;
    return dozens[read++];
  };
  EXPECT_EQ(first_two_dozens(next), std::make_pair(3, 1));
  // 0, 3, 3 and 1 were read; the walk returned at 1, so the two 2s stay unread.
  EXPECT_EQ(read, 4u);
}

}  // namespace
}  // namespace zizer::geometry
