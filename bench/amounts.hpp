// The sets of amounts the core benchmarks play, shared by the timing
// benchmark and the instruction count.
#pragma once

#include "strategy/simulation/model.hpp"

namespace zizer::bench {

struct Amounts {
  const char* name;
  simulation::RunInput input;
};

inline constexpr Amounts kAmounts[] = {
    // The command-line program's default amounts, in whole units and in cents.
    {"unit_1_balance_1000_goal_100_loss_500", {1, 1000, 100, 500}},
    {"unit_0.1_balance_1000_goal_100_loss_500", {0.1, 1000, 100, 500}},
    // A unit whose stakes are not whole cents (0.07 * 50 = 3.5000000000000004).
    {"unit_0.07_balance_100_goal_10_loss_50", {0.07, 100, 10, 50}},
    // A unit whose stakes are not whole cents (30 * 0.0005 is 1.5 cents):
    // doubles with the exact rounding throughout.
    {"unit_0.0005_balance_5_goal_0.3_loss_2", {0.0005, 5, 0.3, 2}},
    // Long runs: a small unit against a large goal.
    {"unit_0.01_balance_1000_goal_100_loss_500", {0.01, 1000, 100, 500}},
};

inline constexpr std::uint64_t kSeed = 20240601;

}  // namespace zizer::bench
