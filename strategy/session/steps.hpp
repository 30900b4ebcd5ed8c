// The five betting steps of a session's wager cycle; driver.hpp says what
// each wagers and what leads to it.
#pragma once

namespace zizer::session {

enum class Step {
  even_money_grind = 1,
  two_dozens,
  wheel_sections,
  five_double_street_recovery,
  nine_street_recovery,
};

// The steps that hand the session over to a recovery engine.
constexpr bool is_recovery(Step step) { return step >= Step::five_double_street_recovery; }

}  // namespace zizer::session
