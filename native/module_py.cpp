// The command line's module zizer_cli.native: the simulated casino's table
// rules for the stand-in host, the backtest of the strategy as played, and
// the ceiling of a table, each bound by its own core's binding file.
#include <nanobind/nanobind.h>

#include "backtest/backtest_py.hpp"
#include "casino/casino_py.hpp"
#include "ceiling/ceiling_py.hpp"

NB_MODULE(native, m) {
  m.doc() = "The simulated casino's table rules, the backtest of the strategy as played, and the ceiling.";
  // The stand-in host keeps its table for the whole process.
  nanobind::set_leak_warnings(false);
  zizer::py::bind_casino(m);
  zizer::py::bind_ceiling(m);
  zizer::py::bind_backtest(m);
}
