// The command line's module zizer_cli.native: the simulated casino's table
// rules for the stand-in host, the backtest of the strategy as played, its
// campaigns, the ceiling of a table and the installer's plan of a host file,
// each bound by its own core's binding file.
#include <nanobind/nanobind.h>

#include "backtest/backtest_py.hpp"
#include "campaign/campaign_py.hpp"
#include "casino/casino_py.hpp"
#include "ceiling/ceiling_py.hpp"
#include "installer/plan_py.hpp"
#include "strategy/common/money.hpp"
#include "strategy/simulation/sizing.hpp"

NB_MODULE(native, m) {
  m.doc() = "The simulated casino's table rules, the backtest of the strategy as played, its campaigns, "
            "the ceiling, and the installer's plan of a host file.";
  // The stand-in host keeps its table for the whole process.
  nanobind::set_leak_warnings(false);
  zizer::py::bind_casino(m);
  zizer::py::bind_ceiling(m);
  zizer::py::bind_backtest(m);
  zizer::py::bind_campaign(m);
  zizer::py::bind_install_plan(m);
  // The simulated runs behind each of the strategy module's estimates, for the
  // command line's reports (that module publishes the host's operations alone).
  m.attr("ESTIMATE_RUNS") = zizer::simulation::kRepetitions;
  // The whole numbers the strategy takes exactly (its counts and multipliers): below this.
  m.attr("EXACT_INTEGERS") = static_cast<long long>(zizer::Money::kMaxExactInteger);
}
