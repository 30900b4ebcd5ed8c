#!/usr/bin/env bash
# Runs the Python test suite against both modules built with AddressSanitizer
# and UndefinedBehaviorSanitizer (CMake option ZIZER_SANITIZE). The sanitized
# modules go to build/sanitize/site, which shadows the regular install of
# .venv; the runtime of ASan is preloaded into the (unsanitized) interpreter.
# Any report fails the run: UBSan stops at the first finding, ASan always does.
# Leak detection is off: the interpreter keeps its own objects until exit.
# Browser tests are left out (the preload would reach Chromium), and so are the
# build tests (a wheel and a frozen host of the regular build). Extra
# arguments go to pytest. Usage: scripts/test_sanitized.sh [pytest args]
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -x .venv/bin/python ]] || scripts/setup.sh

site=build/sanitize/site
rm -rf "$site"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 .venv/bin/python -m pip install -q --no-deps --target "$site" . \
  -C build-dir=build/sanitize/build -C cmake.build-type=RelWithDebInfo \
  -C cmake.define.ZIZER_SANITIZE=ON

# libstdc++ along with it, so that ASan finds the C++ runtime it intercepts.
export LD_PRELOAD="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libstdc++.so)"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export PYTHONPATH="$PWD/$site${PYTHONPATH:+:$PYTHONPATH}"
.venv/bin/python - <<'PY'
import importlib.util
for name in ("Zizer_By_Ovellio", "Add_strategy_Zizer_By_Ovellio", "zizer_cli.native"):
    origin = importlib.util.find_spec(name).origin
    assert "build/sanitize/site" in origin, origin
    print("sanitized:", origin)
PY
.venv/bin/python -m pytest -m "not browser and not build" -p no:cacheprovider "$@"
