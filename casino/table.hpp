// One roulette table of the simulated casino, in rounds. A round is open for
// bets until betting closes: the wheel turns, the chips on the layout are
// settled, the result joins the history and the next round opens. Stakes
// leave the balance when a chip is placed; payouts come back at settlement.
//
// The wheel is the runtime's random.Random(seed): the table shows
// kShownResults (13) drawn results when it opens (unless it is given a
// history), then each round draws its result, after any results the table
// was told to show first.
//
// The host's timing, drawn per pass of the strategy from a generator of its
// own, random.Random(seed + kTimingTag * 2**64) (a rate of 0 draws nothing):
//  - a missed window: the betting turn's can_I_bet answers false while the
//    round runs without the strategy's chips; the next bet_time_closed
//    settles it;
//  - a late result: bet_time_closed answers false (betting has closed, the
//    result is not in); the next can_I_bet answers false without a draw, and
//    the next bet_time_closed settles the round.
// The can_I_bet that follows a settlement (the result turn's second
// question) answers true without a draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "casino/amount.hpp"
#include "casino/layout.hpp"
#include "casino/mersenne.hpp"
#include "strategy/common/host.hpp"

namespace zizer::casino {

inline constexpr std::uint32_t kTimingTag = 0x74696d65;  // "time"

struct Timing {
  double miss_rate = 0;  // chance that a betting turn finds its window missed
  double late_rate = 0;  // chance that a result turn finds the result late
};
// Throws std::invalid_argument for a rate outside 0 to 1.
void check_timing(const Timing& timing);

// The end of a session that reached its spin limit: raised by a table asked to
// close betting once it has settled as many rounds as its limit allows.
class SpinLimitReached : public std::runtime_error {
 public:
  explicit SpinLimitReached(long long limit);
  long long limit;
};

// A settled round. Results above 36 are values a table was told to show
// that are no wheel number: they win nothing.
struct Settlement {
  long long round;  // 1 for the table's first round
  int result;
  Amount staked;  // the chips on the layout when betting closed
  Amount paid;    // what came back, winning stakes included
};

// The generators of the table seeded `seed`: the wheel's, and the timing's
// when a rate is above 0.
struct TableDraws {
  Mersenne wheel;
  std::optional<Mersenne> timing;
};

// Throws std::invalid_argument when the tables seeded first_seed ..
// first_seed + tables - 1 (the sessions of a run) would pass the seed 2**64 - 1.
void check_seeds(std::uint64_t first_seed, std::size_t tables);
// out[i] gets the generators of the table seeded first_seed + i (the seeds
// must stay below 2**64: check_seeds), seeded side by side.
void seed_tables(std::uint64_t first_seed, const Timing& timing, std::span<TableDraws> out);
// The generators of the one table seeded `seed`.
TableDraws table_draws(std::uint64_t seed, const Timing& timing = {});

class Table {
 public:
  // Throws std::invalid_argument for a rate outside 0 to 1 (check_timing).
  // `payouts`: what the table pays; checks of the books and of the wheel's
  // law give it others.
  explicit Table(std::uint64_t seed, Timing timing = {}, const PayoutRatios& payouts = kWheelPayouts);
  // The table whose generators seed_tables gave for the same timing.
  Table(const TableDraws& draws, Timing timing, const PayoutRatios& payouts = kWheelPayouts);
  // Opens the table afresh with other generators of its timing, as the
  // constructor would, keeping its storage for the history and the chips.
  void reopen(const TableDraws& draws);

  // Replaces the shown results (latest first) and queues results for the
  // next rounds, in order.
  void show_history(const std::vector<int>& latest_first);
  void queue_results(const std::vector<int>& results);

  bool can_I_bet() {
    if (state_ != State::open) return false;
    if (settled_) {
      settled_ = false;
      return true;
    }
    if (draw(timing_.miss_rate)) {
      state_ = State::missed;
      return false;
    }
    return true;
  }
  // Closes betting and settles the round (true), or finds the result late
  // (false). `la_partage`: a zero gives back half of every even-money stake.
  // Throws SpinLimitReached once the table has settled its spin limit's
  // rounds, whatever lies on the layout.
  bool bet_time_closed(bool la_partage);
  // The rounds a session may have settled before the next bet_time_closed
  // ends it (0: no limit). It stays through reopen.
  void limit_spins(long long limit) { spin_limit_ = limit; }
  long long spin_limit() const { return spin_limit_; }

  // The result `back` rounds ago, 1 the latest; std::out_of_range when the
  // table shows fewer.
  int result(std::size_t back) const {
    if (back < 1 || back > history_.size()) not_shown(back);
    return history_[history_.size() - back];
  }
  std::size_t results_shown() const { return history_.size(); }

  // Chips: the selected chip goes on a spot; repeat places the last settled
  // round's chips again; double doubles every chip on the layout.
  void select_chip(Amount chip) { chip_ = chip; }
  bool has_chip() const { return chip_.has_value(); }
  void place(Spot spot) {  // std::logic_error when no chip is selected
    if (!chip_) no_chip();
    stake(spot, *chip_);
  }
  void repeat();
  void double_up();

  Amount balance() const { return balance_; }
  void set_balance(Amount balance) { balance_ = balance; }
  const Layout& layout() const { return layouts_[current_]; }
  const Layout& previous_layout() const { return layouts_[1 - current_]; }
  long long round() const { return round_; }  // the round now open
  const Settlement& last_settlement() const { return last_; }

 private:
  enum class State { open, missed, late };

  bool draw(double rate) { return rate > 0 && timing_draws_->random() < rate; }
  void settle(bool la_partage);
  void stake(Spot spot, Amount amount) {
    balance_ -= amount;
    layouts_[current_].add(spot, amount);
  }
  [[noreturn]] static void no_chip();
  [[noreturn]] void not_shown(std::size_t back) const;

  Mersenne wheel_;
  std::optional<Mersenne> timing_draws_;  // only with a rate above 0
  Timing timing_;
  PayoutRatios payouts_;
  State state_ = State::open;
  bool settled_ = false;  // a round was settled since the last can_I_bet
  std::vector<int> history_;  // oldest first
  std::vector<int> queued_;   // next results, last first
  Layout layouts_[2];  // this round's chips and the last settled round's
  int current_ = 0;
  std::optional<Amount> chip_;
  Amount balance_;
  long long round_ = 1;
  long long spin_limit_ = 0;
  Settlement last_{};
};

}  // namespace zizer::casino
