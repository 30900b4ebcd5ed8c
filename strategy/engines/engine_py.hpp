// Binding helpers shared by the two recovery engines: the fifteen-argument
// call, the settings conversions, the power split by name, the driver's lists
// and graph, and the six values handed back.
#pragma once

#include <array>
#include <cstddef>

#include "strategy/engines/engine_settings_py.hpp"
#include "strategy/engines/recovery.hpp"
#include "strategy/frame/host_py.hpp"
#include "strategy/frame/runtime_py.hpp"

namespace zizer::py {

// The fifteen arguments of an engine call, as the caller passed them.
struct EngineCall {
  nb::object casino, table, currency, base_unit, initial_balance, goal, max_loss, version;
  nb::object spin, spins, balances, data, results, trend_view, live_stats;
};

using EngineFunction = nb::tuple (*)(const EngineCall& call);

// Publishes an engine under `name` with the fifteen parameters by position or
// by name.
void publish_engine(nb::module_& m, const char* name, EngineFunction run, const char* doc);

// The values a run starts from; the mode and the multipliers come from the
// engine's own settings.
engines::RecoveryStart recovery_start(const EngineCall& call, bool conservative,
                                      const std::array<long long, engines::kMultipliers>& multipliers);

// power_and_remainder(m) through the module's current operation; its native
// core while the name holds the module's own.
engines::PowerSplit split_power(long long multiplier);

// The host, the runtime facilities and the driver's lists for one engine call.
class EngineTable {
 public:
  explicit EngineTable(const EngineCall& call);

  PyTableHost& host() { return host_; }
  Platform& platform() { return platform_; }

  // Plays the run and answers (spin, spins, balance, balances, results, cont)
  // with the very list objects of the call.
  nb::tuple run(const engines::RecoveryStart& start, engines::EngineRules& rules);

 private:
  class Record;

  const EngineCall& call_;
  PyTableHost host_;
  PyPlatform platform_;
};

}  // namespace zizer::py
