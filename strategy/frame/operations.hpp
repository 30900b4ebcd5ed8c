// The published operations, one binder per feature. The module calls them in
// the order of its table of operations, so the names appear in that order.
#pragma once

#include <nanobind/nanobind.h>

namespace zizer::py {

void bind_settings(nanobind::module_& m);          // read_data_from_file, process_data
void bind_street_geometry(nanobind::module_& m);   // power_and_remainder, find_street, find_double_streets
void bind_selection(nanobind::module_& m);        // bet_on_double_streets, bet_on_streets
void bind_five_double_streets(nanobind::module_& m);  // DIZ_Five_Double_Streets
void bind_nine_streets(nanobind::module_& m);     // DIZ_Nine_Streets
void bind_history_geometry(nanobind::module_& m);  // get_dozen, last_two_hit, first_two_dozens
void bind_buttons(nanobind::module_& m);           // click_on_minus, click_on_plus
void bind_session(nanobind::module_& m);           // Zizer_By_Ovellio_Strategy
void bind_simulation(nanobind::module_& m);        // ..._Simulator, ..._Percentage, ..._Optimal_Base_Unit

}  // namespace zizer::py
