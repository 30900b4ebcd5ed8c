// Money at the simulated casino, held exactly: a whole number of ticks, two
// million to the currency unit. Every amount of at most six decimals is a
// whole number of ticks, and so is half of it (La Partage gives back half of
// an even-money stake), so stakes, payouts and refunds add up without drift.
// Amounts enter as whole millionths of the currency unit; arithmetic that
// would leave the 64-bit range throws std::overflow_error.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace zizer::casino {

// Sums, differences and products of ticks, inline (every chip placed and
// every payout adds amounts); beyond 64 bits they throw std::overflow_error.
// GCC and Clang check with the processor's overflow flag, other compilers by
// comparing with the limits first.
[[noreturn]] void ticks_out_of_range();

inline std::int64_t add_ticks(std::int64_t a, std::int64_t b) {
#if defined(__GNUC__) || defined(__clang__)
  std::int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) ticks_out_of_range();
  return sum;
#else
  if ((b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) ||
      (b < 0 && a < std::numeric_limits<std::int64_t>::min() - b))
    ticks_out_of_range();
  return a + b;
#endif
}

inline std::int64_t subtract_ticks(std::int64_t a, std::int64_t b) {
#if defined(__GNUC__) || defined(__clang__)
  std::int64_t difference;
  if (__builtin_sub_overflow(a, b, &difference)) ticks_out_of_range();
  return difference;
#else
  if (b == std::numeric_limits<std::int64_t>::min()) {
    if (a >= 0) ticks_out_of_range();
    return a + std::numeric_limits<std::int64_t>::max() + 1;  // a - b, b = -2**63
  }
  return add_ticks(a, -b);
#endif
}

inline std::int64_t multiply_ticks(std::int64_t k, std::int64_t a) {
#if defined(__GNUC__) || defined(__clang__)
  std::int64_t product;
  if (__builtin_mul_overflow(k, a, &product)) ticks_out_of_range();
  return product;
#else
  if (k == 0 || a == 0) return 0;
  const std::uint64_t ak = k < 0 ? 0 - std::uint64_t(k) : std::uint64_t(k);
  const std::uint64_t aa = a < 0 ? 0 - std::uint64_t(a) : std::uint64_t(a);
  if (aa > std::uint64_t(std::numeric_limits<std::int64_t>::max()) / ak) ticks_out_of_range();
  return k * a;
#endif
}

class Amount {
 public:
  static constexpr std::int64_t kTicksPerUnit = 2'000'000;

  constexpr Amount() = default;
  static constexpr Amount of_ticks(std::int64_t ticks) { return Amount(ticks); }
  // A whole number of currency units, or of hundredths of one.
  static Amount units(std::int64_t whole);
  static Amount cents(std::int64_t hundredths);

  // The amount the runtime means by a float: the decimal it prints for it
  // (the shortest text that reads back as the same float). nullopt when that
  // decimal has more than six places, or lies beyond the range of ticks.
  static std::optional<Amount> from_double(double value);

  constexpr std::int64_t ticks() const { return ticks_; }
  // The nearest float (exactly the runtime's float() below 2**53 ticks).
  double to_double() const;
  // Half of the amount. Exact for every amount made of whole millionths
  // (an even number of ticks); throws std::domain_error for any other.
  Amount half() const {
    if (ticks_ % 2 != 0) not_whole_millionths();
    return Amount(ticks_ / 2);
  }

  friend Amount operator+(Amount a, Amount b) { return Amount(add_ticks(a.ticks_, b.ticks_)); }
  friend Amount operator-(Amount a, Amount b) { return Amount(subtract_ticks(a.ticks_, b.ticks_)); }
  friend Amount operator*(std::int64_t k, Amount a) { return Amount(multiply_ticks(k, a.ticks_)); }
  Amount& operator+=(Amount b) { return *this = *this + b; }
  Amount& operator-=(Amount b) { return *this = *this - b; }

  friend constexpr auto operator<=>(Amount, Amount) = default;

 private:
  constexpr explicit Amount(std::int64_t ticks) : ticks_(ticks) {}
  [[noreturn]] static void not_whole_millionths();

  std::int64_t ticks_ = 0;
};

// Amount::from_double of an amount the caller calls `what`; throws
// std::invalid_argument ("<what> must be a whole number of millionths") where
// that gives none.
Amount exact_amount(double value, std::string_view what);

}  // namespace zizer::casino
