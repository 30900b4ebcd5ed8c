// The five-double-street engine's own rules: five units on double streets
// (six numbers, 5 to 1), or in the French setup one even-money half worth
// three units and two double streets. A winning spin returns six units; the
// wager is sized, booked and paid as five units whatever the selection holds.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "strategy/engines/recovery.hpp"
#include "strategy/table/selection.hpp"

namespace zizer::engines {

struct FiveDoubleStreetsOptions {
  bool repeat_after_partial_win = false;  // the "GP" option
  bool repeat_after_loss = false;         // any option but "Slut"
  bool stake_us = false;                  // casino "Stake_us": its own plan pauses
};

namespace five_double_streets {

inline constexpr double kChipPause = 0.1;
inline constexpr long long kHalfUnits = 3;  // an even-money half stands for three double streets

PressPauses press_pauses(const FiveDoubleStreetsOptions& options, FreshPlacement placement);

}  // namespace five_double_streets

// `select(run_spin, positions)` fills the positions of a betting pass from
// the run's own spin counter (bet_on_double_streets with the engine's
// settings); `double_streets_of(result)` answers the double streets holding
// a result, [-1] for 0 (find_double_streets), as a list with size() and [].
// Host and Platform_: the operations of TableHost and Platform it calls.
template <typename Select, typename DoubleStreetsOf, typename Host, typename Platform_>
class FiveDoubleStreets final : public EngineRules {
 public:
  static constexpr EngineShape kShape{5, 6, 4};

  FiveDoubleStreets(const FiveDoubleStreetsOptions& options, Select select,
                    DoubleStreetsOf double_streets_of, Host& host, Platform_& platform)
      : options_(options),
        select_(std::move(select)),
        double_streets_of_(std::move(double_streets_of)),
        host_(host),
        platform_(platform) {}

  EngineShape shape() const override { return kShape; }
  void choose(const RecoveryState& state) override { select_(state.run_spin, positions_); }

  void place(long long count) override {
    using Kind = selection::Position::Kind;
    for (const selection::Position& position : positions_) {
      // Clicks for each chip of the count: one on a double street, three on a half.
      const long long per_chip =
          position.kind == Kind::double_street ? 1 : five_double_streets::kHalfUnits;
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
          platform_.sleep(five_double_streets::kChipPause);
        }
      }
    }
  }

  PressPauses press_pauses(FreshPlacement placement) const override {
    return five_double_streets::press_pauses(options_, placement);
  }

  bool is_hit(int result) override {
    const auto holding = double_streets_of_(result);
    if (holding.size() == 0) throw std::out_of_range("find_double_streets answered an empty list");
    if (covers_double_street(holding[0])) return true;
    if (holding.size() > 1 && covers_double_street(holding[1])) return true;
    if (covers(selection::Position::low()) && 1 <= result && result <= 18) return true;
    return covers(selection::Position::high()) && result > 18;
  }

  Money refund(int result, const RecoveryState& state) override {
    // La Partage: a zero returns half of the even-money stake, booked as one
    // and a half units.
    if (host_.is_la_partage_table() &&
        (covers(selection::Position::low()) || covers(selection::Position::high())) && result == 0)
      return (Money::real(1.5) * state.bet_amount / Money::integer(kShape.spots)).rounded(2);
    return Money::integer(0);
  }

  bool after_loss(const RecoveryState&) override { return options_.repeat_after_loss; }
  bool repeat_after_partial_win() const override { return options_.repeat_after_partial_win; }

  const selection::Positions& positions() const { return positions_; }

 private:
  bool covers(const selection::Position& position) const {
    return std::find(positions_.begin(), positions_.end(), position) != positions_.end();
  }
  bool covers_double_street(long long d) const {
    return 1 <= d && d <= 11 && covers(selection::Position::street_pair(int(d)));
  }

  FiveDoubleStreetsOptions options_;
  Select select_;
  DoubleStreetsOf double_streets_of_;
  Host& host_;
  Platform_& platform_;
  selection::Positions positions_;
};

}  // namespace zizer::engines
