// What many sessions add up to, in memory that does not grow with their
// number: exact counts of whole values (spins, ticks), exact sums and exact
// sums of squares. Each worker keeps its own and the run merges them; being
// exact, the merged figures do not depend on which thread played a session.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zizer::backtest {

// How many times each whole value came: percentiles are exact.
class Histogram {
 public:
  void add(std::int64_t value) { ++counts_[value]; }
  void merge(const Histogram& other);
  // (value, count) pairs, smallest value first.
  std::vector<std::pair<std::int64_t, std::int64_t>> sorted() const;

 private:
  std::unordered_map<std::int64_t, std::int64_t> counts_;
};

// (value, count) pairs, smallest value first, as Histogram::sorted gives them.
using Sorted = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The values' count.
std::int64_t total(const Sorted& sorted);
// The value of rank `rank` (1 the smallest; clamped to 1 .. total). 0 for no values.
std::int64_t at_rank(const Sorted& sorted, std::int64_t rank);
// The percentile by nearest rank, `per_mille` thousandths: the smallest value
// that at least that share of the values do not exceed. 0 for no values.
std::int64_t percentile(const Sorted& sorted, int per_mille);

// The median, 90th and 99th percentile and largest value. All 0 for no values.
struct Spread {
  std::int64_t median = 0, p90 = 0, p99 = 0, max = 0;
};
Spread spread(const Sorted& sorted);

// An exact sum of 64-bit values, in 128 bits (beyond what any run reaches).
class ExactSum {
 public:
  void add(std::int64_t value);
  ExactSum& operator+=(const ExactSum& other);
  double to_double() const;

 private:
  std::uint64_t low_ = 0;
  std::int64_t high_ = 0;
};

// An exact sum of the squares of 64-bit values, in 192 bits.
class ExactSquares {
 public:
  void add_square_of(std::int64_t value);
  ExactSquares& operator+=(const ExactSquares& other);
  double to_double() const;

 private:
  void add(std::uint64_t high, std::uint64_t low);

  std::uint64_t words_[3] = {0, 0, 0};  // least significant first
};

// Count, mean and standard error of whole values, from their exact sum and
// sum of squares.
class Moments {
 public:
  void add(std::int64_t value);
  Moments& operator+=(const Moments& other);
  std::int64_t count() const { return count_; }
  double sum() const { return sum_.to_double(); }
  double mean() const;  // 0 for no values
  // The standard error of the mean (sample variance); 0 below two values.
  double standard_error() const;

 private:
  std::int64_t count_ = 0;
  ExactSum sum_;
  ExactSquares squares_;
};

}  // namespace zizer::backtest
