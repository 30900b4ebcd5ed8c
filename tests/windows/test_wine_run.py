"""scripts/wine_run.sh, CTest's emulator for the Windows test programs, against a
stand-in `wine` that fails to start a program a given number of times."""

import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]

# A stand-in wine: while the count file holds a number above 0 it takes one off and
# ends at once with status 5 and no output (a failed start); then it runs the
# program, here a line of output and the status the program names.
FAKE_WINE = """#!/usr/bin/env bash
count=$(cat "$FAILS")
if (( count > 0 )); then echo $((count - 1)) > "$FAILS"; exit 5; fi
echo "ran $*"
exit "$2"
"""


@pytest.fixture
def run(tmp_path):
    (tmp_path / "wine").write_text(FAKE_WINE)
    (tmp_path / "wine").chmod(0o755)
    retries = tmp_path / "retries.log"

    def run(failed_starts, status=0):
        (tmp_path / "fails").write_text(str(failed_starts))
        env = dict(os.environ, PATH=f"{tmp_path}{os.pathsep}{os.environ['PATH']}",
                   FAILS=str(tmp_path / "fails"), ZIZER_WINE_RETRIES=str(retries))
        done = subprocess.run([str(ROOT / "scripts" / "wine_run.sh"), "test.exe", str(status)],
                              capture_output=True, text=True, env=env)
        noted = retries.read_text().splitlines() if retries.exists() else []
        retries.unlink(missing_ok=True)
        return done.returncode, done.stdout, noted

    return run


@pytest.mark.parametrize(("failed_starts", "status", "expected_status", "noted"), [
    (0, 0, 0, 0),
    (0, 1, 1, 0),   # a program that ran and failed keeps its status, and is not run again
    (1, 0, 0, 1),   # a failed start is tried again, and noted
    (2, 3, 3, 2),
])
def test_a_failed_start_is_tried_again_and_a_program_that_ran_keeps_its_status(
        run, failed_starts, status, expected_status, noted):
    got_status, output, lines = run(failed_starts, status)
    assert (got_status, output, len(lines)) == (expected_status, f"ran test.exe {status}\n", noted)
    assert all("test.exe" in line and "status 5" in line for line in lines)


def test_three_failed_starts_fail_with_wines_status(run):
    assert run(3) == (5, "", [f"test.exe 0: start {n} of 3 ended at once with status 5 and no output"
                              for n in (1, 2, 3)])
