#include "strategy/engines/five_double_streets.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zizer::engines {

namespace {

constexpr double kChipPause = 0.1;
constexpr long long kHalfUnits = 3;  // an even-money half stands for three double streets

using selection::Position;
using Kind = Position::Kind;

}  // namespace

FiveDoubleStreets::FiveDoubleStreets(const FiveDoubleStreetsOptions& options,
                                     DoubleStreetSelection select,
                                     DoubleStreetsOf double_streets_of, TableHost& host,
                                     Platform& platform)
    : options_(options),
      select_(std::move(select)),
      double_streets_of_(std::move(double_streets_of)),
      host_(host),
      platform_(platform) {}

void FiveDoubleStreets::choose(const RecoveryState& state) {
  positions_ = select_(state.run_spin);
}

void FiveDoubleStreets::place(long long count) {
  for (const Position& position : positions_) {
    // Clicks for each chip of the count: one on a double street, three on a half.
    const long long per_chip = position.kind == Kind::double_street ? 1 : kHalfUnits;
    for (long long chip = 0; chip < count; ++chip) {
      for (long long i = 0; i < per_chip; ++i) {
        platform_.check_interrupt();
        switch (position.kind) {
          case Kind::low:
            host_.click_on(EvenChance::first_half);
            break;
          case Kind::high:
            host_.click_on(EvenChance::second_half);
            break;
          case Kind::double_street:
            host_.click_on_six(position.double_street);
            break;
        }
        platform_.sleep(kChipPause);
      }
    }
  }
}

PressPauses FiveDoubleStreets::press_pauses(FreshPlacement placement) const {
  if (!options_.stake_us) return {0, 0.2};
  if (placement == FreshPlacement::first) return {0.5, 0.5};
  return {0, 0.5};
}

bool FiveDoubleStreets::covers(const Position& position) const {
  return std::find(positions_.begin(), positions_.end(), position) != positions_.end();
}

bool FiveDoubleStreets::covers_double_street(long long d) const {
  return 1 <= d && d <= 11 && covers(Position::street_pair(int(d)));
}

bool FiveDoubleStreets::is_hit(int result) {
  std::vector<long long> holding = double_streets_of_(result);
  if (holding.empty()) throw std::out_of_range("find_double_streets answered an empty list");
  if (covers_double_street(holding[0])) return true;
  if (holding.size() > 1 && covers_double_street(holding[1])) return true;
  if (covers(Position::low()) && 1 <= result && result <= 18) return true;
  return covers(Position::high()) && result > 18;
}

Money FiveDoubleStreets::refund(int result, const RecoveryState& state) {
  // La Partage: a zero returns half of the even-money stake, booked as one
  // and a half units.
  if (host_.is_la_partage_table() && (covers(Position::low()) || covers(Position::high())) && result == 0)
    return (Money::real(1.5) * state.bet_amount / Money::integer(kShape.spots)).rounded(2);
  return Money::integer(0);
}

}  // namespace zizer::engines
