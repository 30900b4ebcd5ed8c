#include "strategy/simulation/model.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "strategy/common/rounding.hpp"

namespace zizer::simulation {

namespace {

std::string non_finite(double value, const char* name) {
  if (std::isfinite(value)) return {};
  return std::string(name) + " must be a finite amount, not " +
         (std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
}

}  // namespace

std::string input_problem(const RunInput& input) {
  for (auto [value, name] : {std::pair{input.base_unit, "base_unit"},
                             {input.initial_balance, "initial_balance"},
                             {input.goal, "goal"},
                             {input.max_loss, "max_loss"}})
    if (std::string problem = non_finite(value, name); !problem.empty()) return problem;
  if (!(input.base_unit > 0)) return "base_unit must be greater than 0";
  const double stake = 30 * input.base_unit;
  if (round_decimals(stake, 2) == 0)
    return "base_unit is too small: its 30-unit stake rounds to 0.00, so the balance never moves";
  // A balance so large that a stake does not move it would play for ever, but
  // only where the main loop starts at all; otherwise the run answers at once.
  const double start = round_decimals(input.initial_balance, 2);
  const bool loop_starts = start >= input.initial_balance - input.max_loss + stake &&
                           start < input.initial_balance + input.goal;
  if (loop_starts && round_decimals(start - stake, 2) == start)
    return "initial_balance is too large for base_unit: a 30-unit stake does not change it";
  return {};
}

void check_input(const RunInput& input) {
  if (std::string problem = input_problem(input); !problem.empty())
    throw std::invalid_argument(problem);
}

}  // namespace zizer::simulation
