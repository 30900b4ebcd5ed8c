// The stand-in casino's chip plans: which chips make up a stake on one spot,
// and how to place a unit on several spots with one chip and the double
// control. Chips are given by value, in the host's order; plans name them by
// their position in that list.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "casino/amount.hpp"
#include "strategy/common/host.hpp"

namespace zizer::casino {

// A chip by its position in the chip list, with a count.
using ChipRun = zizer::ChipCount;

// A placement plan: for each step i, chip bets[i] once on every spot, then
// doubles[i] presses of the double control.
struct DoublingPlan {
  std::vector<std::size_t> bets;
  std::vector<long long> doubles;
};

// A table's chips, with their largest-first order worked out once. Its plans
// fill lists the caller keeps, so that their storage is reused.
class ChipSet {
 public:
  explicit ChipSet(std::span<const Amount> chips);

  // Chips making up `amount` exactly, largest first (equal chips in list
  // order), each with its count; false when the amount is negative or the
  // chips cannot make it. Chips of 0 or less are never used.
  bool greedy(Amount amount, std::vector<ChipRun>& runs) const;

  // The plan that puts `unit` on every spot: one chip doubled k times when
  // the unit is chip * 2**k (the largest such k), otherwise the greedy chips
  // one by one without doubling; false when neither makes the unit.
  bool doubling(Amount unit, DoublingPlan& plan) const;

  std::span<const Amount> chips() const { return chips_; }

 private:
  // The chips making `amount`, largest first: take(chip, count) for each chip
  // used; false when the amount is negative or the chips cannot make it.
  template <typename Take>
  bool largest_first(Amount amount, Take take) const;

  std::vector<Amount> chips_;
  std::vector<std::size_t> largest_first_;  // usable chips only
};

std::optional<std::vector<ChipRun>> greedy_chips(Amount amount, std::span<const Amount> chips);
std::optional<DoublingPlan> doubling_plan(Amount unit, std::span<const Amount> chips);

}  // namespace zizer::casino
