// The backtest's exact statistics: nearest-rank percentiles of counted values, sums
// and sums of squares beyond 64 bits, and moments that are the same however the
// values were split among workers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "backtest/statistics.hpp"

namespace zizer::backtest {
namespace {

TEST(Histogram, PercentilesByNearestRank) {
  Histogram histogram;
  for (std::int64_t value : {5, 1, 3, 3, 9, 7, 3, 1, 2, 10}) histogram.add(value);
  const auto sorted = histogram.sorted();
  ASSERT_EQ(sorted.front(), (std::pair<std::int64_t, std::int64_t>{1, 2}));
  // 1 1 2 3 3 3 5 7 9 10: the 5th of 10 is the median, the 9th the 90th percentile.
  const Spread s = spread(sorted);
  EXPECT_EQ(s.median, 3);
  EXPECT_EQ(s.p90, 9);
  // The rank is (990 x 10 + 999) / 1000 = 10 in whole numbers, so among ten values the 99th
  // percentile is already the largest.
  EXPECT_EQ(s.p99, 10);
  EXPECT_EQ(s.max, 10);
  Histogram one;
  one.add(-4);
  const Spread single = spread(one.sorted());
  EXPECT_EQ(single.median, -4);
  EXPECT_EQ(single.max, -4);
  // With no values spread returns its zeros before it would read the last pair of an empty list.
  EXPECT_EQ(spread({}).max, 0);
}

TEST(Histogram, ValuesAtRanksAndPerMille) {
  Histogram histogram;
  for (std::int64_t value : {5, 1, 3, 3, 9, 7, 3, 1, 2, 10}) histogram.add(value);
  const auto sorted = histogram.sorted();
  // The ten values make only seven pairs, so total has to add the counts.
  EXPECT_EQ(total(sorted), 10);
  // 1 1 2 3 3 3 5 7 9 10, ranks clamped to 1 .. 10.
  for (const auto& [rank, value] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {-3, 1}, {1, 1}, {2, 1}, {3, 2}, {6, 3}, {7, 5}, {10, 10}, {11, 10}})
    EXPECT_EQ(at_rank(sorted, rank), value) << "rank " << rank;
  // The 5th percentile is the 1st value (rank 0.5 rounds up), the 25th the 3rd, 30.1% the 4th.
  for (const auto& [per_mille, value] : std::vector<std::pair<int, std::int64_t>>{
           {0, 1}, {50, 1}, {250, 2}, {300, 2}, {301, 3}, {750, 7}, {950, 10}, {1000, 10}})
    EXPECT_EQ(percentile(sorted, per_mille), value) << per_mille << " per mille";
  EXPECT_EQ(at_rank({}, 1), 0);
  EXPECT_EQ(percentile({}, 500), 0);
}

TEST(Histogram, MergedCountsAddUp) {
  Histogram a, b;
  a.add(2);
  a.add(2);
  b.add(2);
  b.add(-1);
  // The 2 is in both and comes to 3; the -1 gets a new entry, and sorting puts it first whatever
  // the hash map's order.
  a.merge(b);
  EXPECT_EQ(a.sorted(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{-1, 1}, {2, 3}}));
}

TEST(ExactSum, CarriesBeyondSixtyFourBitsEitherWay) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  ExactSum sum;
  // Comes to 2**65 - 4: the low word wraps once, leaving 1 in the high word and 2**64 - 4 in the
  // low one.
  for (int i = 0; i < 4; ++i) sum.add(kMax);
  EXPECT_EQ(sum.to_double(), 4 * std::ldexp(1.0, 63) - 4);
  // The net sum is now -2 x kMax = -2**64 + 2, held as high word -1 and low word 2.
  for (int i = 0; i < 6; ++i) sum.add(-kMax);
  EXPECT_EQ(sum.to_double(), -2 * std::ldexp(1.0, 63) + 2);
  ExactSum other;
  other.add(kMax);
  other.add(kMax);
  // The low words, 2 and 2**64 - 2, wrap to 0, and the carry lifts the high word from -1 to 0.
  sum += other;
  EXPECT_EQ(sum.to_double(), 0.0);
}

TEST(ExactSum, ASmallNegativeSumKeepsItsDigits) {
  // For -1 the words are -1 and 2**64 - 1; adding them as doubles would give 0, so to_double
  // negates the magnitude.
  for (std::int64_t value : {std::int64_t(-1), std::int64_t(-2'180'000'001), -(std::int64_t(1) << 62) - 7}) {
    ExactSum sum;
    sum.add(value);
    EXPECT_EQ(sum.to_double(), double(value));
  }
  ExactSum deep;  // -(2**64 + 2**63) - 3: two words, the low one not 0
  for (int i = 0; i < 3; ++i) deep.add(-(std::int64_t(1) << 62) * 2);
  deep.add(-3);
  // The words are -2 and 2**63 - 3. Negating a low word that is not 0 borrows one from the high,
  // which gives 2**64 + (2**63 + 3).
  EXPECT_EQ(deep.to_double(), -(std::ldexp(1.0, 64) + std::ldexp(1.0, 63)) - 3);
}

TEST(ExactSquares, SumsSquaresBeyondOneHundredAndTwentyEightBits) {
  ExactSquares squares;
  // The minimum has no positive counterpart in 64 signed bits, so its magnitude, 2**63, must be
  // taken unsigned.
  squares.add_square_of(std::numeric_limits<std::int64_t>::min());  // 2**126
  EXPECT_EQ(squares.to_double(), std::ldexp(1.0, 126));
  // Eight times 2**126: the middle word wraps twice, which leaves 2 in the top word and 0 in the
  // others.
  for (int i = 0; i < 7; ++i) squares.add_square_of(std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(squares.to_double(), std::ldexp(1.0, 129));
  ExactSquares small;
  small.add_square_of(-3);
  // Both 32-bit halves are 1, so the cross products count too; with the 9 from above the low word
  // holds 2**33 + 10.
  small.add_square_of((std::int64_t(1) << 32) + 1);  // 2**64 + 2**33 + 1
  EXPECT_EQ(small.to_double(), std::ldexp(1.0, 64) + std::ldexp(1.0, 33) + 10);
  squares += small;
  EXPECT_EQ(squares.to_double(), std::ldexp(1.0, 129) + std::ldexp(1.0, 64) + std::ldexp(1.0, 33) + 10);
}

TEST(Moments, MeanAndStandardErrorTheSameHoweverTheValuesWereSplit) {
  Moments all, first, second;
  const std::int64_t values[] = {-2'000'000, 5, 17, 4'000'000'000, -3, 8, 8, 1};
  double sum = 0;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    all.add(values[i]);
    (i % 3 == 0 ? first : second).add(values[i]);
    sum += double(values[i]);
  }
  const double n = double(std::size(values)), mean = sum / n;
  double deviations = 0;
  // The reference sums deviations from the mean directly, a different route from Moments' sum of
  // squares, so the comparison allows for rounding.
  for (std::int64_t v : values) deviations += (double(v) - mean) * (double(v) - mean);
  EXPECT_DOUBLE_EQ(all.mean(), mean);
  EXPECT_DOUBLE_EQ(all.standard_error(), std::sqrt(deviations / (n - 1) / n));
  // The merged words equal those of `all` bit for bit, so mean and error below are compared
  // exactly.
  second += first;
  EXPECT_EQ(second.count(), all.count());
  EXPECT_EQ(second.mean(), all.mean());
  EXPECT_EQ(second.standard_error(), all.standard_error());
  Moments one;
  one.add(7);
  // One value would divide by n - 1 = 0, and no values by a count of 0; both are answered with 0.
  EXPECT_EQ(one.standard_error(), 0.0);
  EXPECT_EQ(Moments().mean(), 0.0);
}

}  // namespace
}  // namespace zizer::backtest
