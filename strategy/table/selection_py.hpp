// The two selections as the engines call them: by name through the module.
// While the name holds the module's own operation the typed core answers
// directly; an operation a caller rebound is called with the same arguments
// and its answer is read as typed positions or street indexes.
#pragma once

#include <vector>

#include "strategy/frame/runtime_py.hpp"
#include "strategy/table/selection.hpp"

namespace zizer::py {

// bet_on_double_streets(casino, table, spin, first_street, second_street,
// setup, option). Raises ValueError when a rebound operation answers
// something other than double streets 1 to 11, "Low" and "High".
selection::Positions double_streets_by_name(nb::handle casino, nb::handle table,
                                            nb::handle spin, nb::handle first_street,
                                            nb::handle second_street, nb::handle setup,
                                            nb::handle option);

// bet_on_streets(streets_group, first_street, second_street, third_street,
// prog, first_street_after_change, second_street_after_change,
// third_street_after_change). Raises ValueError when a rebound operation
// answers something other than street indexes 0 to 11.
std::vector<int> streets_by_name(nb::handle streets_group, nb::handle first_street,
                                 nb::handle second_street, nb::handle third_street,
                                 nb::handle prog, nb::handle first_street_after_change,
                                 nb::handle second_street_after_change,
                                 nb::handle third_street_after_change);

}  // namespace zizer::py
