#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "exact/cents.hpp"
#include "exact/chain.hpp"

namespace zizer::exact {
namespace {

struct CentsCase {
  double amount;
  std::optional<Cents> cents;
};

class WholeCents : public testing::TestWithParam<CentsCase> {};

TEST_P(WholeCents, CountsTheDoubleNearestToAWholeNumberOfCents) {
  EXPECT_EQ(whole_cents(GetParam().amount), GetParam().cents);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, WholeCents,
    testing::Values(CentsCase{0.07, 7}, CentsCase{-0.07, -7}, CentsCase{1000.07, 100007},
                    CentsCase{0.1 + 0.2, std::nullopt}, CentsCase{0.29, 29}, CentsCase{0.005, std::nullopt},
                    CentsCase{1e-9, std::nullopt}, CentsCase{0.0, 0}, CentsCase{1e13, 1'000'000'000'000'000},
                    CentsCase{9999999999999.99, 999'999'999'999'999}, CentsCase{1.5e13, std::nullopt},
                    CentsCase{std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                    CentsCase{-std::numeric_limits<double>::infinity(), std::nullopt}));

// The chain depends on the amounts only through their ratios to the unit.
TEST(SuccessProbability, ScalesWithTheUnit) {
  const double whole = success_probability({100, 10'000, 50'000});
  EXPECT_DOUBLE_EQ(success_probability({7, 700, 3'500}), whole);
  EXPECT_DOUBLE_EQ(success_probability({2'500, 250'000, 1'250'000}), whole);
  // A unit of 30 million: every amount in cents is beyond 32 bits.
  EXPECT_DOUBLE_EQ(success_probability({3'000'000'000, 300'000'000'000, 1'500'000'000'000}), whole);
  EXPECT_GT(whole, 0.5);
  EXPECT_LT(whole, 0.7);
}

TEST(SuccessProbability, EndsWithoutATurn) {
  EXPECT_EQ(success_probability({100, 0, 50'000}), 1.0);
  EXPECT_EQ(success_probability({100, 10'000, 2'999}), 0.0);
  EXPECT_EQ(span_units({100, 0, 50'000}), 0);
}

// A larger loss limit can only help: every path that ends with "yes" under the
// smaller limit plays the same under the larger one or reaches the goal later.
TEST(SuccessProbability, GrowsWithTheLossLimitForSmallGoals) {
  double previous = 0;
  for (Cents loss = 3'000; loss <= 60'000; loss += 1'000) {
    const double p = success_probability({100, 1'000, loss});
    EXPECT_GE(p, previous - 1e-15) << loss;
    previous = p;
  }
}

TEST(SuccessProbability, RefusesChainsAboveTheLimit) {
  EXPECT_EQ(span_units({1, 400'000, 100'000}), kMaxSpanUnits);
  EXPECT_NO_THROW(success_probability({1, 400'000, 100'000}));
  EXPECT_THROW(success_probability({1, 400'000, 100'001}), state_space_too_large);
  EXPECT_THROW(success_probability({0, 1'000, 5'000}), std::invalid_argument);
  EXPECT_THROW(success_probability({-1, 1'000, 5'000}), std::invalid_argument);
}

}  // namespace
}  // namespace zizer::exact
