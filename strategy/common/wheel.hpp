// The single-zero wheel: its numbers in wheel order, where each number sits,
// and the red numbers of the layout (every other number but 0 is black).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace zizer {

inline constexpr std::array<int, 37> kWheel = {
    0,  32, 15, 19, 4,  21, 2,  25, 17, 34, 6,  27, 13, 36, 11, 30, 8,  23, 10,
    5,  24, 16, 33, 1,  20, 14, 31, 9,  22, 18, 29, 7,  28, 12, 35, 3,  26};

// Where each number 0 to 36 sits in the wheel order.
inline constexpr std::array<std::size_t, 37> kWheelPositions = [] {
  std::array<std::size_t, 37> positions{};
  for (std::size_t p = 0; p < kWheel.size(); ++p) positions[std::size_t(kWheel[p])] = p;
  return positions;
}();

[[noreturn]] void not_a_wheel_number(int number);

// Where `number` sits in the wheel order; std::invalid_argument ("number
// must be 0 to 36, got 37") for a number outside 0 to 36.
inline std::size_t wheel_position(int number) {
  if (number < 0 || number > 36) not_a_wheel_number(number);
  return kWheelPositions[std::size_t(number)];
}

inline constexpr std::array<int, 18> kRedNumbers = {1,  3,  5,  7,  9,  12, 14, 16, 18,
                                                    19, 21, 23, 25, 27, 30, 32, 34, 36};

constexpr bool is_red(int number) {
  return std::find(kRedNumbers.begin(), kRedNumbers.end(), number) != kRedNumbers.end();
}

}  // namespace zizer
