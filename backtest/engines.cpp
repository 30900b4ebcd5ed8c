#include "backtest/engines.hpp"

#include <algorithm>

#include "strategy/engines/five_double_streets.hpp"
#include "strategy/engines/nine_streets.hpp"
#include "strategy/table/geometry.hpp"

namespace zizer::backtest {

namespace {

namespace sel = zizer::selection;

sel::Positions double_streets(const FiveDoubleStreetsSetup& setup, long long run_spin,
                              TableHost& host, Platform& platform) {
  switch (setup.variant.get()) {
    case sel::Variant::plague:
      return sel::plague(host, platform, setup.setup_plague);
    case sel::Variant::gp: {
      const sel::StreetIndex first = setup.first_street.get();
      return sel::gp(first, setup.second_street.get(), setup.setup_gp_slut);
    }
    case sel::Variant::slut:
      break;
  }
  return sel::slut(run_spin, setup.setup_gp_slut);
}

std::vector<long long> double_streets_of(int result) {
  std::vector<long long> holding;
  for (std::int64_t d : geometry::find_double_streets(result)) holding.push_back(d);
  return holding;
}

std::vector<int> streets(const NineStreetsSetup& setup, int group) {
  auto without = [](const std::array<Label, 3>& labels) {
    // All three labels are read before any street is taken out.
    std::array<sel::StreetIndex, 3> open{};
    for (std::size_t i = 0; i < labels.size(); ++i) open[i] = labels[i].get();
    return sel::streets_without(open);
  };
  switch (sel::open_labels(setup.change_after != 0, group)) {
    case sel::OpenLabels::first:
      return without(setup.open);
    case sel::OpenLabels::after_change:
      return without(setup.open_after_change);
    case sel::OpenLabels::none:
      break;
  }
  return sel::all_streets();
}

bool on_streets(int result, const std::vector<int>& streets) {
  return std::ranges::find(streets, geometry::find_street(result)) != streets.end();
}

}  // namespace

engines::RecoveryOutcome play_recovery(const session::Recovery& recovery,
                                       const StrategySetup& setup, engines::RecoveryStart start,
                                       TableHost& host, Platform& platform,
                                       engines::RecoveryRecord& record) {
  start.base_unit = recovery.unit;
  start.goal = recovery.target;
  engines::RecoveryTable table{host, platform, record, &engines::split_power_of_two};
  if (recovery.engine == session::Engine::five_double_streets) {
    const FiveDoubleStreetsSetup& five = setup.five_double_streets;
    if (!five.start_error.empty()) throw SettingFault(five.start_error);
    start.conservative = five.conservative;
    start.multipliers = five.multipliers;
    engines::FiveDoubleStreetsOptions options = five.options;
    options.stake_us = start.stake_us;
    engines::FiveDoubleStreets rules(
        options,
        [&](long long run_spin) { return double_streets(five, run_spin, host, platform); },
        &double_streets_of, host, platform);
    return engines::run_recovery(start, rules, table);
  }
  const NineStreetsSetup& nine = setup.nine_streets;
  if (!nine.start_error.empty()) throw SettingFault(nine.start_error);
  start.conservative = nine.conservative;
  start.multipliers = nine.multipliers;
  engines::NineStreets rules(
      nine.change_after, start.stake_us, [&](int group) { return streets(nine, group); },
      &on_streets, host, platform);
  return engines::run_recovery(start, rules, table);
}

}  // namespace zizer::backtest
