#include "strategy/engines/nine_streets.hpp"

#include <utility>

namespace zizer::engines {

namespace {

constexpr double kChipPause = 0.1;
constexpr double kDoublePause = 0.5;  // around a plan's double press; before only on Stake_us

}  // namespace

StreetGroup group_after_loss(long long change_after, long long level, int group) {
  if (change_after == 0) return {1, false};
  if ((level - 1) % change_after == 0) return {group == 1 ? 2 : 1, true};
  return {group, false};
}

NineStreets::NineStreets(long long change_after, bool stake_us, StreetSelection select,
                         StreetHit hit, TableHost& host, Platform& platform)
    : change_after_(change_after),
      stake_us_(stake_us),
      select_(std::move(select)),
      hit_(std::move(hit)),
      host_(host),
      platform_(platform) {}

void NineStreets::choose(const RecoveryState& state) {
  if (state.level == 1) streets_ = select_(1);
}

void NineStreets::place(long long count) {
  for (int street : streets_) {
    for (long long i = 0; i < count; ++i) {
      platform_.check_interrupt();
      host_.click_on_triple(street + 1);
      platform_.sleep(kChipPause);
    }
  }
}

PressPauses NineStreets::press_pauses(FreshPlacement) const {
  return {stake_us_ ? kDoublePause : 0, kDoublePause};
}

bool NineStreets::after_loss(const RecoveryState& state) {
  const StreetGroup next = group_after_loss(change_after_, state.level, group_);
  group_ = next.group;
  streets_ = select_(group_);
  return !next.changed;
}

}  // namespace zizer::engines
