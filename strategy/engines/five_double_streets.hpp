// The five-double-street engine's own rules: five units on double streets
// (six numbers, 5 to 1), or in the French setup one even-money half worth
// three units and two double streets. A winning spin returns six units; the
// wager is sized, booked and paid as five units whatever the selection holds.
#pragma once

#include <functional>
#include <vector>

#include "strategy/engines/recovery.hpp"
#include "strategy/table/selection.hpp"

namespace zizer::engines {

// The positions of a betting pass from the run's own spin counter
// (bet_on_double_streets with the engine's settings).
using DoubleStreetSelection = std::function<selection::Positions(long long run_spin)>;
// The double streets holding a result, [-1] for 0 (find_double_streets).
using DoubleStreetsOf = std::function<std::vector<long long>(int result)>;

struct FiveDoubleStreetsOptions {
  bool repeat_after_partial_win = false;  // the "GP" option
  bool repeat_after_loss = false;         // any option but "Slut"
  bool stake_us = false;                  // casino "Stake_us": its own plan pauses
};

class FiveDoubleStreets final : public EngineRules {
 public:
  static constexpr EngineShape kShape{5, 6, 4};

  FiveDoubleStreets(const FiveDoubleStreetsOptions& options, DoubleStreetSelection select,
                    DoubleStreetsOf double_streets_of, TableHost& host, Platform& platform);

  EngineShape shape() const override { return kShape; }
  void choose(const RecoveryState& state) override;
  void place(long long count) override;
  PressPauses press_pauses(FreshPlacement placement) const override;
  bool is_hit(int result) override;
  Money refund(int result, const RecoveryState& state) override;
  bool after_loss(const RecoveryState&) override { return options_.repeat_after_loss; }
  bool repeat_after_partial_win() const override { return options_.repeat_after_partial_win; }

  const selection::Positions& positions() const { return positions_; }

 private:
  bool covers(const selection::Position& position) const;
  bool covers_double_street(long long d) const;

  FiveDoubleStreetsOptions options_;
  DoubleStreetSelection select_;
  DoubleStreetsOf double_streets_of_;
  TableHost& host_;
  Platform& platform_;
  selection::Positions positions_;
};

}  // namespace zizer::engines
