/*
 * Chooses the street group after a loss; with change_after 3, levels 4 and 7 toggle it.
 */
#include "strategy/engines/nine_streets.hpp"

namespace zizer::engines {

StreetGroup group_after_loss(long long change_after, long long level, int group) {
  if (change_after == 0) return {1, false};
  if ((level - 1) % change_after == 0) return {group == 1 ? 2 : 1, true};
  return {group, false};
}

}  // namespace zizer::engines
