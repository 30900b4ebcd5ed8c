// The best chance of reaching a target with one bet a spin: a Markov decision
// problem on a grid of balances, solved by policy iteration.
//
// Balances are counted in grid units above the floor: index 0 cannot stake
// (it lost), `target` and above reached the goal. A play at balance x is a bet
// and a stake of t steps (step_units grid units each): every outcome moves the
// balance by move * t, and the stake never exceeds what x holds above the
// floor (step_units * t <= x), so a balance never passes the floor.
//
// Policy iteration: the values of the play table are solved by Gauss-Seidel
// sweeps until they settle (no value moves by more than a few units in its
// last place); then every balance, from the floor up, takes the play that
// beats its value by more than kImprovement, and that play's score at once
// (so that the balances above score their plays with it). It ends when a
// sweep over every play leaves every play as it is: no play then improves any
// value by more than kImprovement (the Bellman residual). Every play table
// ends a game with chance 1, so the sweeps converge.
//
// Search::every_stake improves over every stake the balance allows.
// Search::fast finds the same optimum (tested against every_stake) by exact
// shortcuts:
//  - the value grows with the balance (a richer player can copy a poorer one
//    and stay ahead), so a stake above the one that just reaches the target
//    is never better: its win is worth the same 1, its losses less;
//  - a block of stakes [a, b] is passed over when none of it can be among a
//    bet's best: by that growth, none scores more than the win of b with the
//    losses of a;
//  - between two sweeps over every stake, policy iteration runs over the
//    candidates: each bet's best stakes (kKept of them) at each balance in the
//    last sweep over every stake. Only a sweep over every stake ends it;
//  - such a sweep leaves a bet out at a balance when no stake outside its
//    candidates can beat the balance's value: a score moves by no more than
//    the values, and the sweep keeps a bound on the other stakes' scores.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace zizer::ceiling {

inline constexpr double kImprovement = 1e-12;

struct Outcome {
  double probability;
  std::int64_t move;  // balance change per stake step, in grid units
};

struct Bet {
  std::vector<Outcome> outcomes;  // probabilities add up to 1
  std::int64_t max_steps;         // the largest stake, in stake steps (>= 1)
};

struct Game {
  std::int64_t target;      // the balance index that reaches the goal (>= 1)
  std::int64_t step_units;  // grid units in one stake step (>= 1)
  // Each bet has two or three outcomes: one that gains, one that loses the
  // stake (move -step_units), and one that loses part of it; none stands still.
  std::vector<Bet> bets;
};

struct Choice {
  int bet = -1;  // -1: no stake possible (below one step above the floor)
  std::int64_t steps = 0;
};

struct Solution {
  std::vector<double> value;  // by balance index 0 .. target (1 at target)
  std::vector<Choice> play;   // by balance index 0 .. target - 1
  int full_sweeps = 0;        // sweeps over every stake (that can matter)
  int restricted_sweeps = 0;  // improvements over the plays found before
  long long value_sweeps = 0;
  long long plays_scored = 0;  // stakes whose value was computed
  long long bets_skipped = 0;  // bets that a sweep over every stake left out at a balance
};

enum class Search { fast, every_stake };

// Throws std::invalid_argument for a game outside the shape above, and
// casino::Interrupted once `stop` is raised (looked at every sweep).
Solution solve(const Game& game, Search search = Search::fast, const std::atomic<bool>* stop = nullptr);

}  // namespace zizer::ceiling
