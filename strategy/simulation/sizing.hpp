// Turning simulated runs into figures: the success percentage of one base
// unit and the choice among the table's candidates.
#pragma once

#include <cstddef>
#include <vector>

namespace zizer::simulation {

// Simulated runs per success estimate.
inline constexpr int kRepetitions = 10000;

// round(successes * 100 / repetitions, 2), a true division: 3752 of 10000
// gives 37.52.
double success_percentage(int successes, int repetitions);

// The position of the first of the highest scores (ties go to the earlier
// candidate). Throws std::invalid_argument for no scores at all.
std::size_t best_candidate(const std::vector<double>& scores);

}  // namespace zizer::simulation
