#!/usr/bin/env bash
# CTest's emulator for the Windows test programs: runs one under Wine. Wine now
# and then fails to start a program while others start beside it: the program
# ends at once without a line of output (a GoogleTest program's first line
# comes before any test). Such a start is tried again, up to three times in
# all, and noted in the file that ZIZER_WINE_RETRIES names; a program that ran
# keeps its output and its status, whatever they are.
# Usage: scripts/wine_run.sh PROGRAM [ARG ...]
set -uo pipefail
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
for attempt in 1 2 3; do
  wine "$@" >"$output" 2>&1
  status=$?
  if [[ $status -eq 0 || -s "$output" ]]; then break; fi
  if [[ -n "${ZIZER_WINE_RETRIES:-}" ]]; then
    echo "$*: start $attempt of 3 ended at once with status $status and no output" \
      >>"$ZIZER_WINE_RETRIES"
  fi
done
cat "$output"
exit "$status"
