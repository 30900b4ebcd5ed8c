// Zizer_By_Ovellio_Strategy (being built).
#include "strategy/frame/operations.hpp"

namespace zizer::py {

void bind_session(nanobind::module_&) {}

}  // namespace zizer::py
