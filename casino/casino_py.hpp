// The simulated casino's table rules for the stand-in host (the command
// line's module `zizer_cli.native`): the table in rounds, the spots, the
// chip plans and the table data, with amounts as whole ticks.
#pragma once

#include <nanobind/nanobind.h>

namespace zizer::py {

void bind_casino(nanobind::module_& m);

}  // namespace zizer::py
