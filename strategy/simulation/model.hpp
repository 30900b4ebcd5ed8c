// The strategy's money rules as the simulator plays them, in base units.
//
// u is the base unit; every amount is a double (integral amounts are exact
// below 2**53); round2(x) is the runtime's round(x, 2).
//
//   State: balance, reference (starts as the initial balance, unrounded),
//   step 1 to 5 (starts at 1), bet (the current stake) and the last wheel
//   result. balance starts as round2(initial balance).
//
//   Main loop, while balance >= reference - max_loss + 30u and
//   balance < reference + goal, one turn of the current step:
//     step 1: balance = round2(balance - 30u); draw a result; count its hits
//             in odd, black and high (tested in that order):
//             0 hits: step 5;  1 hit: balance = round2(balance + 20u), step 4;
//             2 hits: balance = round2(balance + 40u), step 2;
//             3 hits: balance = round2(balance + 60u), step 3.
//     step 2: balance = round2(balance - 40u); draw; in the first twelve or
//             (tested only when not) in the third twelve:
//             balance = round2(balance + 60u), step 3; otherwise step 5.
//     step 3: balance = round2(balance - 30u); draw; in the ten numbers
//             1 to 10: balance = round2(balance + 108u); step 1 either way.
//     step 4: balance = round2(balance) (already rounded); draw; recovery
//             over 1-30 with first bet 50u, payout 6 * bet / 5, target 10u.
//     step 5: the same with 1-27, first bet 90u, payout 12 * bet / 9,
//             target 30u.
//
//   Recovery: reference = balance. While balance >= reference - max_loss +
//   bet and balance < reference + target: draw a result (except in the first
//   turn, which uses the result of the main turn); balance = balance - bet;
//   a result in the recovery's set adds the payout (the bet stays), any other
//   result doubles the bet. Nothing is rounded inside a recovery. Afterwards,
//   balance >= reference + target goes on with step 1 of the main loop;
//   otherwise the run ends.
//
//   Verdict: success ("yes") when balance >= reference + goal at the end.
//
// Each sum and product is one double operation, evaluated left to right as
// written: reference - max_loss + 30u is (reference - max_loss) + (30 * u),
// and 6 * bet / 5 is (6 * bet) / 5.
#pragma once

#include <cstdint>
#include <string>

namespace zizer::simulation {

// The fixed sets of wheel numbers (0 belongs to none).
enum class NumberSet {
  odd,              // 1, 3, ..., 35
  black,            // 2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35
  high,             // 19 to 36
  first_twelve,     // 1 to 12
  third_twelve,     // 25 to 36
  random_integers,  // 1 to 10
  five_double_streets,  // 1 to 30, the step-4 recovery
  nine_streets,         // 1 to 27, the step-5 recovery
};

// Bit r set when the wheel number r (0 to 36) belongs to the set.
constexpr std::uint64_t members(NumberSet set) {
  auto range = [](int low, int high) {
    return ((std::uint64_t(1) << (high + 1)) - 1) & ~((std::uint64_t(1) << low) - 1);
  };
  switch (set) {
    case NumberSet::odd: {
      std::uint64_t bits = 0;
      for (int n = 1; n <= 35; n += 2) bits |= std::uint64_t(1) << n;
      return bits;
    }
    case NumberSet::black: {
      std::uint64_t bits = 0;
      for (int n : {2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35})
        bits |= std::uint64_t(1) << n;
      return bits;
    }
    case NumberSet::high: return range(19, 36);
    case NumberSet::first_twelve: return range(1, 12);
    case NumberSet::third_twelve: return range(25, 36);
    case NumberSet::random_integers: return range(1, 10);
    case NumberSet::five_double_streets: return range(1, 30);
    case NumberSet::nine_streets: return range(1, 27);
  }
  return 0;
}

// True when the number (any integer) belongs to the set.
constexpr bool is_member(NumberSet set, std::int64_t number) {
  return number >= 0 && number <= 36 && ((members(set) >> number) & 1);
}

// What a main turn adds to the balance once its result is known.
enum class Gain { none, units20, units40, units60, units108 };

struct Settlement {
  int next_step;
  Gain gain;
};

// The settlement of a turn of step 1, 2 or 3; `in(set)` tests the turn's
// result, called in the model's order and only where the model tests.
template <typename In>
constexpr Settlement settle(int step, In&& in) {
  if (step == 1) {
    // One statement per test: a result that is not a plain number is compared
    // by its own ==, so the order of the tests can be seen.
    int hits = int(in(NumberSet::odd));
    hits += int(in(NumberSet::black));
    hits += int(in(NumberSet::high));
    constexpr Settlement kByHits[] = {
        {5, Gain::none}, {4, Gain::units20}, {2, Gain::units40}, {3, Gain::units60}};
    return kByHits[hits];
  }
  if (step == 2) {
    if (in(NumberSet::first_twelve) || in(NumberSet::third_twelve)) return {3, Gain::units60};
    return {5, Gain::none};
  }
  return {1, in(NumberSet::random_integers) ? Gain::units108 : Gain::none};
}

// The four amounts of a run.
struct RunInput {
  double base_unit;
  double initial_balance;
  double goal;
  double max_loss;
};

// What makes a run of these amounts meaningless or endless, as a message for
// the user, or an empty text when they can be run: an amount that is NaN or
// infinite, a base unit of 0 or below, a base unit whose 30-unit stake rounds
// to 0.00, or a starting balance so large that a 30-unit stake does not
// change it.
std::string input_problem(const RunInput& input);

// Throws std::invalid_argument with the input's problem, if it has one.
void check_input(const RunInput& input);

}  // namespace zizer::simulation
