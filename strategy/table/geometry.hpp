// Numbering of the single-zero layout: streets, double streets, dozens; the
// summaries of recent history; the power split of a count.
//
// Street index s (0-11) holds 3s+1..3s+3; -1 is no street (the result 0).
// Double street d (1-11) holds street indexes d-1 and d; -1 is none.
// Dozen 1-3 holds 1-12, 13-24, 25-36; 0 is none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace zizer::geometry {

// Up to N values in order, held in place.
template <typename T, std::size_t N>
class AtMost {
 public:
  void push_back(T value) { values_[size_++] = std::move(value); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return values_[i]; }
  const T* begin() const { return values_.data(); }
  const T* end() const { return values_.data() + size_; }

 private:
  std::array<T, N> values_{};
  std::size_t size_ = 0;
};

// Street index of a result: (result - 1) // 3 for results above 0; -1 for 0.
// Integers of any sign follow the runtime's floor arithmetic.
std::int64_t find_street(std::int64_t result);

// The double streets holding a result, ascending; [-1] for 0.
AtMost<std::int64_t, 2> find_double_streets(std::int64_t result);

// Dozen 1 to 3 of a result, 0 outside 1 to 36.
int get_dozen(std::int64_t result);

// The largest exponent e with base**e <= n (0 when n < base) and the rest
// n - base**e. Requires n >= 0 and base >= 2 (the caller reports the error).
std::pair<std::int64_t, std::int64_t> power_and_remainder(std::int64_t n, std::int64_t base);

// The last two distinct non-zero values of a sequence, in their order there.
// `previous()` returns the sequence's values from its end backwards, nullopt
// past its start. Values equal to zero are skipped; a value equal to the one
// just taken is not taken again; the walk stops at a third distinct value.
template <typename Value, typename Previous, typename IsZero, typename Equal>
AtMost<Value, 2> last_two_hit(Previous&& previous, IsZero&& is_zero, Equal&& equal) {
  AtMost<Value, 2> newest_first;
  while (std::optional<Value> value = previous()) {
    if (is_zero(*value)) continue;
    if (newest_first.size() == 2) break;
    if (newest_first.empty() || !equal(newest_first[newest_first.size() - 1], *value))
      newest_first.push_back(*value);
  }
  AtMost<Value, 2> last_two;
  for (std::size_t i = newest_first.size(); i-- > 0;) last_two.push_back(newest_first[i]);
  return last_two;
}

// The first two distinct dozens of a history, first seen first; a lone dozen
// is paired with the smallest other one; no dozen at all gives [1, 3].
// `next_dozen()` returns the dozen of the next item (0 for none) or nullopt
// at the end; the walk stops at the second distinct dozen.
template <typename NextDozen>
std::pair<int, int> first_two_dozens(NextDozen&& next_dozen) {
  int first = 0;
  while (std::optional<int> dozen = next_dozen()) {
    if (*dozen == 0 || *dozen == first) continue;
    if (first != 0) return {first, *dozen};
    first = *dozen;
  }
  if (first == 0) return {1, 3};
  return {first, first == 1 ? 2 : 1};
}

}  // namespace zizer::geometry
