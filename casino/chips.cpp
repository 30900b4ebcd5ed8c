#include "casino/chips.hpp"

#include <algorithm>

namespace zizer::casino {

ChipSet::ChipSet(std::span<const Amount> chips) : chips_(chips.begin(), chips.end()) {
  for (std::size_t i = 0; i < chips_.size(); ++i)
    if (chips_[i] > Amount()) largest_first_.push_back(i);
  std::stable_sort(largest_first_.begin(), largest_first_.end(),
                   [&](std::size_t a, std::size_t b) { return chips_[a] > chips_[b]; });
}

std::optional<std::vector<ChipRun>> ChipSet::greedy(Amount amount) const {
  if (amount < Amount()) return std::nullopt;
  std::vector<ChipRun> runs;
  std::int64_t left = amount.ticks();
  for (std::size_t chip : largest_first_) {
    const std::int64_t value = chips_[chip].ticks();
    if (const std::int64_t count = left / value) {
      runs.push_back({chip, count});
      left %= value;
    }
  }
  if (left != 0) return std::nullopt;
  return runs;
}

std::optional<std::vector<ChipRun>> greedy_chips(Amount amount, std::span<const Amount> chips) {
  return ChipSet(chips).greedy(amount);
}

std::optional<DoublingPlan> doubling_plan(Amount unit, std::span<const Amount> chips) {
  return doubling_plan(unit, ChipSet(chips));
}

std::optional<DoublingPlan> doubling_plan(Amount unit, const ChipSet& set) {
  std::span<const Amount> chips = set.chips();
  if (chips.empty()) return std::nullopt;
  const Amount smallest = *std::min_element(chips.begin(), chips.end());
  // The chip of each value: the last one listed with it.
  auto chip_of = [&](Amount value) -> std::optional<std::size_t> {
    for (std::size_t i = chips.size(); i-- > 0;)
      if (chips[i] == value) return i;
    return std::nullopt;
  };
  std::optional<DoublingPlan> best;
  std::int64_t part = unit.ticks();
  for (long long presses = 0; part >= smallest.ticks(); ++presses) {
    if (std::optional<std::size_t> chip = chip_of(Amount::of_ticks(part)))
      best = DoublingPlan{{*chip}, {presses}};
    // An odd number of ticks halves to no chip value, nor do its halves.
    if (part == 0 || part % 2 != 0) break;
    part /= 2;
  }
  if (best) return best;
  std::optional<std::vector<ChipRun>> runs = set.greedy(unit);
  if (!runs) return std::nullopt;
  DoublingPlan plan;
  for (const ChipRun& run : *runs)
    for (long long i = 0; i < run.count; ++i) {
      plan.bets.push_back(run.chip);
      plan.doubles.push_back(0);
    }
  return plan;
}

}  // namespace zizer::casino
