/*
 * Checks the two recovery settings before play starts and works out where the second wheel section
 * goes when it overlaps the first.
 */
#include "strategy/session/driver.hpp"

#include <stdexcept>
#include <string>

#include "strategy/session/settings.hpp"

namespace zizer::session {

namespace {

void require_hits(long long hits, settings::Setting setting) {
  // The upper bound keeps the count exact as a double.
  if (hits >= 1 && double(hits) < Money::kMaxExactInteger) return;
  throw std::invalid_argument("the setting " + std::string(settings::kRecordKeys[setting]) +
                              " must be a whole number of at least 1 (and below 2**53), got " +
                              std::to_string(hits));
}

}  // namespace

void check_hits(const DriverSettings& settings) {
  require_hits(settings.hits_5DS, settings::hits_5DS);
  require_hits(settings.hits_9s, settings::hits_9s);
}

int shifted_centre(int first, int second, std::size_t shared) {
  const auto p1 = static_cast<long long>(wheel_position(first));
  const auto p2 = static_cast<long long>(wheel_position(second));
  const auto size = static_cast<long long>(kWheel.size());
  const auto by = static_cast<long long>(shared);
  const long long moved = p2 >= p1 ? p2 + by : p2 - by;
  // A C++ remainder can be negative, so size is added before the second modulo: on 37 pockets,
  // position 1 moved back by 3 gives -2, then 35.
  return kWheel[std::size_t(((moved % size) + size) % size)];
}

}  // namespace zizer::session
