"""Shared fixtures. The stand-in casino host goes on sys.path first, so that
`Rotavex`, `Trend_View`, `Lotmark` and `pyautogui` are the repository's stand-ins.

The test command runs the tests in parallel, one pytest-xdist worker process per
core, in whatever order the workers take them; docs/tests.md ("In parallel")
says how a test stays safe there. What every test may rely on lives here:

- `host`: the stand-in casino, reset before every test (whether it asks for it
  or not), so that no test sees the table another one left;
- `tmp_path` (pytest's): the test's own folder, never shared;
- `run_once(name, make)`: a costly set-up (a build, a virtual environment) made
  once per test run for all workers together, under a file lock;
- `browser`: headless Chromium, one per worker that runs a browser test.
"""

import os
import pathlib
import pickle
import shutil
import sys
import traceback

import pytest
from filelock import FileLock

STANDIN_DIR = str(pathlib.Path(__file__).resolve().parents[1] / "cli" / "zizer_cli" / "standin")
if STANDIN_DIR in sys.path:
    sys.path.remove(STANDIN_DIR)
sys.path.insert(0, STANDIN_DIR)

import Rotavex  # noqa: E402  (needs the path above)

CHROMIUM = pathlib.Path(os.environ.get("ZIZER_BROWSER", "/usr/bin/chromium"))


@pytest.fixture(autouse=True)
def host():
    """The stand-in casino, freshly reset; call `host.reset(...)` again to configure it."""
    return Rotavex.reset()


@pytest.fixture
def clock(host):
    """The host's virtual clock (bind it as the code's `time`); it records into host.log."""
    return host.clock


@pytest.fixture
def zizer(monkeypatch, host):
    """The strategy module, with the host's virtual clock bound as its `time`."""
    import Zizer_By_Ovellio

    monkeypatch.setattr(Zizer_By_Ovellio, "time", host.clock)
    return Zizer_By_Ovellio




class RunOnce:
    """`run_once(name, make)`: `make(folder)` runs once in the whole test run, in a
    new folder of its own, while the other workers that ask for `name` wait on its
    lock; each gets what it returned (picklable: paths, strings, numbers). A set-up
    that failed fails every test that asks for it, with its traceback, and is not
    tried again."""

    def __init__(self, folder: pathlib.Path):
        self.folder = folder

    def __call__(self, name, make):
        result = self.folder / f"{name}.pickle"
        with FileLock(self.folder / f"{name}.lock"):
            if not result.exists():
                folder = self.folder / name
                shutil.rmtree(folder, ignore_errors=True)  # left by a worker that died making it
                folder.mkdir()
                try:
                    value = make(folder)
                except BaseException:
                    result.write_bytes(pickle.dumps(("failed", traceback.format_exc())))
                    raise
                result.write_bytes(pickle.dumps(("made", value)))
        state, value = pickle.loads(result.read_bytes())
        if state == "failed":
            pytest.fail(f"the set-up {name!r} failed earlier in this run:\n{value}", pytrace=False)
        return value


@pytest.fixture(scope="session")
def run_once(request, tmp_path_factory):
    # The folder of the whole run: a pytest-xdist worker's base folder is a
    # subfolder of the run's; a serial run's is the run's.
    base = tmp_path_factory.getbasetemp()
    return RunOnce(base.parent if hasattr(request.config, "workerinput") else base)


@pytest.fixture(scope="session")
def browser():
    """Headless Chromium (Debian's, or the Chromium-based program that ZIZER_BROWSER
    names), started by the first test of a worker that needs it and kept for the
    worker's others; each test opens its own pages (each `browser.new_page()` has
    a context of its own) and closes them."""
    if not CHROMIUM.exists():
        pytest.skip(f"no browser at {CHROMIUM} (set ZIZER_BROWSER)")
    from playwright.sync_api import sync_playwright

    with sync_playwright() as playwright:
        launched = playwright.chromium.launch(executable_path=str(CHROMIUM), headless=True)
        yield launched
        launched.close()
