#!/usr/bin/env bash
# The test command: sets everything up on a fresh machine, then runs the C++
# unit tests (CTest) and the Python test suite (pytest, in parallel: see
# scripts/pytest.sh) against the installed pack. Extra arguments go to pytest
# (`-n 0` runs its tests one after another).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

scripts/build_cpp_tests.sh build/cpp-tests
.venv/bin/ctest --test-dir build/cpp-tests --output-on-failure -j "$(nproc)"

exec scripts/pytest.sh "$@"
