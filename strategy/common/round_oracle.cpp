// Reads lines of a double as a hexadecimal float and a number of decimals, and
// prints the double rounded to that many decimals by the core's rounding, in the
// same notation. The Python driver round_against_runtime.py compares the lines
// with the runtime's round(x, n).
#include <cstdio>
#include <cstdlib>

#include "strategy/common/rounding.hpp"

int main() {
  char line[128];
  while (std::fgets(line, sizeof line, stdin)) {
    char* end = nullptr;
    const double x = std::strtod(line, &end);
    const int ndigits = int(std::strtol(end, nullptr, 10));
    std::printf("%a\n", zizer::round_decimals(x, ndigits));
  }
  return 0;
}
