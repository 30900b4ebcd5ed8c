/*
 * Tells the shared run which multiplier a loss applies and how many double presses reproduce it.
 */
#include "strategy/engines/recovery.hpp"

#include <stdexcept>

#include "strategy/table/geometry.hpp"

namespace zizer::engines {

long long multiplier_at(const RecoveryStart& start, long long level) {
  if (level < 2) throw std::logic_error("no loss has raised the level");
  if (level > kLastProgressionLevel) return 2;
  // Level 2 takes index 0, level 10 index 8, the last.
  return start.multipliers[level - 2];
}

PowerSplit split_power_of_two(long long multiplier) {
  if (multiplier < 0)
    throw std::invalid_argument("Number must be non-negative and base must be greater than 1.");
  // 8 gives exponent 3, exact; 6 leaves a rest, so the wager is placed afresh.
  auto [exponent, remainder] = geometry::power_and_remainder(multiplier, 2);
  return {exponent, remainder == 0};
}

}  // namespace zizer::engines
