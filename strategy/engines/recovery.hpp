// The recovery run shared by the two recovery engines: the main loop and its
// exit tests, the betting pass (graph lists, centre clicks, chip action),
// booking, settlement, the recovery mark, the conservative reduction and the
// progression. An engine plugs in what it covers and how it pays through
// `EngineRules`; everything reaches the table through TableHost and Platform.
//
// A wager is booked in the betting pass that placed it. A spin settled with no
// wager placed since the previous settlement is a spin without a bet: the spin
// counters advance, the result is recorded, the repeat and double flags are
// cleared and nothing else changes.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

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

// The collaborators of a run.
struct RecoveryTable {
  TableHost& host;
  Platform& platform;
  RecoveryRecord& record;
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
  bool cont;  // the balance reached initial_balance + goal
  RecoveryExit exit;
};

// Plays the recovery until an exit test fails at the top of a pass. Throws
// std::invalid_argument, before any host call, for a base unit of 0 or less.
RecoveryOutcome run_recovery(const RecoveryStart& start, EngineRules& rules,
                             RecoveryTable& table);

// The multiplier that a loss at `level` (Level after the loss, 2 and above)
// applies: prog_(level - 1) up to level 10, then 2.
long long multiplier_at(const RecoveryStart& start, long long level);

}  // namespace zizer::engines
