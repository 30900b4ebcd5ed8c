/*
 * Builds the out-of-range error for wheel_position, with the refused number in its text.
 */
#include "strategy/common/wheel.hpp"

#include <stdexcept>
#include <string>

namespace zizer {

void not_a_wheel_number(int number) {
  throw std::invalid_argument("number must be 0 to 36, got " + std::to_string(number));
}

}  // namespace zizer
