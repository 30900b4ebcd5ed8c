#!/usr/bin/env bash
# The test command: sets everything up on a fresh machine, then runs the C++
# unit tests (CTest) and the Python test suite (pytest) against the installed
# pack. Extra arguments go to pytest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

scripts/build_cpp_tests.sh build/cpp-tests
.venv/bin/ctest --test-dir build/cpp-tests --output-on-failure

.venv/bin/python -m pytest "$@"
