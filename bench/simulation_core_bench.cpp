// Simulated spins per second of the simulator core on one core, with a
// native wheel: each benchmark plays whole runs of one set of amounts.
#include <benchmark/benchmark.h>

#include "bench/native_wheel.hpp"
#include "strategy/simulation/simulator.hpp"

namespace {

using zizer::simulation::RunInput;
using zizer::simulation::Simulator;

constexpr std::uint64_t kSeed = 20240601;

void simulate(benchmark::State& state, RunInput input) {
  zizer::simulation::check_input(input);
  const Simulator simulator(input);
  zizer::bench::NativeWheel wheel(kSeed);
  std::int64_t successes = 0;
  for (auto _ : state) successes += simulator.run(wheel);
  benchmark::DoNotOptimize(successes);
  state.counters["spins/s"] = benchmark::Counter(double(wheel.spins()), benchmark::Counter::kIsRate);
  state.counters["spins/run"] = double(wheel.spins()) / double(state.iterations());
  state.counters["success%"] = 100.0 * double(successes) / double(state.iterations());
}

}  // namespace

// The command-line program's default amounts, in whole units and in cents.
BENCHMARK_CAPTURE(simulate, unit_1_balance_1000_goal_100_loss_500, RunInput{1, 1000, 100, 500});
BENCHMARK_CAPTURE(simulate, unit_0.1_balance_1000_goal_100_loss_500, RunInput{0.1, 1000, 100, 500});
// A unit whose stakes are not whole cents (0.07 * 50 = 3.5000000000000004).
BENCHMARK_CAPTURE(simulate, unit_0.07_balance_100_goal_10_loss_50, RunInput{0.07, 100, 10, 50});
// A unit whose stakes are not whole cents (30 * 0.0005 is 1.5 cents): doubles
// with the exact rounding throughout.
BENCHMARK_CAPTURE(simulate, unit_0.0005_balance_5_goal_0.3_loss_2, RunInput{0.0005, 5, 0.3, 2});
// Long runs: a small unit against a large goal.
BENCHMARK_CAPTURE(simulate, unit_0.01_balance_1000_goal_100_loss_500, RunInput{0.01, 1000, 100, 500});

BENCHMARK_MAIN();
