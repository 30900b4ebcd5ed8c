/*
 * Checks decimal rounding and the amount type against the results the Python runtime gives.
 * Rounding has to work from the exact binary value of the double, so the cases sit on true ties,
 * just beside them, and at sizes where scaled values would overflow. The amount cases follow
 * whether a value counts as integer or float through arithmetic, and where an operation has to
 * throw instead of returning an inexact or undefined result.
 */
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
  // Scaling first would go wrong: 2.675 * 100 comes out as exactly 267.5 in doubles, which would
  // round to 268 and give 2.68.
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
  // -0.0 == 0.0 is true, so an equality check would not notice a lost sign.
  EXPECT_TRUE(std::signbit(round_decimals(-0.001, 2)));
  EXPECT_EQ(round_decimals(1e300, 2), 1e300);
  // Multiplying this value by 100 would give infinity. Doubles this large have no fractional part,
  // so the value must come back unchanged.
  EXPECT_EQ(round_decimals(-1.7976931348623157e308, 2), -1.7976931348623157e308);
}

// Amounts whose cents pass 2**31 and integers near 2**53: nothing in the
// conversion goes through a 32-bit integer (a C long on Windows).
TEST(RoundDecimals, AmountsBeyondThirtyTwoBits) {
  EXPECT_EQ(round_decimals(2147483648.125, 2), 2147483648.12);  // 2**31 + 1/8: exact tie
  EXPECT_EQ(round_decimals(4294967296.375, 2), 4294967296.38);  // 2**32 + 3/8: exact tie
  EXPECT_EQ(round_decimals(21474836.475, 2), 21474836.48);      // 2**31 cents, stored above
  EXPECT_EQ(round_decimals(-21474836.485, 2), -21474836.48);    // stored below the tie
  EXPECT_EQ(round_decimals(-3000000000.005, 2), -3000000000.01);
  // Doubles here are 0.125 apart, so the literal on the right is stored as 1e15 + 0.125 too, the
  // nearest double to the rounded decimal.
  EXPECT_EQ(round_decimals(1e15 + 0.125, 2), 1000000000000000.1);
  EXPECT_EQ(round_decimals(4503599627370495.5, 0), 4503599627370496.0);  // 2**52 - 1/2
  EXPECT_EQ(round_decimals(4503599627370494.5, 0), 4503599627370494.0);
  EXPECT_EQ(round_decimals(9007199254740991.0, 2), 9007199254740991.0);  // 2**53 - 1
}

TEST(Money, KeepsTheRuntimesIntegerAndFloatKinds) {
  Money thirty = 30 * Money::integer(1);
  EXPECT_TRUE(thirty.is_integer());
  EXPECT_TRUE((thirty - Money::integer(5)).rounded(2).is_integer());
  // 30 / 3 is a whole 10, yet the result is of the float kind: the operation decides the kind, not
  // the value.
  EXPECT_FALSE((thirty / Money::integer(3)).is_integer());  // true division
  EXPECT_FALSE((thirty + Money::real(0.5)).is_integer());
  EXPECT_EQ((30 * Money::real(0.07)).value(), 30 * 0.07);
}

TEST(Money, RefusesWhatTheRuntimeRefuses) {
  EXPECT_THROW(Money::integer(1) / Money::integer(0), division_by_zero);
  // The sum would be 2**53, and the limit itself is already refused: from there on doubles skip
  // odd integers, so 2**53 + 1 could not be told from 2**53.
  EXPECT_THROW(Money::integer(Money::kMaxExactInteger - 1) + Money::integer(1), std::overflow_error);
  // The two exception types keep apart what Python's math.ceil reports as ValueError for NaN and
  // OverflowError for infinity.
  EXPECT_THROW(ceil(Money::real(std::nan(""))), std::domain_error);
  EXPECT_THROW(ceil(Money::real(std::numeric_limits<double>::infinity())), std::overflow_error);
  EXPECT_EQ(ceil(Money::real(12.5)).value(), 13);
  EXPECT_TRUE(ceil(Money::real(12.5)).is_integer());
}

TEST(Money, IntegersBeyondThirtyTwoBitsStayExactBelowTwoToThe53) {
  const Money product = Money::integer(4294967296.0) * Money::integer(2097151);  // 2**32 * (2**21 - 1)
  EXPECT_TRUE(product.is_integer());
  EXPECT_EQ(product.value(), 9007194959773696.0);
  // 2**53 - 2**32 plus 2**32 - 1 is 2**53 - 1, the largest integer still accepted.
  EXPECT_EQ((product + Money::integer(4294967295.0)).value(), Money::kMaxExactInteger - 1);
  EXPECT_EQ((3000000000LL * Money::integer(1)).value(), 3e9);
  // The sum is stored slightly above the tie at half a cent, so it rounds up to .01.
  EXPECT_EQ((Money::integer(3e9) + Money::real(0.005)).rounded(2).value(), 3000000000.01);
  EXPECT_THROW(Money::integer(4294967296.0) * Money::integer(2097152), std::overflow_error);
}

}  // namespace
}  // namespace zizer
