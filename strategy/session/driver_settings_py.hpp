// The session driver's own settings, read from the settings mapping as the
// driver takes them: the hits with the runtime's int(), the colour, parity
// and half texts with its ==.
#pragma once

#include "strategy/frame/runtime_py.hpp"
#include "strategy/session/driver.hpp"

namespace zizer::py {

// Reads each value through the module's current `process_data`. A hits
// value that int() refuses raises ValueError naming its key, chained to the
// runtime's own error.
session::DriverSettings read_driver_settings(nb::handle data);

}  // namespace zizer::py
