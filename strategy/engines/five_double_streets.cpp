/*
 * Picks the pauses around double presses: Stake_us waits 0.5 after each, and before it only at
 * Level 1.
 */
#include "strategy/engines/five_double_streets.hpp"

namespace zizer::engines::five_double_streets {

PressPauses press_pauses(const FiveDoubleStreetsOptions& options, FreshPlacement placement) {
  if (!options.stake_us) return {0, 0.2};
  if (placement == FreshPlacement::first) return {0.5, 0.5};
  return {0, 0.5};
}

}  // namespace zizer::engines::five_double_streets
