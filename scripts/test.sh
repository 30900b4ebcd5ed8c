#!/usr/bin/env bash
# The test command: sets everything up on a fresh machine, then runs the C++
# unit tests (CTest) and the Python test suite (pytest) against the installed
# pack. Extra arguments go to pytest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

.venv/bin/cmake -S . -B build/cpp-tests -G Ninja -DCMAKE_MAKE_PROGRAM="$PWD/.venv/bin/ninja" -DZIZER_BUILD_MODULES=OFF -DZIZER_BUILD_TESTS=ON \
  -DPython_EXECUTABLE="$PWD/.venv/bin/python" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
.venv/bin/cmake --build build/cpp-tests
.venv/bin/ctest --test-dir build/cpp-tests --output-on-failure

.venv/bin/python -m pytest "$@"
