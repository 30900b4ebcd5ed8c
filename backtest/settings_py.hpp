// The player's settings converted for a backtest, once and with the module's
// own conversions: the settings record through the strategy module's
// `process_data`, each value read and converted as the driver and the
// engines read and convert it. A conversion that raises is kept as its error
// ("TypeError: ...") and raised in the sessions where the module raises it.
#pragma once

#include "backtest/strategy_setup.hpp"
#include "strategy/frame/runtime_py.hpp"

namespace zizer::py {

// The strategy module must be the one bound (set_module) when this runs.
backtest::StrategySetup convert_setup(nb::handle data);

}  // namespace zizer::py
