/*
 * Prepares what a run reads, so that playing it is mostly lookups and additions. The constructor
 * tries each stake and gain as whole cents; when all fit, it folds them into one change per step
 * and number. Otherwise the run stays in doubles. One object can serve many runs, since run() is
 * const.
 */
#include "strategy/simulation/simulator.hpp"

#include <algorithm>
#include <cstdlib>

namespace zizer::simulation {

namespace detail {

std::int64_t cents_near_half(double x) {
  return std::int64_t(nearest_integer(round_decimals(x, 2) * 100.0));
}

}  // namespace detail

namespace {

constexpr std::int64_t kNotCents = INT64_MIN;

// A change whose cents are far from a half cent moves a balance kept as
// cents by exactly those cents (see kCentsRange).
std::int64_t cents_form(double value) {
  const double y = value * 100.0;
  const double k = detail::nearest_integer(y);
  // A unit of 0.0005 has a stake of 0.015, so y is 1.5 and k is 2; the gap of 0.5 exceeds 0.49 and
  // the value gets no cents form.
  if (std::fabs(value) < detail::kCentsRange && std::fabs(y - k) <= 0.49) return std::int64_t(k);
  return kNotCents;
}

}  // namespace

Simulator::Simulator(const RunInput& input)
    : initial_balance_(input.initial_balance),
      goal_(input.goal),
      max_loss_(input.max_loss),
      thirty_units_(30 * input.base_unit) {
  const double u = input.base_unit;
  const double stakes[] = {0.0, -(30 * u), -(40 * u), -(30 * u)};
  const double gains[] = {0.0, 20 * u, 40 * u, 60 * u, 108 * u};
  cents_exact_ = true;
  auto amount = [this](double value) {
    const std::int64_t cents = cents_form(value);
    cents_exact_ = cents_exact_ && cents != kNotCents;
    return Amount{value, cents};
  };
  for (int step = 0; step < 4; ++step) stakes_[step] = amount(stakes[step]);
  for (int gain = 0; gain < 5; ++gain) gains_[gain] = amount(gains[gain]);
  // No magnitude is at most -1, so run() then sends each turn of steps 1 to 3 through play_turn.
  cents_turns_limit_ = -1;
  if (cents_exact_) {
    std::int64_t largest_change = 0;
    for (int step = 1; step <= 3; ++step)
      for (int number = 0; number <= kNoNumber; ++number) {
        const Settlement settlement = detail::kSettlements.by_step[step - 1][number];
        const Amount& stake = stakes_[step];
        const Amount& gain = gains_[int(settlement.gain)];
        cents_turns_[step - 1][number] = {stake.cents + gain.cents, settlement.next_step};
        // Adding magnitudes also covers the balance between stake and gain, which the net change
        // alone would hide.
        largest_change = std::max(largest_change, std::abs(stake.cents) + std::abs(gain.cents));
      }
    cents_turns_limit_ = detail::kCentsLimit - largest_change;
  }

  const double bet5 = 50 * u;
  // With u = 1 the first bet is 50 and pays 60, a net 10 that equals the target.
  recoveries_[0] = {NumberSet::five_double_streets, members(NumberSet::five_double_streets), bet5,
                    6 * bet5 / 5, 10 * u};
  const double bet9 = 90 * u;
  recoveries_[1] = {NumberSet::nine_streets, members(NumberSet::nine_streets), bet9,
                    12 * bet9 / 9, 30 * u};
  // Must come after cents_exact_ is settled, because rounded() reads it to choose the balance's
  // form.
  start_ = rounded(initial_balance_);
  start_bounds_ = bounds_for(initial_balance_);
}

}  // namespace zizer::simulation
