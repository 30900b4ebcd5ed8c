/*
 * Plays one recovery with the engine the hand-over chose, joining the player's setup to the
 * generic recovery loop. play_recovery fills in the start values and builds the rules object,
 * whose callbacks return to the helpers here for the positions or streets to bet. The rules and
 * the table then go to run_recovery, which drives the spins. The callbacks refer to locals of
 * play_recovery, so the rules must not outlive that call.
 */
#include "backtest/engines.hpp"

#include <algorithm>
#include <optional>

#include "strategy/engines/five_double_streets.hpp"
#include "strategy/engines/nine_streets.hpp"
#include "strategy/table/geometry.hpp"

namespace zizer::backtest {

namespace {

namespace sel = zizer::selection;

// The positions of a betting pass. GP's depend on the settings alone: they
// are worked out at a recovery's first pass and kept in `gp`.
void double_streets(const FiveDoubleStreetsSetup& setup, long long run_spin,
                    casino::NativeTableHost& host, casino::VirtualPlatform& platform,
                    std::optional<sel::Positions>& gp, sel::Positions& positions) {
  switch (setup.variant.get()) {
    // Plague is given the host and the platform and is worked out anew at each pass, so its
    // positions are not kept.
    case sel::Variant::plague:
      return sel::plague(host, platform, setup.setup_plague, positions);
    case sel::Variant::gp: {
      if (gp) {
        positions = *gp;
        return;
      }
      // Read into a local first because C++ leaves the order of function arguments open: if both
      // streets failed their conversion, the first one's fault must be the one raised.
      const sel::StreetIndex first = setup.first_street.get();
      sel::gp(first, setup.second_street.get(), setup.setup_gp_slut, positions);
      gp = positions;
      return;
    }
    case sel::Variant::slut:
      break;
  }
  // Depends on the spin within the recovery, so it cannot be kept between passes as GP's positions
  // are.
  sel::slut(run_spin, setup.setup_gp_slut, positions);
}

void streets(const NineStreetsSetup& setup, int group, std::vector<int>& streets) {
  auto without = [&](const std::array<Label, 3>& labels) {
    // All three labels are read before any street is taken out.
    std::array<sel::StreetIndex, 3> open{};
    for (std::size_t i = 0; i < labels.size(); ++i) open[i] = labels[i].get();
    sel::streets_without(open, streets);
  };
  // A change_after of 0 means the player set no change, which is passed on as false. Labels are
  // read only for the case chosen, so a bad label in the other set does no harm until it is used.
  switch (sel::open_labels(setup.change_after != 0, group)) {
    case sel::OpenLabels::first:
      return without(setup.open);
    case sel::OpenLabels::after_change:
      return without(setup.open_after_change);
    case sel::OpenLabels::none:
      break;
  }
  sel::all_streets(streets);
}

bool on_streets(int result, const std::vector<int>& streets) {
  return std::ranges::find(streets, geometry::find_street(result)) != streets.end();
}

}  // namespace

engines::RecoveryOutcome play_recovery(const session::Recovery& recovery,
                                       const StrategySetup& setup, engines::RecoveryStart start,
                                       casino::NativeTableHost& host,
                                       casino::VirtualPlatform& platform,
                                       engines::RecoveryRecord& record) {
  // The unit and target come from the recovery and overwrite whatever the caller left in these
  // fields.
  start.base_unit = recovery.unit;
  start.goal = recovery.target;
  engines::RecoveryTable table(host, platform, record, &engines::split_power_of_two);
  if (recovery.engine == session::Engine::five_double_streets) {
    const FiveDoubleStreetsSetup& five = setup.five_double_streets;
    // Thrown only once this engine is chosen, so a setup error in one engine does not stop
    // sessions that play just the other.
    if (!five.start_error.empty()) throw SettingFault(five.start_error);
    start.conservative = five.conservative;
    start.multipliers = five.multipliers;
    engines::FiveDoubleStreetsOptions options = five.options;
    options.stake_us = start.stake_us;
    // Lives as long as this one recovery, so the next recovery works the GP positions out again.
    std::optional<sel::Positions> gp;
    engines::FiveDoubleStreets rules(
        options,
        [&](long long run_spin, sel::Positions& positions) {
          double_streets(five, run_spin, host, platform, gp, positions);
        },
        &geometry::find_double_streets, host, platform);
    return engines::run_recovery(start, rules, table);
  }
  const NineStreetsSetup& nine = setup.nine_streets;
  if (!nine.start_error.empty()) throw SettingFault(nine.start_error);
  start.conservative = nine.conservative;
  start.multipliers = nine.multipliers;
  engines::NineStreets rules(
      nine.change_after, start.stake_us,
      [&](int group, std::vector<int>& streets_of_group) { streets(nine, group, streets_of_group); },
      &on_streets, host, platform);
  return engines::run_recovery(start, rules, table);
}

}  // namespace zizer::backtest
