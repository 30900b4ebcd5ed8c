#!/usr/bin/env bash
# The C++ cores on Windows' ABI: cross-builds every core library that holds no
# Python and its GoogleTest suites for 64-bit Windows (MinGW-w64 with POSIX
# threads, C++20, linked -static), runs them under Wine with CTest, and checks
# that these are the same tests as the Linux CTest of scripts/test.sh (built
# too, in build/cpp-tests) and that all of them passed. Sets up what it needs:
# scripts/setup.sh on a fresh machine, Debian's cross compiler, Wine and
# GoogleTest sources (scripts/debian-packages-windows.txt), GoogleTest built
# for Windows and a Wine prefix, both under build/windows. Idempotent; later
# runs rebuild only what changed. Usage: scripts/test_windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -x .venv/bin/python ]] || scripts/setup.sh
scripts/install_debian_packages.sh --no-install-recommends scripts/debian-packages-windows.txt

out="$PWD/build/windows"
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"

# GoogleTest from Debian's sources, built with the cross compiler (through
# ccache where the machine has it, as the project's own CMake file does).
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
.venv/bin/cmake -S /usr/src/googletest -B "$out/googletest" -G Ninja "${launcher[@]}" \
  -DCMAKE_MAKE_PROGRAM="$PWD/.venv/bin/ninja" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
  -DCMAKE_INSTALL_PREFIX="$out/googletest-install" -Wno-deprecated >/dev/null
.venv/bin/cmake --build "$out/googletest" >/dev/null
.venv/bin/cmake --install "$out/googletest" >/dev/null

# Wine, quiet and headless, in a prefix of its own. Its server stays up while
# this script runs, and wineboot starts Wine's own services apart from the
# tests' pipes (started by a test, they would hold its output open).
wine_env=(WINEPREFIX="$out/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=")
export "${wine_env[@]}"
unset DISPLAY
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wineboot </dev/null >/dev/null 2>&1

# Through scripts/wine_run.sh, which starts a program again when Wine failed
# to start it; the starts tried again are listed at the end.
retries="$out/wine-retries.log"
rm -f "$retries"
emulator="env;--unset=DISPLAY;ZIZER_WINE_RETRIES=$retries"
for setting in "${wine_env[@]}"; do emulator+=";$setting"; done
emulator+=";$PWD/scripts/wine_run.sh"

scripts/build_cpp_tests.sh build/cpp-tests
scripts/build_cpp_tests.sh "$out/cpp-tests" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DGTest_DIR="$out/googletest-install/lib/cmake/GTest" -DEigen3_DIR=/usr/share/eigen3/cmake \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator"
status=0
.venv/bin/ctest --test-dir "$out/cpp-tests" --output-on-failure -j "$(nproc)" \
  --output-junit "$out/ctest.xml" || status=$?
if [[ -s "$retries" ]]; then
  echo "windows: Wine failed to start a program $(wc -l <"$retries") time(s), each started again:"
  cat "$retries"
fi
[[ $status -eq 0 ]] || exit "$status"
.venv/bin/python scripts/same_ctest_tests.py windows .venv/bin/ctest build/cpp-tests build/windows/cpp-tests \
  "$out/ctest.xml"
