// Money amounts as whole numbers of cents.
#pragma once

#include <optional>

#include "exact/chain.hpp"

namespace zizer::exact {

// The largest amount, in either sign, that is counted in cents: 10**13 (the
// cents then stay far inside the doubles' exact integers).
inline constexpr double kMaxAmount = 1e13;

// The number of cents that `amount` stands for when it is the double nearest
// to a whole number of cents (0.07 is 7 cents, 1000.07 is 100007 cents);
// nothing for any other value (0.005, 1e-9, NaN, infinity) or beyond kMaxAmount.
std::optional<Cents> whole_cents(double amount);

}  // namespace zizer::exact
