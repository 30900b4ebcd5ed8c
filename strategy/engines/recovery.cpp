#include "strategy/engines/recovery.hpp"

#include <stdexcept>

#include "strategy/table/geometry.hpp"

namespace zizer::engines {

namespace {

constexpr double kCentreClickPause = 0.01;
constexpr double kRepeatPause = 0.2;
constexpr double kDoublePause = 0.5;  // after each press of repeat-and-double

Money real(double value) { return Money::real(value); }

class Run {
 public:
  Run(const RecoveryStart& start, EngineRules& rules, RecoveryTable& table)
      : start_(start), rules_(rules), shape_(rules.shape()), table_(table) {}

  RecoveryOutcome play() {
    // Staking nothing (or less), a recovery would never end, or would turn
    // every wager into a gain.
    if (start_.base_unit <= Money::integer(0))
      throw std::invalid_argument("the recovery's base unit must be above 0");
    ScreenSize screen = table_.platform.screen_size();
    centre_x_ = screen.width / 2;
    centre_y_ = screen.height / 2;
    s_.initial_balance = start_.initial_balance.rounded(2);
    s_.mark = s_.balance = s_.initial_balance;
    s_.max_loss = start_.max_loss.rounded(2);
    s_.goal = start_.goal.rounded(2);
    s_.spin = start_.spin;
    Money max_unit = table_.host.max_bet(shape_.max_bet_index);
    s_.bet_amount = shape_.spots * start_.base_unit;

    while (s_.balance >= s_.initial_balance - s_.max_loss + s_.bet_amount &&
           s_.balance < s_.initial_balance + s_.goal && unit() <= max_unit) {
      table_.platform.check_interrupt();
      pass();
    }
    return {s_.spin, s_.balance, s_.balance >= s_.initial_balance + s_.goal, exit()};
  }

 private:
  Money unit() const { return (s_.bet_amount / spots()).rounded(2); }

  // The exit tests in the loop's order: the first that fails ended the run.
  RecoveryExit exit() const {
    if (!(s_.balance >= s_.initial_balance - s_.max_loss + s_.bet_amount))
      return RecoveryExit::loss_limit;
    if (!(s_.balance < s_.initial_balance + s_.goal)) return RecoveryExit::goal;
    return RecoveryExit::table_limit;
  }
  Money spots() const { return Money::integer(shape_.spots); }

  void pass() {
    if (table_.host.can_I_bet()) {
      bet();
      // Booked in the turn that placed it.
      s_.balance = (s_.balance - s_.bet_amount.rounded(2)).rounded(2);
      s_.staked = true;
    }
    if (table_.host.bet_time_closed() && table_.host.can_I_bet()) settle();
  }

  void bet() {
    if (!s_.first_round) table_.record.record_balance(s_.spin - 1, s_.balance);
    if (start_.live_stats) table_.record.show(s_.bet_amount);
    table_.host.click_at(centre_x_, centre_y_);
    table_.platform.sleep(kCentreClickPause);
    table_.host.click_at(centre_x_, centre_y_);
    rules_.choose(s_);
    if (s_.level == 1)
      place_fresh(FreshPlacement::first);
    else if (s_.repeat && !s_.double_up)
      press_repeat();
    else if (s_.repeat)
      repeat_and_double();
    else
      place_fresh(FreshPlacement::later);
  }

  void press_repeat() {
    table_.host.click_at_repeat(s_.initial_balance);
    table_.platform.sleep(kRepeatPause);
  }

  // The chips of the losing spin again, doubled up to the multiplier that
  // raised the wager when it is a power of two; otherwise afresh.
  void repeat_and_double() {
    PowerSplit split = table_.split(multiplier_at(start_, s_.level));
    if (!split.exact) return place_fresh(FreshPlacement::later);
    press_repeat();
    for (long long i = 0; i < split.exponent; ++i) {
      table_.platform.check_interrupt();
      table_.host.click_at_double(s_.initial_balance);
      table_.platform.sleep(kDoublePause);
    }
  }

  void place_fresh(FreshPlacement placement) {
    Money amount = s_.bet_amount.rounded(2);
    TableHost& host = table_.host;
    if (host.placement_is_old_way(shape_.spots, amount)) {
      for (const ChipCount& chips : host.find_best_combination(unit())) {
        host.click_at_base_unit(chips.chip, s_.balance, s_.initial_balance);
        rules_.place(chips.count);
      }
      return;
    }
    PlacementPlan plan = host.placement_plan(shape_.spots, amount);
    PressPauses pauses = rules_.press_pauses(placement);
    for (std::size_t i = 0; i < plan.bets.size(); ++i) {
      if (plan.bets[i]) {
        host.click_at_base_unit(*plan.bets[i], s_.balance, s_.initial_balance);
        rules_.place(1);
      }
      for (long long press = 0; press < plan.doubles[i]; ++press) {
        table_.platform.check_interrupt();
        if (pauses.before > 0) table_.platform.sleep(pauses.before);
        host.click_at_double(s_.initial_balance);
        if (pauses.after > 0) table_.platform.sleep(pauses.after);
      }
    }
  }

  void settle() {
    bool staked = s_.staked;
    s_.first_round = s_.repeat = s_.double_up = s_.staked = false;
    s_.spin += 1;
    s_.run_spin += 1;
    int result = table_.host.result_check(1);
    if (start_.stake_us) table_.record.record_result(result);
    if (!staked) return;  // no wager on this spin: nothing to pay or to move
    if (rules_.is_hit(result))
      win();
    else
      lose(result);
  }

  void win() {
    Money back = (shape_.units_back_on_hit * s_.bet_amount / spots()).rounded(2);
    s_.balance = (s_.balance + back).rounded(2);
    if (s_.balance >= s_.mark) {
      s_.mark = s_.balance;
      s_.level = 1;
      s_.bet_amount = (shape_.spots * start_.base_unit).rounded(2);
      rules_.after_full_recovery();
      return;
    }
    if (start_.conservative) {
      // A win nets `gain` units; below the mark by less than one such gain,
      // the unit shrinks to what wins the deficit back, rounded up to
      // hundredths at tables with fine chips, else to tenths.
      const int gain = shape_.units_back_on_hit - shape_.spots;
      Money delta = (s_.mark - s_.balance).rounded(2);
      if (delta < (s_.bet_amount / Money::integer(shape_.spots / gain)).rounded(2)) {
        bool fine = start_.base_unit < real(0.1);
        Money scale = Money::integer(fine ? 100 : 10);
        Money shares = delta * scale;
        if (gain != 1) shares = shares / Money::integer(gain);
        s_.bet_amount = shape_.spots * (ceil(shares) / scale);
        return;
      }
    }
    s_.repeat = rules_.repeat_after_partial_win();
  }

  void lose(int result) {
    s_.balance = s_.balance + rules_.refund(result, s_);
    s_.level += 1;
    bool repeat = rules_.after_loss(s_);
    s_.bet_amount = (multiplier_at(start_, s_.level) * s_.bet_amount).rounded(2);
    s_.repeat = s_.double_up = repeat;
  }

  const RecoveryStart& start_;
  EngineRules& rules_;
  const EngineShape shape_;
  RecoveryTable& table_;
  RecoveryState s_;
  double centre_x_ = 0, centre_y_ = 0;
};

}  // namespace

long long multiplier_at(const RecoveryStart& start, long long level) {
  if (level < 2) throw std::logic_error("no loss has raised the level");
  if (level > kLastProgressionLevel) return 2;
  return start.multipliers[level - 2];
}

PowerSplit split_power_of_two(long long multiplier) {
  if (multiplier < 0)
    throw std::invalid_argument("Number must be non-negative and base must be greater than 1.");
  auto [exponent, remainder] = geometry::power_and_remainder(multiplier, 2);
  return {exponent, remainder == 0};
}

RecoveryOutcome run_recovery(const RecoveryStart& start, EngineRules& rules,
                             RecoveryTable& table) {
  return Run(start, rules, table).play();
}

}  // namespace zizer::engines
