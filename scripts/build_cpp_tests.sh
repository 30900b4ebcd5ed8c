#!/usr/bin/env bash
# Configures and builds the C++ unit tests in BUILD_DIR: every core library
# and its GoogleTest suites, without the Python modules, with the CMake and
# Ninja of .venv. Extra arguments go to CMake's configure step (a toolchain
# file, for instance). Usage: scripts/build_cpp_tests.sh BUILD_DIR [CMAKE_ARG ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
shift
# The compiler that the pack's modules are built with (Python's own choice,
# which scikit-build-core follows), so that ccache hands the cores compiled for
# the modules to this build; a toolchain file's compiler comes first.
CXX="${CXX:-$(.venv/bin/python -c 'import sysconfig; print(sysconfig.get_config_var("CXX").split()[0])')}"
export CXX
.venv/bin/cmake -S . -B "$build" -G Ninja -DCMAKE_MAKE_PROGRAM="$PWD/.venv/bin/ninja" \
  -DZIZER_BUILD_MODULES=OFF -DZIZER_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=Release \
  -DPython_EXECUTABLE="$PWD/.venv/bin/python" "$@" >/dev/null
.venv/bin/cmake --build "$build"
