#!/usr/bin/env bash
# The backtest's long checks: the books over 10,000,000 drawn sessions (50,000
# backtests of 200) and 3,000 sessions run for run against the strategy
# module on the stand-in casino. Prints what the books showed. Set
# ZIZER_SANITIZED=1 to run them against the sanitized build
# (scripts/test_sanitized.sh). Extra arguments go to pytest.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZIZER_BOOKS_BACKTESTS=${ZIZER_BOOKS_BACKTESTS:-50000}
export ZIZER_RUN_FOR_RUN_BACKTESTS=${ZIZER_RUN_FOR_RUN_BACKTESTS:-200}
tests=(tests/backtest/test_books.py tests/backtest/test_run_for_run.py)
if [[ "${ZIZER_SANITIZED:-0}" == 1 ]]; then
  exec scripts/test_sanitized.sh "${tests[@]}" -s "$@"
fi
[[ -x .venv/bin/python ]] || scripts/setup.sh
exec .venv/bin/python -m pytest -p no:cacheprovider "${tests[@]}" -s "$@"
