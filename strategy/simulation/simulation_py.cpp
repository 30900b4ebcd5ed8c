// The simulator, the success percentage and the optimal base unit (being built).
#include "strategy/frame/operations.hpp"

namespace zizer::py {

void bind_simulation(nanobind::module_&) {}

}  // namespace zizer::py
