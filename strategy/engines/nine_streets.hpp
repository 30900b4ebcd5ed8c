// The nine-street engine's own rules: one unit on each of nine of the twelve
// streets (three numbers, 11 to 1), the three streets left open switched
// between two groups after a set number of losses. A hit returns 12 units of
// the 9 staked; a losing spin gives nothing back.
#pragma once

#include <functional>
#include <vector>

#include "strategy/engines/recovery.hpp"

namespace zizer::engines {

// The street indexes (0 to 11) to bet on for street group 1 or 2
// (bet_on_streets with the engine's settings).
using StreetSelection = std::function<std::vector<int>(int group)>;
// Whether a result lies on one of the streets (find_street(result) in streets).
using StreetHit = std::function<bool(int result, const std::vector<int>& streets)>;

// The street group after a loss that raised Level to `level`, and whether
// the loss switched it: every `change_after` losses (counted from the last
// full recovery) the group toggles; 0 keeps group 1 for ever.
struct StreetGroup {
  int group;
  bool changed;
};
StreetGroup group_after_loss(long long change_after, long long level, int group);

class NineStreets final : public EngineRules {
 public:
  static constexpr EngineShape kShape{9, 12, 3};

  NineStreets(long long change_after, bool stake_us, StreetSelection select, StreetHit hit,
              TableHost& host, Platform& platform);

  EngineShape shape() const override { return kShape; }
  // The first wager of a run, and the first after every full recovery, goes
  // on the streets of group 1; above Level 1 the streets stay as the last
  // loss chose them.
  void choose(const RecoveryState& state) override;
  void place(long long count) override;
  PressPauses press_pauses(FreshPlacement) const override;
  bool is_hit(int result) override { return hit_(result, streets_); }
  Money refund(int, const RecoveryState&) override { return Money::integer(0); }
  // Switches the street group when the loss count says so and chooses the
  // streets of the group; the same streets repeat and double the lost chips,
  // new streets are placed afresh.
  bool after_loss(const RecoveryState& state) override;
  void after_full_recovery() override { group_ = 1; }
  bool repeat_after_partial_win() const override { return true; }

  const std::vector<int>& streets() const { return streets_; }
  int streets_group() const { return group_; }

 private:
  long long change_after_;
  bool stake_us_;
  StreetSelection select_;
  StreetHit hit_;
  TableHost& host_;
  Platform& platform_;
  std::vector<int> streets_;
  int group_ = 1;
};

}  // namespace zizer::engines
