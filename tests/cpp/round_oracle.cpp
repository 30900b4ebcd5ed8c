// Reads doubles as hexadecimal floats, one per line, and prints each rounded to
// two decimals by the core's rounding, in the same notation. The Python driver
// round_against_runtime.py compares the lines with the runtime's round(x, 2).
#include <cstdio>
#include <cstdlib>

#include "strategy/common/rounding.hpp"

int main() {
  char line[128];
  while (std::fgets(line, sizeof line, stdin)) {
    const double x = std::strtod(line, nullptr);
    std::printf("%a\n", zizer::round_decimals(x, 2));
  }
  return 0;
}
