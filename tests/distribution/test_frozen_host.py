"""The frozen host: the pack inside a PyInstaller package, in one-folder and one-file
mode, loads both modules from the folder it was unpacked to, installs the form into
the bundled page there once, and plays the same session as the command line."""

import hashlib
import io
import re
import shutil
import sys

import pytest

from frozen_build import FROZEN_HOST, build, start
from zizer_cli import session
from zizer_cli.session.run import play_session
from zizer_cli.install import HOSTPAGE_DIR

pytestmark = pytest.mark.build

PACK_MODULES = ("Add_strategy_Zizer_By_Ovellio", "Zizer_By_Ovellio")
HOST_MODULES = ("Rotavex", "Trend_View", "Lotmark", "pyautogui")
ONCE_EACH = {"index.html": {"code1": 1, "code2": 1},
             "scripts.js": {"code3": 1, "code4": 1, "code5": 1}}
DATE = re.compile(r"'\d\d/\d\d/\d{4}'")


@pytest.fixture(scope="session")
def dist(run_once):
    """The frozen host in both modes, built once for the whole test run; the tests
    start copies of it or start it in folders of their own."""
    return run_once("frozen-host", build)


@pytest.fixture(scope="module")
def cli_session():
    """The session that `zizer session` plays with the frozen host's settings."""
    sys.path.insert(0, str(FROZEN_HOST))
    try:
        import zizer_host
    finally:
        sys.path.remove(str(FROZEN_HOST))
    out = io.StringIO()
    play_session(zizer_host.session_arguments(session), None, out)
    return without_date(out.getvalue().splitlines())


def without_date(lines):
    return [DATE.sub("'<today>'", line) for line in lines]


def check_start(run, cli_session):
    """What every start shows: the modules from the unpacked folder, the host modules
    bound, one copy of each block, and the command line's session."""
    for name in PACK_MODULES + HOST_MODULES:
        assert run.modules[name].is_relative_to(run.unpacked), (name, run.modules[name])
    assert run.bound == set(HOST_MODULES)
    assert run.installed == ONCE_EACH
    assert without_date(run.session) == cli_session
    assert len(run.session) > 5


def test_one_folder_installs_at_its_first_start_and_finds_it_installed_at_the_next(
        dist, tmp_path, cli_session):
    folder = tmp_path / "zizer-host"
    shutil.copytree(dist / "zizer-host", folder, symlinks=True)
    internal = folder / "_internal"
    assert not (internal / "matplotlib").exists()  # so the runs show the host needs none

    first = start(folder / "zizer-host", tmp_path)
    assert first.unpacked == internal
    assert first.already_installed == []
    check_start(first, cli_session)
    installed = {name: (internal / name).read_bytes() for name in ONCE_EACH}
    assert all(installed[name] != (HOSTPAGE_DIR / name).read_bytes() for name in ONCE_EACH)

    second = start(folder / "zizer-host", tmp_path)
    assert second.unpacked == internal
    assert second.already_installed == ["index.html", "scripts.js"]
    check_start(second, cli_session)
    assert {name: (internal / name).read_bytes() for name in ONCE_EACH} == installed


def test_one_file_unpacks_afresh_and_installs_once_at_every_start(dist, tmp_path, cli_session):
    program = dist / "zizer-host-onefile"
    packed = hashlib.sha256(program.read_bytes()).hexdigest()
    unpack = tmp_path / "unpack"
    unpack.mkdir()

    runs = [start(program, unpack) for _ in range(2)]
    assert runs[0].unpacked != runs[1].unpacked
    for run in runs:
        assert run.unpacked.parent == unpack
        assert run.already_installed == []
        check_start(run, cli_session)
    assert not list(unpack.iterdir())  # each start's folder went with it
    assert hashlib.sha256(program.read_bytes()).hexdigest() == packed
