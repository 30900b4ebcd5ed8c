// DIZ_Nine_Streets (being built).
#include "strategy/frame/operations.hpp"

namespace zizer::py {

void bind_nine_streets(nanobind::module_&) {}

}  // namespace zizer::py
