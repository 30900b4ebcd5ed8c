// The installation of one host file as the installer would plan it, for the
// command line's module `zizer_cli.native`: `zizer install` reads what each
// step would do before it lets the installer module change either file.
#pragma once

#include <nanobind/nanobind.h>

namespace zizer::py {

void bind_install_plan(nanobind::module_& m);

}  // namespace zizer::py
