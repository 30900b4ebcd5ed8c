// DIZ_Five_Double_Streets (being built).
#include "strategy/frame/operations.hpp"

namespace zizer::py {

void bind_five_double_streets(nanobind::module_&) {}

}  // namespace zizer::py
