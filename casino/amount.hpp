// Money at the simulated casino, held exactly: a whole number of ticks, two
// million to the currency unit. Every amount of at most six decimals is a
// whole number of ticks, and so is half of it (La Partage gives back half of
// an even-money stake), so stakes, payouts and refunds add up without drift.
// Amounts enter as whole millionths of the currency unit; arithmetic that
// would leave the 64-bit range throws std::overflow_error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zizer::casino {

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
  Amount half() const;

  friend Amount operator+(Amount a, Amount b);
  friend Amount operator-(Amount a, Amount b);
  friend Amount operator*(std::int64_t k, Amount a);
  Amount& operator+=(Amount b) { return *this = *this + b; }
  Amount& operator-=(Amount b) { return *this = *this - b; }

  friend constexpr auto operator<=>(Amount, Amount) = default;

 private:
  constexpr explicit Amount(std::int64_t ticks) : ticks_(ticks) {}

  std::int64_t ticks_ = 0;
};

}  // namespace zizer::casino
