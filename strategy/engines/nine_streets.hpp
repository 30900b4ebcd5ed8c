// The nine-street engine's own rules: one unit on each of nine of the twelve
// streets (three numbers, 11 to 1), the three streets left open switched
// between two groups after a set number of losses. A hit returns 12 units of
// the 9 staked; a losing spin gives nothing back.
#pragma once

#include <utility>
#include <vector>

#include "strategy/engines/recovery.hpp"

namespace zizer::engines {

// The street group after a loss that raised Level to `level`, and whether
// the loss switched it: every `change_after` losses (counted from the last
// full recovery) the group toggles; 0 keeps group 1 for ever.
struct StreetGroup {
  int group;
  bool changed;
};
StreetGroup group_after_loss(long long change_after, long long level, int group);

namespace nine_streets {

inline constexpr double kChipPause = 0.1;
inline constexpr double kDoublePause = 0.5;  // around a plan's double press; before only on Stake_us

}  // namespace nine_streets

// `select(group, streets)` fills the street indexes (0 to 11) to bet on for
// street group 1 or 2 (bet_on_streets with the engine's settings);
// `hit(result, streets)` answers whether a result lies on one of them
// (find_street(result) in streets). Host and Platform_: the operations of
// TableHost and Platform it calls.
template <typename Select, typename Hit, typename Host, typename Platform_>
class NineStreets final : public EngineRules {
 public:
  static constexpr EngineShape kShape{9, 12, 3};

  NineStreets(long long change_after, bool stake_us, Select select, Hit hit, Host& host,
              Platform_& platform)
      : change_after_(change_after),
        stake_us_(stake_us),
        select_(std::move(select)),
        hit_(std::move(hit)),
        host_(host),
        platform_(platform) {}

  EngineShape shape() const override { return kShape; }
  // The first wager of a run, and the first after every full recovery, goes
  // on the streets of group 1; above Level 1 the streets stay as the last
  // loss chose them.
  void choose(const RecoveryState& state) override {
    if (state.level == 1) select_(1, streets_);
  }
  void place(long long count) override {
    for (int street : streets_) {
      for (long long i = 0; i < count; ++i) {
        platform_.check_interrupt();
        host_.click_on_triple(street + 1);
        platform_.sleep(nine_streets::kChipPause);
      }
    }
  }
  PressPauses press_pauses(FreshPlacement) const override {
    return {stake_us_ ? nine_streets::kDoublePause : 0, nine_streets::kDoublePause};
  }
  bool is_hit(int result) override { return hit_(result, streets_); }
  Money refund(int, const RecoveryState&) override { return Money::integer(0); }
  // Switches the street group when the loss count says so and chooses the
  // streets of the group; the same streets repeat and double the lost chips,
  // new streets are placed afresh.
  bool after_loss(const RecoveryState& state) override {
    const StreetGroup next = group_after_loss(change_after_, state.level, group_);
    group_ = next.group;
    select_(group_, streets_);
    return !next.changed;
  }
  void after_full_recovery() override { group_ = 1; }
  bool repeat_after_partial_win() const override { return true; }

  const std::vector<int>& streets() const { return streets_; }
  int streets_group() const { return group_; }

 private:
  long long change_after_;
  bool stake_us_;
  Select select_;
  Hit hit_;
  Host& host_;
  Platform_& platform_;
  std::vector<int> streets_;
  int group_ = 1;
};

}  // namespace zizer::engines
