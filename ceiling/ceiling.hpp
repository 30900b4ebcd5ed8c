// The ceiling of a table of the simulated casino: the best chance that any
// play of one spot a spin can reach of winning the goal before the loss limit,
// and the upper bound that no betting at all can beat.
//
// The game is the casino's own: its spots with what each covers and pays and
// La Partage (the payout of a one-spot layout over the 37 results), its chips
// and its maxima (casino/layout.hpp, casino/tables.hpp).
//  - Balances: the floor is the initial balance minus the loss limit (0 when
//    the limit is larger); the target is the initial balance plus the goal.
//    The balances a session can hold lie on the grid of the smallest chip (of
//    half of it at a La Partage table, where a zero gives back half of an
//    even-money stake) through the initial balance.
//  - Plays: one spot a spin, any kind the layout offers (an even chance, a
//    dozen, a double street, a street, a single number), with any stake the
//    chips make from the smallest chip (the table's minimum) up to the table's
//    maximum for that kind, and never more than the balance holds above the
//    floor: a loss never passes the loss limit.
//  - The session is won at the target or above, lost once the balance holds
//    less than the smallest chip above the floor.
// The bound: every play has a non-positive expectation, so the balance is a
// supermartingale that stays within [floor, target + the last win]; the chance
// p of reaching the target satisfies p * (target - floor) <= balance - floor.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "casino/amount.hpp"
#include "casino/layout.hpp"
#include "casino/tables.hpp"
#include "ceiling/solver.hpp"

namespace zizer::ceiling {

using casino::Amount;

struct Money {
  Amount balance;   // > 0
  Amount goal;      // > 0
  Amount max_loss;  // > 0
};

// A play of the table: a stake on one spot.
struct Play {
  casino::Spot spot;
  Amount stake;
};

// The balances on the grid, from the floor to the target.
struct Grid {
  Amount floor, target, unit;
  Amount offset;  // where the balances lie: floor + offset + k * unit
  std::int64_t start;   // the initial balance's index
  std::int64_t states;  // the index of the target: balances 0 .. states

  // The index of a balance on the grid (floor division above the floor).
  std::int64_t index(Amount balance) const;
  Amount balance(std::int64_t index) const;
};

// The floor (0 when the loss limit is larger than the balance) and the target.
Amount floor_of(const Money& money);
Amount target_of(const Money& money);
// (balance - floor) / (target - floor). Throws std::invalid_argument for an
// amount of 0 or below.
double bound(const Money& money);

// The largest number of grid balances solved (memory grows linearly with
// them, time about with their square).
inline constexpr std::int64_t kMaxBalances = 200'000;

class Ceiling {
 public:
  // Throws std::invalid_argument for an amount of 0 or below, a table whose
  // chips are not all whole multiples of the smallest, and more than
  // kMaxBalances balances; casino::Interrupted once `stop` is raised.
  Ceiling(std::string_view table, const Money& money, Search search = Search::fast,
          const std::atomic<bool>* stop = nullptr);

  bool la_partage() const { return la_partage_; }
  const casino::TableData& table() const { return table_; }
  const Grid& grid() const { return grid_; }
  const Solution& solution() const { return solution_; }

  // The best chance from a balance of the grid (0 at the floor, 1 at the target).
  double value(std::int64_t index) const;
  double best() const { return value(grid_.start); }
  double bound() const { return ceiling::bound(money_); }
  // The play at a balance index below the target; nothing where no stake is
  // possible.
  std::optional<Play> play(std::int64_t index) const;

 private:
  const casino::TableData& table_;
  Money money_;
  bool la_partage_;
  Amount chip_;
  std::vector<casino::Spot> spots_;  // the spot of each bet of the game
  Grid grid_{};
  Solution solution_;
};

}  // namespace zizer::ceiling
