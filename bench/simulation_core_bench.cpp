// Simulated spins per second of the simulator core on one core, with a
// native wheel: each benchmark plays whole runs of one set of amounts. The
// wheel alone, drawing as many results, shows what the wheel itself costs.
#include <benchmark/benchmark.h>

#include "bench/amounts.hpp"
#include "bench/native_wheel.hpp"
#include "strategy/simulation/simulator.hpp"

namespace {

using zizer::bench::NativeWheel;
using zizer::simulation::RunInput;
using zizer::simulation::Simulator;

void simulate(benchmark::State& state, RunInput input) {
  zizer::simulation::check_input(input);
  const Simulator simulator(input);
  NativeWheel wheel(zizer::bench::kSeed);
  std::int64_t successes = 0;
  for (auto _ : state) successes += simulator.run(wheel);
  benchmark::DoNotOptimize(successes);
  state.counters["spins/s"] = benchmark::Counter(double(wheel.spins()), benchmark::Counter::kIsRate);
  state.counters["spins/run"] = double(wheel.spins()) / double(state.iterations());
  state.counters["success%"] = 100.0 * double(successes) / double(state.iterations());
}

// The wheel on its own: 1,000 draws per iteration, each result used.
void wheel_alone(benchmark::State& state) {
  NativeWheel wheel(zizer::bench::kSeed);
  int sum = 0;
  for (auto _ : state) {
    for (int draw = 0; draw < 1000; ++draw) sum += wheel.spin();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["spins/s"] = benchmark::Counter(double(wheel.spins()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  for (const zizer::bench::Amounts& amounts : zizer::bench::kAmounts)
    benchmark::RegisterBenchmark((std::string("simulate/") + amounts.name).c_str(), simulate,
                                 amounts.input);
  benchmark::RegisterBenchmark("native_wheel_alone", wheel_alone);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
