// The campaigns for the command line's module `zizer_cli.native`: sessions of
// the strategy as played one after another at one table, over many campaigns,
// with their figures and rows.
#pragma once

#include <nanobind/nanobind.h>

namespace zizer::py {

void bind_campaign(nanobind::module_& m);

}  // namespace zizer::py
