#!/usr/bin/env bash
# pytest as the test command runs it, with the Python of .venv: the tests in
# parallel, one pytest-xdist worker per core that this process may run on (its
# CPU affinity: `taskset -c 0,1` gives two workers), a worker that runs out of
# tests taking some from the busiest. Extra arguments go to pytest after these:
# `-n 0` runs the tests one after another, `-n 4` on four workers.
# Usage: scripts/pytest.sh [PYTEST_ARG ...]
set -euo pipefail
python="$(cd "$(dirname "$0")/.." && pwd)/.venv/bin/python"
workers=$("$python" -c 'import os; print(len(os.sched_getaffinity(0)))')
exec "$python" -m pytest -n "$workers" --dist worksteal "$@"
