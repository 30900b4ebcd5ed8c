#include "strategy/common/rounding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "strategy/common/money.hpp"

namespace zizer {
namespace {

TEST(RoundDecimals, TiesGoToTheEvenDigitOfTheStoredValue) {
  EXPECT_EQ(round_decimals(0.125, 2), 0.12);   // exact tie, even digit
  EXPECT_EQ(round_decimals(0.375, 2), 0.38);   // exact tie, even digit
  EXPECT_EQ(round_decimals(2.675, 2), 2.67);   // stored just below 2.675
  EXPECT_EQ(round_decimals(1.005, 2), 1.0);    // stored just below 1.005
  EXPECT_EQ(round_decimals(2.5, 0), 2.0);
  EXPECT_EQ(round_decimals(-0.125, 2), -0.12);
  EXPECT_EQ(round_decimals(0.25, 1), 0.2);
  EXPECT_EQ(round_decimals(3.5000000000000004, 2), 3.5);
}

TEST(RoundDecimals, KeepsSpecialValuesAndTheSignOfZero) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(round_decimals(inf, 2), inf);
  EXPECT_EQ(round_decimals(-inf, 2), -inf);
  EXPECT_TRUE(std::isnan(round_decimals(std::nan(""), 2)));
  EXPECT_TRUE(std::signbit(round_decimals(-0.001, 2)));
  EXPECT_EQ(round_decimals(1e300, 2), 1e300);
  EXPECT_EQ(round_decimals(-1.7976931348623157e308, 2), -1.7976931348623157e308);
}

TEST(Money, KeepsTheRuntimesIntegerAndFloatKinds) {
  Money thirty = 30 * Money::integer(1);
  EXPECT_TRUE(thirty.is_integer());
  EXPECT_TRUE((thirty - Money::integer(5)).rounded(2).is_integer());
  EXPECT_FALSE((thirty / Money::integer(3)).is_integer());  // true division
  EXPECT_FALSE((thirty + Money::real(0.5)).is_integer());
  EXPECT_EQ((30 * Money::real(0.07)).value(), 30 * 0.07);
}

TEST(Money, RefusesWhatTheRuntimeRefuses) {
  EXPECT_THROW(Money::integer(1) / Money::integer(0), division_by_zero);
  EXPECT_THROW(Money::integer(Money::kMaxExactInteger - 1) + Money::integer(1), std::overflow_error);
  EXPECT_THROW(ceil(Money::real(std::nan(""))), std::domain_error);
  EXPECT_THROW(ceil(Money::real(std::numeric_limits<double>::infinity())), std::overflow_error);
  EXPECT_EQ(ceil(Money::real(12.5)).value(), 13);
  EXPECT_TRUE(ceil(Money::real(12.5)).is_integer());
}

}  // namespace
}  // namespace zizer
