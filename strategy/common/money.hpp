// Money amounts with the host runtime's number tower for integers and floats.
//
// The host passes amounts as its integers or floating-point numbers and the
// strategy's rules keep that distinction: integer + integer stays an integer,
// rounding an integer returns it unchanged, a true division always gives a
// float. Integers are held exactly below 2**53; an integer amount that reaches it
// raises std::overflow_error instead of silently losing digits.
#pragma once

#include <cmath>
#include <stdexcept>

#include "strategy/common/rounding.hpp"

namespace zizer {

// Raised by a division whose divisor is zero (the runtime's ZeroDivisionError).
class division_by_zero : public std::domain_error {
 public:
  using std::domain_error::domain_error;
};

class Money {
 public:
  static constexpr double kMaxExactInteger = 9007199254740992.0;  // 2**53

  constexpr Money() = default;
  static Money integer(double whole) { return Money(whole, true).checked(); }
  static constexpr Money real(double value) { return Money(value, false); }

  constexpr double value() const { return value_; }
  constexpr bool is_integer() const { return integer_; }

  // round(x, ndigits): integers come back unchanged.
  Money rounded(int ndigits) const {
    return integer_ ? *this : real(round_decimals(value_, ndigits));
  }

  friend Money operator+(Money a, Money b) { return combine(a.value_ + b.value_, a, b); }
  friend Money operator-(Money a, Money b) { return combine(a.value_ - b.value_, a, b); }
  friend Money operator*(Money a, Money b) { return combine(a.value_ * b.value_, a, b); }
  friend Money operator*(long long k, Money a) { return Money::integer(double(k)) * a; }
  // True division: always a float.
  friend Money operator/(Money a, Money b) {
    if (b.value_ == 0) throw division_by_zero("division by zero");
    return real(a.value_ / b.value_);
  }

  friend bool operator<(Money a, Money b) { return a.value_ < b.value_; }
  friend bool operator<=(Money a, Money b) { return a.value_ <= b.value_; }
  friend bool operator>(Money a, Money b) { return a.value_ > b.value_; }
  friend bool operator>=(Money a, Money b) { return a.value_ >= b.value_; }
  friend bool operator==(Money a, Money b) { return a.value_ == b.value_; }

 private:
  constexpr Money(double value, bool integer) : value_(value), integer_(integer) {}

  static Money combine(double value, Money a, Money b) {
    return Money(value, a.integer_ && b.integer_).checked();
  }
  Money checked() const {
    if (integer_ && !(std::fabs(value_) < kMaxExactInteger))
      throw std::overflow_error("integer amount of 2**53 or more");
    return *this;
  }

  double value_ = 0;
  bool integer_ = true;
};

// math.ceil(x): the smallest integer not below x.
inline Money ceil(Money x) {
  if (x.is_integer()) return x;
  if (std::isnan(x.value())) throw std::domain_error("cannot convert float NaN to integer");
  if (std::isinf(x.value())) throw std::overflow_error("cannot convert float infinity to integer");
  return Money::integer(std::ceil(x.value()));
}

}  // namespace zizer
