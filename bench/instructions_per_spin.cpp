// Plays whole runs of each benchmark's amounts with the native wheel until
// they have drawn a fixed number of results, then draws as many results from the wheel alone, and prints the
// spins of each. Under callgrind (bench/instructions.sh) the instructions of
// play() and draw() per spin are a measure of the core's work that does not
// move with the machine's load.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bench/amounts.hpp"
#include "bench/native_wheel.hpp"
#include "strategy/simulation/simulator.hpp"

namespace {

using zizer::bench::NativeWheel;

constexpr std::uint64_t kSpins = 4000000;

[[gnu::noinline]] std::int64_t play(const zizer::simulation::Simulator& simulator,
                                    NativeWheel& wheel) {
  std::int64_t successes = 0;
  while (wheel.spins() < kSpins) successes += simulator.run(wheel);
  return successes;
}

[[gnu::noinline]] std::int64_t draw(NativeWheel& wheel, std::uint64_t spins) {
  std::int64_t sum = 0;
  for (std::uint64_t spin = 0; spin < spins; ++spin) sum += wheel.spin();
  return sum;
}

}  // namespace

// Usage: instructions_per_spin [NAME]: only the amounts of that name.
int main(int argc, char** argv) {
  for (const zizer::bench::Amounts& amounts : zizer::bench::kAmounts) {
    if (argc > 1 && std::strcmp(argv[1], amounts.name) != 0) continue;
    zizer::simulation::check_input(amounts.input);
    const zizer::simulation::Simulator simulator(amounts.input);
    NativeWheel wheel(zizer::bench::kSeed);
    const std::int64_t successes = play(simulator, wheel);
    NativeWheel alone(zizer::bench::kSeed);
    const std::int64_t sum = draw(alone, wheel.spins());
    std::printf("%s spins %llu successes %lld (sum %lld)\n", amounts.name,
                static_cast<unsigned long long>(wheel.spins()), static_cast<long long>(successes),
                static_cast<long long>(sum));
  }
  return 0;
}
