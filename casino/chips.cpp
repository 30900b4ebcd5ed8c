#include "casino/chips.hpp"

#include <algorithm>
#include <numeric>

namespace zizer::casino {

std::optional<std::vector<ChipRun>> greedy_chips(Amount amount, std::span<const Amount> chips) {
  if (amount < Amount()) return std::nullopt;
  std::vector<std::size_t> largest_first(chips.size());
  std::iota(largest_first.begin(), largest_first.end(), std::size_t(0));
  std::stable_sort(largest_first.begin(), largest_first.end(),
                   [&](std::size_t a, std::size_t b) { return chips[a] > chips[b]; });
  std::vector<ChipRun> runs;
  std::int64_t left = amount.ticks();
  for (std::size_t chip : largest_first) {
    const std::int64_t value = chips[chip].ticks();
    if (value <= 0) continue;
    if (const std::int64_t count = left / value) {
      runs.push_back({chip, count});
      left %= value;
    }
  }
  if (left != 0) return std::nullopt;
  return runs;
}

std::optional<DoublingPlan> doubling_plan(Amount unit, std::span<const Amount> chips) {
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
  std::optional<std::vector<ChipRun>> runs = greedy_chips(unit, chips);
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
