// The backtest for the command line's module `zizer_cli.native`: the strategy
// as played over many sessions at the simulated casino, with its figures,
// rows and traces.
#pragma once

#include <nanobind/nanobind.h>

namespace zizer::py {

void bind_backtest(nanobind::module_& m);

}  // namespace zizer::py
