/*
 * Turns a table and a session's money into a game on a grid of balances, hands it to solve, and
 * translates the answers back into spots and amounts. The constructor works out the returns of
 * each kind of spot first, because they decide the grid's unit, and the unit then sizes the
 * outcomes. spots_ and the game's bets share one order, so a bet number in the solution finds its
 * spot.
 */
#include "ceiling/ceiling.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "strategy/common/wheel.hpp"

namespace zizer::ceiling {

namespace {

void check_positive(Amount amount, const char* what) {
  if (amount <= Amount()) throw std::invalid_argument(std::string(what) + " must be above 0");
}

Amount smallest_chip(const casino::TableData& table) {
  Amount chip = table.chips.front().amount;
  for (const casino::Listed& c : table.chips) chip = std::min(chip, c.amount);
  // Keeps every chip's stake on the grid: smallest chips of 0.20 beside 0.50 would fail, since
  // 0.50 leaves 0.10 over.
  for (const casino::Listed& c : table.chips)
    if (c.amount.ticks() % chip.ticks() != 0)
      throw std::invalid_argument("every chip of the table must be a whole multiple of its smallest");
  return chip;
}

// What a stake on `spot` brings back over the wheel's results, in half-stakes
// (0: lost, 1: half back, 2 (r + 1): won at r to 1), with how many results
// bring it.
std::map<std::int64_t, int> returns(casino::Spot spot, bool la_partage) {
  // Asks the layout itself, so the solver and the table agree on payouts. For an even chance under
  // La Partage, 18 results bring 4, the zero brings 1 and 18 bring 0.
  casino::Layout layout;
  layout.add(spot, Amount::of_ticks(2));  // a stake of two ticks: its half is one
  std::map<std::int64_t, int> counts;
  for (int result = 0; result < int(kWheel.size()); ++result)
    ++counts[layout.payout(result, la_partage).ticks()];
  return counts;
}

void check(const Money& money) {
  check_positive(money.balance, "the balance");
  check_positive(money.goal, "the goal");
  check_positive(money.max_loss, "the max loss");
}

}  // namespace

Amount floor_of(const Money& money) { return std::max(money.balance - money.max_loss, Amount()); }

Amount target_of(const Money& money) { return money.balance + money.goal; }

double bound(const Money& money) {
  check(money);
  const Amount floor = floor_of(money);
  return double((money.balance - floor).ticks()) / double((target_of(money) - floor).ticks());
}

// The division truncates towards 0, so a balance less than one unit below the grid's first also
// gives index 0.
std::int64_t Grid::index(Amount balance) const {
  return (balance - floor - offset).ticks() / unit.ticks();
}

Amount Grid::balance(std::int64_t index) const {
  return floor + offset + index * unit;
}

Ceiling::Ceiling(std::string_view table, const Money& money, Search search,
                 const std::atomic<bool>* stop)
    : table_(casino::table_data(table)), money_(money), la_partage_(casino::is_la_partage(table)),
      chip_(smallest_chip(table_)) {
  check(money);

  // Every kind of spot, by its first spot: the spots of a kind cover as many
  // results and pay alike.
  std::vector<std::map<std::int64_t, int>> kinds;
  bool halves = false;
  for (casino::SpotKind kind : casino::kSpotKinds) {
    spots_.push_back(casino::first_spot(kind));
    kinds.push_back(returns(spots_.back(), la_partage_));
    for (const auto& [half_stakes, results] : kinds.back()) halves |= half_stakes % 2 != 0;
  }
  // With half-stakes back, a stake step is two grid units.
  const std::int64_t step_units = halves ? 2 : 1;
  grid_.unit = halves ? chip_.half() : chip_;
  grid_.floor = floor_of(money);
  grid_.target = target_of(money);
  const std::int64_t above = (money.balance - grid_.floor).ticks(), unit = grid_.unit.ticks();
  // The remainder shifts the grid so that the initial balance lies on it: 1.03 above the floor
  // with a unit of 0.05 gives offset 0.03 and start 20.
  grid_.offset = Amount::of_ticks(above % unit);
  grid_.start = above / unit;
  const std::int64_t reach = (grid_.target - grid_.floor - grid_.offset).ticks();
  // Rounded up, so that index states is the first balance at or above the target. The goal is
  // above 0, so start stays below it.
  grid_.states = (reach + unit - 1) / unit;
  if (grid_.states > kMaxBalances)
    throw std::invalid_argument("the money spans " + std::to_string(grid_.states) +
                                " balances of the table's grid; the limit is " +
                                std::to_string(kMaxBalances));

  Game game{grid_.states, step_units, {}};
  const double results = double(kWheel.size());
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    Bet bet;
    // Moves are net of the stake, in grid units per step: with halves, half back is (1 - 2) * 2 /
    // 2 = -1 and a loss is -2; without them a loss is (0 - 2) * 1 / 2 = -1.
    for (const auto& [half_stakes, count] : kinds[k])
      bet.outcomes.push_back({count / results, (half_stakes - 2) * step_units / 2});
    const Amount max = table_.max_bets[casino::max_bet_position(casino::kind_of(spots_[k]))].amount;
    bet.max_steps = max.ticks() / chip_.ticks();
    game.bets.push_back(std::move(bet));
  }
  solution_ = solve(game, search, stop);
}

double Ceiling::value(std::int64_t index) const {
  if (index >= grid_.states) return 1;
  return solution_.value[std::size_t(std::max<std::int64_t>(index, 0))];
}

std::optional<Play> Ceiling::play(std::int64_t index) const {
  if (index < 0 || index >= grid_.states) return std::nullopt;
  const Choice& c = solution_.play[std::size_t(index)];
  if (c.bet < 0) return std::nullopt;
  // Steps count smallest chips, not grid units, which are half as large under La Partage.
  return Play{spots_[std::size_t(c.bet)], c.steps * chip_};
}

}  // namespace zizer::ceiling
