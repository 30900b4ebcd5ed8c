// The casino where the strategy plays its own way: at "Stake_us" it records
// the results itself, sizes no racetrack section, presses the table's minus
// and plus buttons before its wheel sections, and its recoveries pause around
// their plans their own way. Its name as the host passes it, and the table
// played there (one with chips below 0.1).
#pragma once

#include <string_view>

namespace zizer {

inline constexpr std::string_view kStakeUsCasino = "Stake_us";
inline constexpr std::string_view kStakeUsTable = "StakeUs Roulette";

}  // namespace zizer
