#!/usr/bin/env bash
# Instructions per simulated spin, counted by callgrind (valgrind): the
# simulator core with the native wheel, and the native wheel alone. A count
# does not move with the machine's load, unlike the timings of bench/run.sh.
# Usage: bench/instructions.sh   (after bench/run.sh or scripts/setup.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
.venv/bin/cmake -S bench -B build/bench -G Ninja -DCMAKE_MAKE_PROGRAM="$PWD/.venv/bin/ninja" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
.venv/bin/cmake --build build/bench >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-42s %12s %14s %14s\n' amounts spins "instr/spin" "wheel alone"
for name in $(sed -n 's/^ *{"\([^"]*\)".*/\1/p' bench/amounts.hpp); do
  line=$(valgrind --tool=callgrind --callgrind-out-file="$out/$name" \
    build/bench/instructions_per_spin "$name" 2>/dev/null)
  spins=$(awk '{print $3}' <<<"$line")
  # Inclusive instructions of play() (the runs) and draw() (the wheel alone).
  costs=$(callgrind_annotate --inclusive=yes "$out/$name" 2>/dev/null |
    awk '/::play\(|::draw\(/ {gsub(",", "", $1); print $1}')
  read -r play draw <<<"$(tr '\n' ' ' <<<"$costs")"
  awk -v n="$name" -v s="$spins" -v p="$play" -v d="$draw" \
    'BEGIN {printf "%-42s %12d %14.1f %14.1f\n", n, s, p / s, d / s}'
done
