#include "casino/chips.hpp"

#include <algorithm>
#include <utility>

namespace zizer::casino {

ChipSet::ChipSet(std::span<const Amount> chips) : chips_(chips.begin(), chips.end()) {
  for (std::size_t i = 0; i < chips_.size(); ++i)
    if (chips_[i] > Amount()) largest_first_.push_back(i);
  std::stable_sort(largest_first_.begin(), largest_first_.end(),
                   [&](std::size_t a, std::size_t b) { return chips_[a] > chips_[b]; });
}

bool ChipSet::greedy(Amount amount, std::vector<ChipRun>& runs) const {
  runs.clear();
  if (amount < Amount()) return false;
  std::int64_t left = amount.ticks();
  for (std::size_t chip : largest_first_) {
    const std::int64_t value = chips_[chip].ticks();
    if (value > left) continue;  // none of this chip (and no division)
    runs.push_back({chip, left / value});
    left %= value;
    if (left == 0) return true;
  }
  return left == 0;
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
  std::int64_t left = unit.ticks();
  if (left < 0) return false;
  for (std::size_t chip : largest_first_) {
    const std::int64_t value = chips_[chip].ticks();
    if (value > left) continue;
    for (std::int64_t count = left / value; count > 0; --count) {
      plan.bets.push_back(chip);
      plan.doubles.push_back(0);
    }
    left %= value;
  }
  if (left == 0) return true;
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
