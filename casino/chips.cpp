/*
 * Works out which chips make a stake by walking them from the largest down. ChipSet sorts the
 * usable positions once, and both plans go through largest_first, which hands each chip and its
 * count to a callback. The free functions build a ChipSet for a single call.
 */
#include "casino/chips.hpp"

#include <algorithm>
#include <utility>

namespace zizer::casino {

ChipSet::ChipSet(std::span<const Amount> chips) : chips_(chips.begin(), chips.end()) {
  for (std::size_t i = 0; i < chips_.size(); ++i)
    if (chips_[i] > Amount()) largest_first_.push_back(i);
  // Positions are sorted, not values, so plans can still name chips by their place in the list.
  std::stable_sort(largest_first_.begin(), largest_first_.end(),
                   [&](std::size_t a, std::size_t b) { return chips_[a] > chips_[b]; });
}

template <typename Take>
bool ChipSet::largest_first(Amount amount, Take take) const {
  if (amount < Amount()) return false;
  std::int64_t left = amount.ticks();
  for (std::size_t chip : largest_first_) {
    const std::int64_t value = chips_[chip].ticks();
    if (value > left) continue;  // none of this chip (and no division)
    take(chip, left / value);
    // For 30 with chips 25, 5 and 1: one 25 leaves 5, one 5 leaves 0, and the 1 is never reached.
    left %= value;
    if (left == 0) return true;
  }
  return left == 0;
}

// After false, `runs` may still hold the chips taken before the rest could not be made.
bool ChipSet::greedy(Amount amount, std::vector<ChipRun>& runs) const {
  runs.clear();
  return largest_first(amount, [&](std::size_t chip, std::int64_t count) { runs.push_back({chip, count}); });
}

bool ChipSet::doubling(Amount unit, DoublingPlan& plan) const {
  plan.bets.clear();
  plan.doubles.clear();
  if (chips_.empty()) return false;
  const Amount smallest = *std::min_element(chips_.begin(), chips_.end());
  // The chip of each value: the last one listed with it.
  auto chip_of = [&](Amount value) -> std::optional<std::size_t> {
    for (std::size_t i = chips_.size(); i-- > 0;)
      if (chips_[i] == value) return i;
    return std::nullopt;
  };
  // Later finds overwrite earlier ones, so the most presses win: for 20 with chips 10 and 5, the
  // 10 with one press gives way to the 5 with two.
  std::optional<std::pair<std::size_t, long long>> best;  // the chip and its presses
  std::int64_t part = unit.ticks();
  for (long long presses = 0; part >= smallest.ticks(); ++presses) {
    if (std::optional<std::size_t> chip = chip_of(Amount::of_ticks(part))) best = {*chip, presses};
    // An odd number of ticks halves to no chip value, nor do its halves.
    if (part == 0 || part % 2 != 0) break;
    part /= 2;
  }
  if (best) {
    plan.bets.push_back(best->first);
    plan.doubles.push_back(best->second);
    return true;
  }
  // Otherwise the greedy chips, one by one.
  const bool made = largest_first(unit, [&](std::size_t chip, std::int64_t count) {
    // Each chip is a step of its own with 0 presses, which keeps both lists equally long.
    plan.bets.insert(plan.bets.end(), std::size_t(count), chip);
    plan.doubles.insert(plan.doubles.end(), std::size_t(count), 0);
  });
  if (made) return true;
  plan.bets.clear();
  plan.doubles.clear();
  return false;
}

std::optional<std::vector<ChipRun>> greedy_chips(Amount amount, std::span<const Amount> chips) {
  std::vector<ChipRun> runs;
  if (!ChipSet(chips).greedy(amount, runs)) return std::nullopt;
  return runs;
}

std::optional<DoublingPlan> doubling_plan(Amount unit, std::span<const Amount> chips) {
  DoublingPlan plan;
  if (!ChipSet(chips).doubling(unit, plan)) return std::nullopt;
  return plan;
}

}  // namespace zizer::casino
