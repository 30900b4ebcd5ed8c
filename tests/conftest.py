"""Shared fixtures. The stand-in casino host goes on sys.path first, so that
`Rotavex`, `Trend_View`, `Lotmark` and `pyautogui` are the repository's stand-ins.

The test command runs the tests in parallel, one pytest-xdist worker process per
core, in whatever order the workers take them; docs/tests.md ("In parallel")
says how a test stays safe there. What every test may rely on lives here:

- `host`: the stand-in casino, reset before every test (whether it asks for it
  or not), so that no test sees the table another one left;
- `tmp_path` (pytest's): the test's own folder, never shared;
- `run_once(name, make, undo=None)`: a costly set-up (a build, a virtual
  environment, a server) made once per test run for all workers together,
  under a file lock, and undone (`undo`) when the whole run ends;
- `postgresql`: a PostgreSQL server of its own for the run (tests/postgresql_server.py),
  and `postgresql_database`: a new database on it for each test;
- `browser`: headless Chromium, one per worker that runs a browser test.
"""

import os
import pathlib
import pickle
import shutil
import sys
import traceback
import uuid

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
    """`run_once(name, make, undo=None)`: `make(folder)` runs once in the whole test
    run, in a new folder of its own, while the other workers that ask for `name` wait
    on its lock; each gets what it returned (picklable: paths, strings, numbers). A
    set-up that failed fails every test that asks for it, with its traceback, and is
    not tried again. `undo` (a function of a module, called with what `make` returned)
    runs once at the end of the run, after every worker has finished (`undo_all`)."""

    def __init__(self, folder: pathlib.Path):
        self.folder = folder

    def __call__(self, name, make, undo=None):
        result = self.folder / f"{name}.pickle"
        with FileLock(self.folder / f"{name}.lock"):
            if not result.exists():
                folder = self.folder / name
                shutil.rmtree(folder, ignore_errors=True)  # left by a worker that died making it
                folder.mkdir()
                try:
                    value = make(folder)
                except BaseException:
                    result.write_bytes(pickle.dumps(("failed", traceback.format_exc(), None)))
                    raise
                result.write_bytes(pickle.dumps(("made", value, undo)))
        state, value, _ = pickle.loads(result.read_bytes())
        if state == "failed":
            pytest.fail(f"the set-up {name!r} failed earlier in this run:\n{value}", pytrace=False)
        return value

    def undo_all(self) -> None:
        """Undoes every set-up made in the run that has an `undo`; one that fails says so
        on stderr and leaves the others to be undone."""
        for result in sorted(self.folder.glob("*.pickle")):
            with FileLock(result.with_suffix(".lock")):
                state, value, undo = pickle.loads(result.read_bytes())
                if state == "made" and undo is not None:
                    try:
                        undo(value)
                    except Exception as error:
                        print(f"undoing the set-up {result.stem!r} failed: {error}", file=sys.stderr)
                    result.write_bytes(pickle.dumps(("undone", value, None)))


def run_folder(config, tmp_path_factory) -> pathlib.Path:
    """The folder of the whole run: a pytest-xdist worker's base folder is a subfolder
    of the run's; a serial run's, or the controller's, is the run's."""
    base = tmp_path_factory.getbasetemp()
    return base.parent if hasattr(config, "workerinput") else base


@pytest.fixture(scope="session")
def run_once(request, tmp_path_factory):
    return RunOnce(run_folder(request.config, tmp_path_factory))


def pytest_sessionfinish(session):
    # Once at the end of the run: in a serial run's process, or in pytest-xdist's
    # controller once every worker has finished (its workers' sessions end before).
    # The controller has no fixtures: its tmp_path_factory is the one pytest-xdist
    # itself reads to give each worker its folder.
    if not hasattr(session.config, "workerinput"):
        RunOnce(run_folder(session.config, session.config._tmp_path_factory)).undo_all()


@pytest.fixture(scope="session")
def postgresql(run_once):
    """A PostgreSQL server for the whole run (see tests/postgresql_server.py), shared by
    the workers: each test that uses it makes a database of its own
    (`postgresql_database`), so none sees another's. Skips where no server can run."""
    import postgresql_server

    server = run_once("postgresql", postgresql_server.set_up, postgresql_server.tear_down)
    if "unavailable" in server:
        pytest.skip(server["unavailable"])
    return server


@pytest.fixture
def postgresql_database(postgresql):
    """A new, empty database on the run's PostgreSQL server; its storage URL."""
    import postgresql_server

    name = f"test_{uuid.uuid4().hex}"
    postgresql_server.execute(postgresql, f'CREATE DATABASE "{name}"')
    return postgresql_server.url(postgresql, name)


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
