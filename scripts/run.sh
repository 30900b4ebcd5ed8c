#!/usr/bin/env bash
# The main job: sets up a fresh machine (scripts/setup.sh, its report on
# stderr), then runs the `zizer` command with the arguments given. With none,
# it plays one live session and then estimates the success percentage and the
# optimal base unit on the simulated casino.
# Usage: scripts/run.sh [demo | session | estimate [options] | install FOLDER | ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" >&2
exec "$root/.venv/bin/zizer" "$@"
