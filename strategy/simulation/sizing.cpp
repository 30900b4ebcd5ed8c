/*
 * Rounds a success count to a percentage and picks the position of the best score.
 */
#include "strategy/simulation/sizing.hpp"

#include <algorithm>
#include <stdexcept>

#include "strategy/common/rounding.hpp"

namespace zizer::simulation {

double success_percentage(int successes, int repetitions) {
  return round_decimals(double(successes) * 100 / double(repetitions), 2);
}

std::size_t best_candidate(const std::vector<double>& scores) {
  if (scores.empty()) throw std::invalid_argument("max() iterable argument is empty");
  // Only a strictly greater score replaces the current best, so {10.0, 25.5, 25.5} gives 1.
  return std::size_t(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

}  // namespace zizer::simulation
