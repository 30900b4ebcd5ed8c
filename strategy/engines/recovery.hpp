// The recovery run shared by the two recovery engines: the main loop and its
// exit tests, the betting pass (graph lists, centre clicks, chip action),
// booking, settlement, the recovery mark, the conservative reduction and the
// progression. An engine plugs in what it covers and how it pays through
// `EngineRules`; everything reaches the table through TableHost and Platform.
// The run is a template over those types: the strategy module plays it on
// hosts that call the bound host modules, the backtest on the simulated
// casino's own types, whose calls the compiler sees through.
//
// A wager is booked in the betting pass that placed it. A spin settled with no
// wager placed since the previous settlement is a spin without a bet: the spin
// counters advance, the result is recorded, the repeat and double flags are
// cleared and nothing else changes.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>

#include "strategy/common/host.hpp"
#include "strategy/common/money.hpp"

namespace zizer::engines {

// The fixed figures of an engine.
struct EngineShape {
  int spots;                  // units in one wager: 5 double streets, 9 streets
  int units_back_on_hit;      // units a winning spin returns, its stake included: 6, 12
  std::size_t max_bet_index;  // element of max_bets that limits one unit: 4, 3
};

// The two ways of placing a wager afresh: at Level 1 (first) or above it
// (later). They differ only in the pauses around the double presses of a plan.
enum class FreshPlacement { first, later };

// Pauses around one press of the double control in a placement plan; 0 is none.
struct PressPauses {
  double before = 0;
  double after = 0;
};

inline constexpr std::size_t kMultipliers = 9;  // the progression on the 1st to 9th loss
inline constexpr int kLastProgressionLevel = 10;  // above it every loss doubles

// What a run starts from: the call's values, converted and normalised.
struct RecoveryStart {
  Money base_unit;
  Money initial_balance;
  Money goal;
  Money max_loss;
  long long spin = 0;  // the driver's running spin number
  bool stake_us = false;      // casino == "Stake_us": results are recorded
  bool live_stats = false;    // the live graph is updated on every betting pass
  bool conservative = false;  // mode == "Conservative"
  std::array<long long, kMultipliers> multipliers{};  // |m| < 2**53
};

// The state of a run, as the rules may read it.
struct RecoveryState {
  Money initial_balance;  // rounded reference of the goal and the loss limit
  Money goal;
  Money max_loss;
  Money mark;  // the balance the recovery must get back to; it only rises
  Money balance;
  Money bet_amount;  // the wager of the next spin over all positions
  long long level = 1;  // losses since the balance was last at the mark, plus one
  bool repeat = false;
  bool double_up = false;  // with repeat: the repeated chips are doubled up
  bool first_round = true;
  bool staked = false;   // a wager was placed since the last settled spin
  long long spin = 0;    // the driver's running spin number
  long long run_spin = 1;  // this run's own spin counter, 1 for its first spin
};

// What one engine covers and how its spins pay.
class EngineRules {
 public:
  virtual ~EngineRules() = default;

  virtual EngineShape shape() const = 0;
  // Chooses the positions of a betting pass, after the centre clicks and
  // before the chip action (an engine may keep the previous ones).
  virtual void choose(const RecoveryState& state) = 0;
  // Places `count` chips of the selected chip on every position covered, in
  // the positions' order, each click followed by its pause.
  virtual void place(long long count) = 0;
  virtual PressPauses press_pauses(FreshPlacement placement) const = 0;
  // Whether `result` wins the positions covered.
  virtual bool is_hit(int result) = 0;
  // What a losing spin gives back (La Partage), added to the balance without
  // rounding; zero for nothing.
  virtual Money refund(int result, const RecoveryState& state) = 0;
  // Called after a loss has raised Level, before the new wager: answers
  // whether the next pass repeats the chips and doubles them up.
  virtual bool after_loss(const RecoveryState& state) = 0;
  // Called when a win has brought the balance back to the mark.
  virtual void after_full_recovery() {}
  // Whether a win below the mark that keeps the wager repeats the chips.
  virtual bool repeat_after_partial_win() const = 0;
};

// The driver's graph lists and result list, and the live graph.
class RecoveryRecord {
 public:
  virtual ~RecoveryRecord() = default;
  // Appends `spin` to the spin list and `balance` to the balance list.
  virtual void record_balance(long long spin, Money balance) = 0;
  // Redraws the live graph with the lists and the wager, then keeps it alive.
  virtual void show(Money bet_amount) = 0;
  // Appends the spin's result, as the host answered it, to the result list.
  virtual void record_result(int result) = 0;
};

// The split of a multiplier m into 2**exponent and a rest; `exact` when the
// rest is 0 (power_and_remainder(m)). Throws for a negative m.
struct PowerSplit {
  long long exponent;
  bool exact;
};
using PowerSplitter = std::function<PowerSplit(long long multiplier)>;

// The split by the module's own power_and_remainder(m); throws
// std::invalid_argument with its message for a negative m.
PowerSplit split_power_of_two(long long multiplier);

// The collaborators of a run: the host and the platform (any types with the
// operations of TableHost and Platform that the run calls), the record.
template <typename Host, typename Platform_, typename Record>
struct RecoveryTable {
  RecoveryTable(Host& host_, Platform_& platform_, Record& record_, PowerSplitter split_)
      : host(host_), platform(platform_), record(record_), split(std::move(split_)) {}

  Host& host;
  Platform_& platform;
  Record& record;
  PowerSplitter split;
};

// Why a run ended: the exit test that failed at the top of its last pass.
enum class RecoveryExit {
  goal,         // the balance reached initial_balance + goal
  loss_limit,   // the next wager would take the balance past the loss limit
  table_limit,  // one unit of the wager is above the table's maximum
};

struct RecoveryOutcome {
  long long spin;  // the running spin number after the last settled spin
  Money balance;
  bool won_back;  // the balance reached initial_balance + goal
  RecoveryExit exit;
};

// The multiplier that a loss at `level` (Level after the loss, 2 and above)
// applies: prog_(level - 1) up to level 10, then 2.
long long multiplier_at(const RecoveryStart& start, long long level);

namespace run {

inline constexpr double kCentreClickPause = 0.01;
inline constexpr double kRepeatPause = 0.2;
inline constexpr double kDoublePause = 0.5;  // after each press of repeat-and-double

template <typename Rules, typename Host, typename Platform_, typename Record>
class Run {
 public:
  Run(const RecoveryStart& start, Rules& rules, RecoveryTable<Host, Platform_, Record>& table)
      : start_(start), rules_(rules), shape_(rules.shape()), table_(table) {}

  RecoveryOutcome play() {
    // Staking nothing (or less), a recovery would never end, or would turn
    // every wager into a gain.
    if (start_.base_unit <= Money::integer(0))
      throw std::invalid_argument("the recovery's base unit must be above 0");
    ScreenSize screen = table_.platform.screen_size();
    centre_x_ = screen.width / 2;
    centre_y_ = screen.height / 2;
    state_.initial_balance = start_.initial_balance.rounded(2);
    state_.mark = state_.balance = state_.initial_balance;
    state_.max_loss = start_.max_loss.rounded(2);
    state_.goal = start_.goal.rounded(2);
    state_.spin = start_.spin;
    Money max_unit = table_.host.max_bet(shape_.max_bet_index);
    state_.bet_amount = shape_.spots * start_.base_unit;

    while (state_.balance >= state_.initial_balance - state_.max_loss + state_.bet_amount &&
           state_.balance < state_.initial_balance + state_.goal && unit() <= max_unit) {
      table_.platform.check_interrupt();
      pass();
    }
    return {state_.spin, state_.balance, state_.balance >= state_.initial_balance + state_.goal,
            exit()};
  }

 private:
  Money unit() const { return (state_.bet_amount / spots()).rounded(2); }

  // The exit tests in the loop's order: the first that fails ended the run.
  RecoveryExit exit() const {
    if (!(state_.balance >= state_.initial_balance - state_.max_loss + state_.bet_amount))
      return RecoveryExit::loss_limit;
    if (!(state_.balance < state_.initial_balance + state_.goal)) return RecoveryExit::goal;
    return RecoveryExit::table_limit;
  }
  Money spots() const { return Money::integer(shape_.spots); }

  void pass() {
    if (table_.host.can_I_bet()) {
      bet();
      // Booked in the turn that placed it.
      state_.balance = (state_.balance - state_.bet_amount.rounded(2)).rounded(2);
      state_.staked = true;
    }
    if (table_.host.bet_time_closed() && table_.host.can_I_bet()) settle();
  }

  void bet() {
    if (!state_.first_round) table_.record.record_balance(state_.spin - 1, state_.balance);
    if (start_.live_stats) table_.record.show(state_.bet_amount);
    table_.host.click_at(centre_x_, centre_y_);
    table_.platform.sleep(kCentreClickPause);
    table_.host.click_at(centre_x_, centre_y_);
    rules_.choose(state_);
    if (state_.level == 1)
      place_fresh(FreshPlacement::first);
    else if (state_.repeat && !state_.double_up)
      press_repeat();
    else if (state_.repeat)
      repeat_and_double();
    else
      place_fresh(FreshPlacement::later);
  }

  void press_repeat() {
    table_.host.click_at_repeat(state_.initial_balance);
    table_.platform.sleep(kRepeatPause);
  }

  // The chips of the losing spin again, doubled up to the multiplier that
  // raised the wager when it is a power of two; otherwise afresh.
  void repeat_and_double() {
    PowerSplit split = table_.split(multiplier_at(start_, state_.level));
    if (!split.exact) return place_fresh(FreshPlacement::later);
    press_repeat();
    for (long long i = 0; i < split.exponent; ++i) {
      table_.platform.check_interrupt();
      table_.host.click_at_double(state_.initial_balance);
      table_.platform.sleep(kDoublePause);
    }
  }

  void place_fresh(FreshPlacement placement) {
    Money amount = state_.bet_amount.rounded(2);
    Host& host = table_.host;
    if (host.placement_is_old_way(shape_.spots, amount)) {
      for (const ChipCount& chips : host.find_best_combination(unit())) {
        host.click_at_base_unit(chips.chip, state_.balance, state_.initial_balance);
        rules_.place(chips.count);
      }
      return;
    }
    const auto& plan = host.placement_plan(shape_.spots, amount);
    PressPauses pauses = rules_.press_pauses(placement);
    for (std::size_t i = 0; i < plan.bets.size(); ++i) {
      if (plan.bets[i]) {
        host.click_at_base_unit(*plan.bets[i], state_.balance, state_.initial_balance);
        rules_.place(1);
      }
      for (long long press = 0; press < plan.doubles[i]; ++press) {
        table_.platform.check_interrupt();
        if (pauses.before > 0) table_.platform.sleep(pauses.before);
        host.click_at_double(state_.initial_balance);
        if (pauses.after > 0) table_.platform.sleep(pauses.after);
      }
    }
  }

  void settle() {
    bool staked = state_.staked;
    state_.first_round = state_.repeat = state_.double_up = state_.staked = false;
    state_.spin += 1;
    state_.run_spin += 1;
    int result = table_.host.result_check(1);
    if (start_.stake_us) table_.record.record_result(result);
    if (!staked) return;  // no wager on this spin: nothing to pay or to move
    if (rules_.is_hit(result))
      win();
    else
      lose(result);
  }

  void win() {
    Money back = (shape_.units_back_on_hit * state_.bet_amount / spots()).rounded(2);
    state_.balance = (state_.balance + back).rounded(2);
    if (state_.balance >= state_.mark) {
      state_.mark = state_.balance;
      state_.level = 1;
      state_.bet_amount = (shape_.spots * start_.base_unit).rounded(2);
      rules_.after_full_recovery();
      return;
    }
    if (start_.conservative) {
      // A win nets `gain` units; below the mark by less than one such gain,
      // the unit shrinks to what wins the deficit back, rounded up to
      // hundredths at tables with fine chips, else to tenths.
      const int gain = shape_.units_back_on_hit - shape_.spots;
      Money delta = (state_.mark - state_.balance).rounded(2);
      if (delta < (state_.bet_amount / Money::integer(shape_.spots / gain)).rounded(2)) {
        bool fine = start_.base_unit < Money::real(0.1);
        Money scale = Money::integer(fine ? 100 : 10);
        Money shares = delta * scale;
        if (gain != 1) shares = shares / Money::integer(gain);
        state_.bet_amount = shape_.spots * (ceil(shares) / scale);
        return;
      }
    }
    state_.repeat = rules_.repeat_after_partial_win();
  }

  void lose(int result) {
    state_.balance = state_.balance + rules_.refund(result, state_);
    state_.level += 1;
    bool repeat = rules_.after_loss(state_);
    state_.bet_amount = (multiplier_at(start_, state_.level) * state_.bet_amount).rounded(2);
    state_.repeat = state_.double_up = repeat;
  }

  const RecoveryStart& start_;
  Rules& rules_;
  const EngineShape shape_;
  RecoveryTable<Host, Platform_, Record>& table_;
  RecoveryState state_;
  double centre_x_ = 0, centre_y_ = 0;
};

}  // namespace run

// Plays the recovery until an exit test fails at the top of a pass. Throws
// std::invalid_argument, before any host call, for a base unit of 0 or less.
// Rules: the operations of EngineRules.
template <typename Rules, typename Host, typename Platform_, typename Record>
RecoveryOutcome run_recovery(const RecoveryStart& start, Rules& rules,
                             RecoveryTable<Host, Platform_, Record>& table) {
  return run::Run<Rules, Host, Platform_, Record>(start, rules, table).play();
}

}  // namespace zizer::engines
