// The backtest for the command line's module `zizer_cli.native`: the strategy
// as played over many sessions at the simulated casino, with its figures,
// rows and traces.
#pragma once

#include <nanobind/nanobind.h>

#include <string>

#include "backtest/session.hpp"

namespace zizer::py {

void bind_backtest(nanobind::module_& m);

// The plan of the sessions that `backtest` is given (the arguments of the
// same names; `la_partage` None: the casino's tables; `spin_limit` 0: none),
// the settings converted with the strategy module's own conversions. Raises
// what they refuse.
backtest::SessionPlan plan_of(nanobind::handle settings, nanobind::handle casino_name,
                              nanobind::handle table, nanobind::handle currency,
                              nanobind::handle base_unit, nanobind::handle initial_balance,
                              nanobind::handle goal, nanobind::handle max_loss,
                              const std::string& placement, double miss_rate, double late_rate,
                              long long spin_limit, nanobind::handle la_partage);
// What the table pays, by spot kind: the wheel's, but for the kinds of the
// dict `given` (None: the wheel's).
casino::PayoutRatios payouts_of(nanobind::handle given);

}  // namespace zizer::py
