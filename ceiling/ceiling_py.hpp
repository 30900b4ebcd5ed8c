// The ceiling for the command line's module `zizer_cli.native`: the solver on
// a table of the simulated casino and its play table played there.
#pragma once

#include <nanobind/nanobind.h>

namespace zizer::py {

void bind_ceiling(nanobind::module_& m);

}  // namespace zizer::py
