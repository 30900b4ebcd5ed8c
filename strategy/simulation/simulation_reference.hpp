// The simulator's rules written out literally in doubles, with the exact
// rounding at every rounding point: the oracle of the fast core.
#pragma once

#include <functional>

#include "strategy/common/rounding.hpp"
#include "strategy/simulation/model.hpp"

namespace zizer::simulation::testing {

// `spin()` returns the next wheel number (any int; outside 0 to 36 it is in
// no set).
inline bool reference_run(RunInput in, const std::function<int()>& spin) {
  const double u = in.base_unit;
  double initial_balance = in.initial_balance;
  double balance = round_decimals(in.initial_balance, 2);
  int step = 1;
  auto in_set = [](NumberSet set, int result) { return is_member(set, result); };
  // With u 1, a balance of 1000, a goal of 100 and a loss limit of 500, play goes on from 530 up
  // to but not including 1100. The bounds count from the unrounded initial amount.
  while (balance >= initial_balance - in.max_loss + 30 * u && balance < initial_balance + in.goal) {
    double bet_amount = step == 1 ? 30 * u : step == 2 ? 40 * u : step == 3 ? 30 * u
                      : step == 4 ? 50 * u : 90 * u;
    if (step <= 3) balance -= bet_amount;
    balance = round_decimals(balance, 2);
    int result = spin();
    if (step == 1) {
      int hits = in_set(NumberSet::odd, result) + in_set(NumberSet::black, result) +
                 in_set(NumberSet::high, result);
      // The 30u stake is already off the balance, so one hit nets -10u, two +10u and three +30u.
      if (hits == 1) balance += 20 * u, step = 4;
      else if (hits == 2) balance += 40 * u, step = 2;
      else if (hits == 0) step = 5;
      else balance += 60 * u, step = 3;
      if (hits) balance = round_decimals(balance, 2);
    } else if (step == 2) {
      if (in_set(NumberSet::first_twelve, result) || in_set(NumberSet::third_twelve, result)) {
        balance = round_decimals(balance + 60 * u, 2);
        step = 3;
      } else {
        step = 5;
      }
    } else if (step == 3) {
      if (in_set(NumberSet::random_integers, result)) balance = round_decimals(balance + 108 * u, 2);
      step = 1;
    } else {
      const NumberSet set = step == 4 ? NumberSet::five_double_streets : NumberSet::nine_streets;
      const double target = step == 4 ? 10 * u : 30 * u;
      // Moves the reference for the rest of the run: the outer bounds and the final verdict count
      // goal and loss from here.
      initial_balance = balance;
      bool first_round = true;
      while (balance >= initial_balance - in.max_loss + bet_amount &&
             balance < initial_balance + target) {
        // The first round settles the draw the outer turn already made.
        if (!first_round) result = spin();
        first_round = false;
        balance -= bet_amount;
        // Nothing is rounded in here. At u 1 a first bet of 50 pays 60 and nets the target of 10.
        // After one loss the bet stays at 100 and a win nets 20, so three wins lead from -50 over
        // -30 and -10 to +10.
        if (in_set(set, result))
          balance += step == 4 ? 6 * bet_amount / 5 : 12 * bet_amount / 9;
        else
          bet_amount *= 2;
      }
      if (balance >= initial_balance + target)
        step = 1;
      else
        break;
    }
  }
  return balance >= initial_balance + in.goal;
}

}  // namespace zizer::simulation::testing
