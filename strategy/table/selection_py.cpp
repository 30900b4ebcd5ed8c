// bet_on_double_streets and bet_on_streets (being built).
#include "strategy/frame/operations.hpp"

namespace zizer::py {

void bind_selection(nanobind::module_&) {}

}  // namespace zizer::py
