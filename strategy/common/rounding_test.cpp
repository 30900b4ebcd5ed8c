#include "strategy/common/rounding.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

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

// Amounts whose cents pass 2**31 and integers near 2**53: nothing in the
// conversion goes through a 32-bit integer (a C long on Windows).
TEST(RoundDecimals, AmountsBeyondThirtyTwoBits) {
  EXPECT_EQ(round_decimals(2147483648.125, 2), 2147483648.12);  // 2**31 + 1/8: exact tie
  EXPECT_EQ(round_decimals(4294967296.375, 2), 4294967296.38);  // 2**32 + 3/8: exact tie
  EXPECT_EQ(round_decimals(21474836.475, 2), 21474836.48);      // 2**31 cents, stored above
  EXPECT_EQ(round_decimals(-21474836.485, 2), -21474836.48);    // stored below the tie
  EXPECT_EQ(round_decimals(-3000000000.005, 2), -3000000000.01);
  EXPECT_EQ(round_decimals(1e15 + 0.125, 2), 1000000000000000.1);
  EXPECT_EQ(round_decimals(4503599627370495.5, 0), 4503599627370496.0);  // 2**52 - 1/2
  EXPECT_EQ(round_decimals(4503599627370494.5, 0), 4503599627370494.0);
  EXPECT_EQ(round_decimals(9007199254740991.0, 2), 9007199254740991.0);  // 2**53 - 1
}

// The fast path against the decimal text, bit for bit: money of every size
// and places, values a few floats either side of the decimals and of the
// ties between them, exact ties, arbitrary doubles, and the edges of the
// fast path. ZIZER_ROUNDING_VALUES sets how many drawn values (the test
// command: 2,000,000), each rounded to 0 to 8 places.
TEST(RoundDecimals, TheFastPathAgreesWithTheDecimalText) {
  const char* asked = std::getenv("ZIZER_ROUNDING_VALUES");
  const long long count = asked ? std::stoll(asked) : 2000000;
  std::mt19937_64 draw(20261223);
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(draw);
  };
  long long checked = 0, mismatches = 0;
  auto check = [&](double x, int ndigits) {
    ++checked;
    const double fast = round_decimals(x, ndigits), exact = round_decimals_exact(x, ndigits);
    if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(exact) &&
        ++mismatches <= 10)
      ADD_FAILURE() << "round(" << std::hexfloat << x << ", " << ndigits << "): " << fast
                    << ", the decimal text " << exact;
  };
  for (long long i = 0; i < count; ++i) {
    const int ndigits = int(i % 9);
    const double scale = std::pow(10.0, ndigits);
    double x = 0;
    switch (i % 6) {
      case 0:  // money: a decimal of up to ten places, up to a billion
        x = std::round(uniform(-1e9, 1e9) * 1e10) / 1e10;
        break;
      case 1: {  // a half-way decimal k.5 / 10**n, and its neighbours
        const double tie = (std::floor(uniform(-1e7, 1e7)) + 0.5) / scale;
        x = std::nextafter(tie, (i / 6) % 2 ? INFINITY : -INFINITY);
        if ((i / 6) % 3 == 0) x = tie;
        break;
      }
      case 2:  // an exact binary tie: k / 2**m
        x = std::ldexp(std::floor(uniform(-1e9, 1e9)), -int(i % 13));
        break;
      case 3:  // any double
        x = std::bit_cast<double>(draw());
        break;
      case 4: {  // around the end of the fast path, 2**51 / 10**n, and 2**52 / 10**n
        const double half = std::floor(std::ldexp(uniform(0.98, 1.02), 50 + int(i / 6 % 3))) + 0.5;
        x = half / scale * ((i / 6) % 2 ? 1 : -1);
        break;
      }
      default:  // products like the strategy's stakes and units
        x = double(draw() % 400 + 1) * double(draw() % 100000) / 100 / double(draw() % 9 + 1);
    }
    check(x, ndigits);
  }
  for (double x : {0.0, -0.0, 0.004999999999999999, -0.005, 0.5, 1.5, 2.5, 0x1p51 - 0.5,
                   -0x1p51 + 1.5, 0x1p51, 0x1p52, 5e-324, std::numeric_limits<double>::max()})
    for (int ndigits = 0; ndigits <= 17; ++ndigits) check(x, ndigits);
  EXPECT_EQ(mismatches, 0) << "of " << checked << " values";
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

TEST(Money, IntegersBeyondThirtyTwoBitsStayExactBelowTwoToThe53) {
  const Money product = Money::integer(4294967296.0) * Money::integer(2097151);  // 2**32 * (2**21 - 1)
  EXPECT_TRUE(product.is_integer());
  EXPECT_EQ(product.value(), 9007194959773696.0);
  EXPECT_EQ((product + Money::integer(4294967295.0)).value(), Money::kMaxExactInteger - 1);
  EXPECT_EQ((3000000000LL * Money::integer(1)).value(), 3e9);
  EXPECT_EQ((Money::integer(3e9) + Money::real(0.005)).rounded(2).value(), 3000000000.01);
  EXPECT_THROW(Money::integer(4294967296.0) * Money::integer(2097152), std::overflow_error);
}

}  // namespace
}  // namespace zizer
