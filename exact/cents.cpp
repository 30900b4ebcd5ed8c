#include "exact/cents.hpp"

#include <cmath>

namespace zizer::exact {

std::optional<Cents> whole_cents(double amount) {
  if (!(std::fabs(amount) <= kMaxAmount)) return std::nullopt;
  const Cents cents = std::llround(amount * 100);
  // Division by 100 is correctly rounded, so it gives back `amount` exactly
  // when `amount` is the double nearest to cents / 100.
  if (static_cast<double>(cents) / 100 != amount) return std::nullopt;
  return cents;
}

}  // namespace zizer::exact
