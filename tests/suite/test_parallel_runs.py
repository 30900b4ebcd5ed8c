"""The test command's pytest (scripts/pytest.sh) on planted tests, pinned to two
cores: it runs them on two workers, one per core, or one after another with
`-n 0`, and fails when a planted test fails either way; `run_once` of
tests/conftest.py makes a set-up once for all the workers, and a set-up that
fails fails every test that needs it."""

import os
import pathlib
import re
import subprocess
import textwrap

import pytest

REPO = pathlib.Path(__file__).resolve().parents[2]
PYTEST_SH = REPO / "scripts" / "pytest.sh"
CORES = sorted(os.sched_getaffinity(0))[:2] if hasattr(os, "sched_getaffinity") else []
# The environment without what pytest and pytest-xdist set for this run's own
# tests (a worker's name, for one), so that the planted run is a run of its own.
OWN_ENVIRONMENT = {name: value for name, value in os.environ.items() if not name.startswith("PYTEST_")}

pytestmark = [
    pytest.mark.skipif(len(CORES) < 2, reason="needs two cores to pin the run to"),
    pytest.mark.skipif(not (REPO / ".venv" / "bin" / "python").exists(),
                       reason="needs the .venv of scripts/setup.sh"),
]

# Each planted test writes down the worker that ran it.
PLANTED_TESTS = """
    import os
    import pathlib

    import pytest

    def ran(name):
        with open(pathlib.Path(__file__).parent / "ran.txt", "a") as out:
            out.write(f"{name} {os.environ.get('PYTEST_XDIST_WORKER', 'serial')}\\n")

    @pytest.mark.parametrize("case", range(6))
    def test_passes(case):
        ran(f"passes[{case}]")

    def test_planted_failure():
        ran("planted_failure")
        assert 2 + 2 == 5
"""

# The conftest of the planted folder takes `run_once` from the suite's own.
PLANTED_CONFTEST = f"""
    import runpy

    run_once = runpy.run_path({str(REPO / "tests" / "conftest.py")!r})["run_once"]
"""

SET_UP_TESTS = """
    import os
    import pathlib
    import time

    import pytest

    HERE = pathlib.Path(__file__).parent

    def make(folder):
        with open(HERE / "made.txt", "a") as out:
            out.write(os.environ.get("PYTEST_XDIST_WORKER", "serial") + "\\n")
        time.sleep(1)  # long enough for the other worker to ask meanwhile
        if os.environ.get("PLANTED_SET_UP_FAILS"):
            raise RuntimeError("planted set-up failure")
        (folder / "made").write_text("made once")
        return folder / "made"

    @pytest.fixture(scope="session")
    def thing(run_once):
        return run_once("thing", make)

    @pytest.mark.parametrize("case", range(6))
    def test_uses_the_set_up(thing, case):
        with open(HERE / "ran.txt", "a") as out:
            out.write(os.environ.get("PYTEST_XDIST_WORKER", "serial") + "\\n")
        assert thing.read_text() == "made once"
"""


def run_planted(folder: pathlib.Path, files: dict, *args, env=None):
    folder.mkdir()
    (folder / "pytest.ini").write_text("[pytest]\n")
    for name, text in files.items():
        (folder / name).write_text(textwrap.dedent(text))
    done = subprocess.run(
        ["taskset", "-c", ",".join(map(str, CORES)), "bash", str(PYTEST_SH), "-p", "no:cacheprovider",
         "--basetemp", str(folder / "tmp"), *args, str(folder)],
        cwd=folder, capture_output=True, text=True, timeout=300, env={**OWN_ENVIRONMENT, **(env or {})})
    return done, done.stdout + done.stderr


def ran(folder):
    """{test: worker} from the planted tests' notes."""
    return dict(line.split() for line in (folder / "ran.txt").read_text().splitlines())


@pytest.mark.parametrize(("args", "workers"), [((), {"gw0", "gw1"}), (("-n", "0"), {"serial"})],
                         ids=["parallel", "serial"])
def test_a_planted_failure_fails_the_run(tmp_path, args, workers):
    done, out = run_planted(tmp_path / "planted", {"test_planted.py": PLANTED_TESTS}, *args)
    assert done.returncode == 1, out
    assert re.search(r"^FAILED test_planted\.py::test_planted_failure - assert \(2 \+ 2\) == 5$", out, re.M), out
    assert re.search(r"^=+ 1 failed, 6 passed in ", out, re.M), out
    notes = ran(tmp_path / "planted")
    assert set(notes) == {"planted_failure", *(f"passes[{case}]" for case in range(6))}
    assert set(notes.values()) == workers
    assert ("created: 2/2 workers" in out) == (workers != {"serial"}), out


@pytest.mark.parametrize("args", [(), ("-n", "0")], ids=["parallel", "serial"])
def test_run_once_makes_the_set_up_once_for_every_worker(tmp_path, args):
    files = {"conftest.py": PLANTED_CONFTEST, "test_set_up.py": SET_UP_TESTS}
    done, out = run_planted(tmp_path / "planted", files, *args)
    assert done.returncode == 0, out
    assert re.search(r"^=+ 6 passed in ", out, re.M), out
    assert len((tmp_path / "planted" / "made.txt").read_text().splitlines()) == 1
    if not args:  # both workers asked for it
        assert set((tmp_path / "planted" / "ran.txt").read_text().split()) == {"gw0", "gw1"}


def test_a_failed_set_up_fails_every_test_that_needs_it_and_is_made_once(tmp_path):
    files = {"conftest.py": PLANTED_CONFTEST, "test_set_up.py": SET_UP_TESTS}
    done, out = run_planted(tmp_path / "planted", files, env={"PLANTED_SET_UP_FAILS": "1"})
    assert done.returncode == 1, out
    assert re.search(r"^=+ 6 errors in ", out, re.M), out
    assert "RuntimeError: planted set-up failure" in out
    assert "the set-up 'thing' failed earlier in this run" in out
    assert len((tmp_path / "planted" / "made.txt").read_text().splitlines()) == 1
