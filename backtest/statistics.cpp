#include "backtest/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zizer::backtest {

void Histogram::merge(const Histogram& other) {
  for (const auto& [value, count] : other.counts_) counts_[value] += count;
}

std::vector<std::pair<std::int64_t, std::int64_t>> Histogram::sorted() const {
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs(counts_.begin(), counts_.end());
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

std::int64_t total(const Sorted& sorted) {
  std::int64_t count = 0;
  for (const auto& pair : sorted) count += pair.second;
  return count;
}

std::int64_t at_rank(const Sorted& sorted, std::int64_t rank) {
  std::int64_t seen = 0;
  for (const auto& [value, count] : sorted)
    if ((seen += count) >= rank) return value;
  return sorted.empty() ? 0 : sorted.back().first;
}

std::int64_t percentile(const Sorted& sorted, int per_mille) {
  // The smallest rank r with r >= per_mille/1000 x total, counted exactly.
  return at_rank(sorted, (per_mille * total(sorted) + 999) / 1000);
}

Spread spread(const Sorted& sorted) {
  if (sorted.empty()) return {};
  return {percentile(sorted, 500), percentile(sorted, 900), percentile(sorted, 990),
          sorted.back().first};
}

void ExactSum::add(std::int64_t value) {
  const std::uint64_t before = low_;
  low_ += std::uint64_t(value);
  // The carry of the low word, and the sign of the value spread over the high word.
  high_ += (low_ < before ? 1 : 0) + (value < 0 ? -1 : 0);
}

ExactSum& ExactSum::operator+=(const ExactSum& other) {
  const std::uint64_t before = low_;
  low_ += other.low_;
  high_ += other.high_ + (low_ < before ? 1 : 0);
  return *this;
}

double ExactSum::to_double() const {
  // A negative sum from its magnitude: -2**64 + low would lose a small sum's digits.
  if (high_ < 0) return -(std::ldexp(double(-high_ - (low_ != 0 ? 1 : 0)), 64) + double(0 - low_));
  return std::ldexp(double(high_), 64) + double(low_);
}

namespace {

// The 128-bit product of two 64-bit words, as (high, low).
std::pair<std::uint64_t, std::uint64_t> product(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xffffffffU;
  const std::uint64_t a0 = a & kLow32, a1 = a >> 32, b0 = b & kLow32, b1 = b >> 32;
  const std::uint64_t low_low = a0 * b0;
  const std::uint64_t middle = a1 * b0 + (low_low >> 32);
  const std::uint64_t middle2 = a0 * b1 + (middle & kLow32);
  const std::uint64_t high = a1 * b1 + (middle >> 32) + (middle2 >> 32);
  return {high, (middle2 << 32) | (low_low & kLow32)};
}

}  // namespace

void ExactSquares::add(std::uint64_t high, std::uint64_t low) {
  const std::uint64_t before = words_[0];
  words_[0] += low;
  const std::uint64_t carry = words_[0] < before ? 1 : 0;
  const std::uint64_t middle = words_[1];
  words_[1] += high + carry;
  // A carry out of the middle word: it wrapped (high + carry may itself wrap only
  // when high is all ones and carry 1, which leaves the word as it was).
  if (words_[1] < middle || (words_[1] == middle && (high | carry) != 0)) ++words_[2];
}

void ExactSquares::add_square_of(std::int64_t value) {
  const std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
  const auto [high, low] = product(magnitude, magnitude);
  add(high, low);
}

ExactSquares& ExactSquares::operator+=(const ExactSquares& other) {
  add(other.words_[1], other.words_[0]);
  words_[2] += other.words_[2];
  return *this;
}

double ExactSquares::to_double() const {
  return std::ldexp(double(words_[2]), 128) + std::ldexp(double(words_[1]), 64) + double(words_[0]);
}

void Moments::add(std::int64_t value) {
  ++count_;
  sum_.add(value);
  squares_.add_square_of(value);
}

Moments& Moments::operator+=(const Moments& other) {
  count_ += other.count_;
  sum_ += other.sum_;
  squares_ += other.squares_;
  return *this;
}

double Moments::mean() const { return count_ > 0 ? sum_.to_double() / double(count_) : 0; }

double Moments::standard_error() const {
  if (count_ < 2) return 0;
  const double n = double(count_), sum = sum_.to_double();
  const double deviations = std::max(0.0, squares_.to_double() - sum * (sum / n));
  return std::sqrt(deviations / (n - 1) / n);
}

}  // namespace zizer::backtest
