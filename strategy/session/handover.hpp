// The recovery hand-over: after a ten-unit loss the five-double-street engine,
// after a thirty-unit loss the nine-street engine plays until the loss is won
// back. This sizes the engine's unit and the amount it must win back.
#pragma once

#include "strategy/common/money.hpp"
#include "strategy/session/steps.hpp"

namespace zizer::session {

enum class Engine { five_double_streets, nine_streets };
inline constexpr Engine kEngines[] = {Engine::five_double_streets, Engine::nine_streets};

// The module operation that plays a recovery engine: "DIZ_Five_Double_Streets",
// "DIZ_Nine_Streets".
const char* engine_name(Engine engine);

struct Recovery {
  Engine engine;
  Money target;  // the amount to win back, the engine's goal
  Money unit;    // the engine's base unit
};

// Smallest chips below this make a table one with fine chips, where the
// recovery unit is sized in hundredths instead of tenths.
inline constexpr double kFineChipLimit = 0.1;

// The recovery of a betting step 4 (ten units lost) or 5 (thirty units lost,
// fifteen once a La Partage zero refunded half the grind: `la_partage_refund`).
// The unit is the target in units over what one hit wins, times `base_unit`,
// over the hits, rounded up to hundredths (fine chips) or tenths. `hits` of 0
// raise division_by_zero; a step that is no recovery, std::invalid_argument.
Recovery plan_recovery(Step step, Money base_unit, Money smallest_chip, long long hits_5DS,
                       long long hits_9s, bool la_partage_refund);

}  // namespace zizer::session
