#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with ASan and UBSan) and runs each for a
# fixed time on a copy of its seed corpus. Not part of the test command.
# Usage: fuzz/run.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake_bin=.venv/bin/cmake; [[ -x "$cmake_bin" ]] || cmake_bin=cmake
ninja_bin="$PWD/.venv/bin/ninja"; [[ -x "$ninja_bin" ]] || ninja_bin="$(command -v ninja)"
"$cmake_bin" -S fuzz -B build/fuzz -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja_bin" \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
"$cmake_bin" --build build/fuzz >/dev/null

for target in text_algorithms settings_record; do
  work="build/fuzz/corpus/$target"
  mkdir -p "$work" "build/fuzz/findings/$target"
  cp -n fuzz/corpus/"$target"/* "$work"/
  echo "fuzz: $target for ${seconds}s"
  build/fuzz/"${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$target/" "$work" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ +DONE|==[0-9]+==|SUMMARY)' || true
  if compgen -G "build/fuzz/findings/$target/*" >/dev/null; then
    echo "fuzz: $target FOUND inputs that fail: build/fuzz/findings/$target/"; exit 1
  fi
done
echo "fuzz: no findings"
