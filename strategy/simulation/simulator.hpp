// One simulated run of the rules in model.hpp, fast.
//
// Between recoveries the balance is a two-decimal value, which the run keeps
// as whole cents: a stake or gain that is a whole number of cents far from a
// half cent (checked once per set of amounts) then moves it by exactly those cents, the
// same double the runtime's round2 gives. A unit whose stakes are not (0.0005:
// a 30-unit stake of 1.5 cents) and balances beyond 2**29 use double
// arithmetic with the exact rounding throughout. Recoveries always run in
// doubles, as the model is written.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "strategy/common/rounding.hpp"
#include "strategy/simulation/model.hpp"

namespace zizer::simulation {

// What a wheel's spin() answers besides a wheel number 0 to 36.
inline constexpr int kNoNumber = 37;  // a plain number outside 0 to 36: in no set
inline constexpr int kAskWheel = -1;  // a value only the wheel can test: wheel.contains(set)

namespace detail {

// The largest |cents| a balance is kept as. Balances and changes kept as
// cents stay below 2**29 in magnitude, so a sum of two is below 2**30, where
// one double operation errs by less than 2**-23 and its value times 100 by
// less than 2**-16: far from the half cent that decides a rounding.
inline constexpr std::int64_t kCentsLimit = std::int64_t(100) << 29;
inline constexpr double kCentsRange = double(kCentsLimit) / 100.0;  // 2**29

// Rounds to the nearest integer, ties to even, for |y| < 2**51 (the default
// floating-point rounding does the work; no library call).
inline double nearest_integer(double y) {
  constexpr double kShift = 6755399441055744.0;  // 2**52 + 2**51
  return (y + kShift) - kShift;
}

// The whole cents of round2(x) for |x| < kCentsRange.
std::int64_t cents_near_half(double x);
inline std::int64_t cents_of(double x) {
  // Away from a half cent, the nearest integer to the stored product is the
  // correctly rounded number of cents of x; near one, the exact rounding
  // decides.
  const double y = x * 100.0;
  const double k = nearest_integer(y);
  return std::fabs(y - k) <= 0.499 ? std::int64_t(k) : cents_near_half(x);
}

// The settlements of steps 1 to 3 for each plain number 0 to 37.
struct SettlementTable {
  Settlement by_step[3][kNoNumber + 1];
};
constexpr SettlementTable settlement_table() {
  SettlementTable table{};
  for (int step = 1; step <= 3; ++step)
    for (int number = 0; number <= kNoNumber; ++number)
      table.by_step[step - 1][number] =
          settle(step, [number](NumberSet set) { return is_member(set, number); });
  return table;
}
inline constexpr SettlementTable kSettlements = settlement_table();

}  // namespace detail

// The amounts of one run, derived once from its input.
class Simulator {
 public:
  // `input` must pass check_input.
  explicit Simulator(const RunInput& input);

  // Plays one run and returns true for success ("yes").
  //
  // `wheel.spin()` draws the next result and answers it as a wheel number
  // 0 to 36, kNoNumber or kAskWheel; for kAskWheel the run asks
  // `wheel.contains(set)` for each set the model tests the result against,
  // in the model's order. An exception from either ends the run and passes
  // through.
  template <typename Wheel>
  bool run(Wheel& wheel) const;

 private:
  // A change of the balance (stakes are negative) as a double and, when it
  // is a whole number of cents at the run's magnitudes, as cents.
  struct Amount {
    double value;
    std::int64_t cents;
  };

  // The balance between recoveries: whole cents while `in_cents` (standing
  // for the double cents / 100.0), otherwise the double `value`.
  struct Balance {
    bool in_cents;
    std::int64_t cents;
    double value;
    double as_double() const { return in_cents ? double(cents) / 100.0 : value; }
  };
  // round2(x).
  Balance rounded(double x) const;
  // balance = round2(balance + change).
  void add_rounded(Balance& balance, const Amount& change) const;

  // The main loop's bounds for a reference, and the cents that are surely
  // inside them: more than a thousandth of a cent above lower * 100 and
  // below upper * 100 (the products, their sums with 1e-3 and cents / 100.0
  // err by far less at the magnitudes kept as cents).
  struct Bounds {
    double lower;  // reference - max_loss + 30u
    double upper;  // reference + goal
    double surely_above_cents, surely_below_cents;
  };
  Bounds bounds_for(double reference) const {
    const double lower = reference - max_loss_ + thirty_units_;
    const double upper = reference + goal_;
    return {lower, upper, lower * 100.0 + 1e-3, upper * 100.0 - 1e-3};
  }
  static bool in_bounds(const Balance& balance, const Bounds& bounds);

  // A turn of step 1, 2 or 3 played in full: stake, settlement, gain, each
  // rounded in turn; `result` is its draw.
  template <typename Wheel>
  void play_turn(Balance& balance, int& step, int result, Wheel& wheel) const;

  // A turn of step 1, 2 or 3 on a balance kept as cents, for a plain number
  // 0 to 37: what its stake and gain add together, and the next step.
  struct CentsTurn {
    std::int64_t cents;
    int next_step;
  };

  // A recovery's set (and its members() bits, tested without a switch),
  // first bet, payout of the first bet and target above the reference.
  struct Recovery {
    NumberSet set;
    std::uint64_t members;
    double bet;
    double payout;
    double target;
  };
  // Plays a recovery from `balance`, which becomes the new `reference`;
  // `result` is the main turn's. Returns true when it won its target back.
  template <typename Wheel>
  bool recover(const Recovery& recovery, double& balance, double& reference, Wheel& wheel,
               int result) const;

  double initial_balance_, goal_, max_loss_, thirty_units_;
  bool cents_exact_;  // every stake and gain has its cents form
  Amount stakes_[4];  // by step 1 to 3: -30u, -40u, -30u
  Amount gains_[5];   // by Gain
  CentsTurn cents_turns_[3][kNoNumber + 1];  // by step 1 to 3 and number
  // The largest |cents| from which any turn's stake and then its gain stay
  // within kCentsLimit (so play_turn would give the same cents); -1 when the
  // stakes and gains have no cents form.
  std::int64_t cents_turns_limit_;
  Recovery recoveries_[2];  // for steps 4 and 5
  Balance start_;           // round2(initial balance)
  Bounds start_bounds_;     // for the initial balance as the reference
};

inline Simulator::Balance Simulator::rounded(double x) const {
  if (std::fabs(x) >= detail::kCentsRange) return {false, 0, round_decimals(x, 2)};
  const std::int64_t cents = detail::cents_of(x);
  if (cents_exact_) return {true, cents, 0.0};
  return {false, 0, double(cents) / 100.0};
}

inline void Simulator::add_rounded(Balance& balance, const Amount& change) const {
  if (!balance.in_cents) {
    balance = rounded(balance.value + change.value);
    return;
  }
  balance.cents += change.cents;
  if (balance.cents > detail::kCentsLimit || balance.cents < -detail::kCentsLimit)
    balance = {false, 0, double(balance.cents) / 100.0};
}

inline bool Simulator::in_bounds(const Balance& balance, const Bounds& bounds) {
  if (balance.in_cents) {
    // Cents surely inside decide; nearer a bound (the last turn of a run,
    // or a balance right on a bound) the division does.
    const double cents = double(balance.cents);
    if (cents > bounds.surely_above_cents && cents < bounds.surely_below_cents) return true;
  }
  const double value = balance.as_double();
  return value >= bounds.lower && value < bounds.upper;
}

template <typename Wheel>
bool Simulator::recover(const Recovery& recovery, double& balance, double& reference,
                        Wheel& wheel, int result) const {
  reference = balance;
  const double floor = reference - max_loss_;
  const double target = reference + recovery.target;
  double bet = recovery.bet;
  // 6 * (2 * bet) / 5 is exactly twice 6 * bet / 5 in binary floating point,
  // so the payout doubles with the bet.
  double payout = recovery.payout;
  bool first_round = true;
  while (balance >= floor + bet && balance < target) {
    if (!first_round) result = wheel.spin();
    first_round = false;
    balance = balance - bet;
    // A plain number is 0 to 37, and bit 37 is in no set.
    if (result == kAskWheel ? wheel.contains(recovery.set) : (recovery.members >> result) & 1) {
      balance = balance + payout;
    } else {
      bet = bet * 2;
      payout = payout * 2;
    }
  }
  return balance >= target;
}

template <typename Wheel>
void Simulator::play_turn(Balance& balance, int& step, int result, Wheel& wheel) const {
  add_rounded(balance, stakes_[step]);
  const Settlement settlement =
      result == kAskWheel
          ? settle(step, [&wheel](NumberSet set) { return bool(wheel.contains(set)); })
          : detail::kSettlements.by_step[step - 1][result];
  // A turn without a gain leaves the balance as it is; in cents that is
  // adding no cents.
  if (balance.in_cents || settlement.gain != Gain::none)
    add_rounded(balance, gains_[int(settlement.gain)]);
  step = settlement.next_step;
}

template <typename Wheel>
bool Simulator::run(Wheel& wheel) const {
  double reference = initial_balance_;
  Balance balance = start_;
  Bounds bounds = start_bounds_;
  int step = 1;
  while (in_bounds(balance, bounds)) {
    if (step <= 3) {
      const int result = wheel.spin();
      if (result != kAskWheel && balance.in_cents &&
          std::abs(balance.cents) <= cents_turns_limit_) {
        const CentsTurn& turn = cents_turns_[step - 1][result];
        balance.cents += turn.cents;
        step = turn.next_step;
      } else {
        play_turn(balance, step, result, wheel);
      }
      continue;
    }
    // Steps 4 and 5 stake nothing before the recovery; round2 leaves a
    // balance kept as cents as it is.
    if (!balance.in_cents) balance = rounded(balance.value);
    double recovered = balance.as_double();
    bounds = bounds_for(recovered);  // the recovery's start is the new reference
    const bool won = recover(recoveries_[step - 4], recovered, reference, wheel, wheel.spin());
    balance = {false, 0, recovered};
    if (!won) break;
    step = 1;
  }
  return balance.as_double() >= bounds.upper;
}

}  // namespace zizer::simulation
