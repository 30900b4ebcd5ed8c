#!/usr/bin/env bash
# The simulation benchmarks, side by side on this machine: the simulator
# core's spins per second with a native wheel (Google Benchmark), then the
# estimate against a bare spin_wheel loop and against plain Python.
# Usage: [BENCH_CPU=N] bench/run.sh   (sets up the machine first, like scripts/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
.venv/bin/cmake -S bench -B build/bench -G Ninja -DCMAKE_MAKE_PROGRAM="$PWD/.venv/bin/ninja" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
.venv/bin/cmake --build build/bench >/dev/null
# Both on one core (BENCH_CPU, default 2): the machine may be shared.
cpu=${BENCH_CPU:-2}
taskset -c "$cpu" build/bench/simulation_core_bench --benchmark_repetitions=9 \
  --benchmark_report_aggregates_only=true
taskset -c "$cpu" .venv/bin/python bench/bench_estimate.py
