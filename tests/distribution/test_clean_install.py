"""Every `zizer` command from a clean install: the pack alone, as a host installs it
(each command runs, or stops with one line naming the extra), and with the command
line's extra "cli", installed by the command that the missing extra's line names
(each command runs). Both install the wheel of this tree into a fresh virtual
environment, made once for the whole test run (the commands run in parallel, each in a
folder of its own)."""

import os
import pathlib
import shlex
import shutil
import subprocess
import sys
from typing import NamedTuple

import pytest

from frozen_build import REPO
from zizer_cli.install import HOSTPAGE_DIR

pytestmark = pytest.mark.build

PIP_TIMEOUT = 900  # seconds; the wheel reuses the tree's build folder
NEEDS = 'needs matplotlib: pip install "zizer-by-ovellio[cli]"'
SKIPPED_GRAPH = "playing without the balance graph: drawing it " + NEEDS
PIP_LINE = shlex.split(NEEDS.split(": ", 1)[1])  # the command the line names


class Command(NamedTuple):
    args: list[str]  # {tmp}: the command's scratch folder, {host}: a copy of the host page there
    shows: str  # a piece of what it prints when it runs
    png: str | None  # the PNG file it draws, with the extra
    status: int  # without the extra: its status and its one line on stderr
    line: str | None  # (a command that stops prints nothing else)


COMMANDS = {
    "demo": Command([], "Optimal base unit", "{tmp}/zizer-session.png", 0, "zizer demo: " + SKIPPED_GRAPH),
    "session": Command(["session"], "Outcome: ", "{tmp}/zizer-session.png", 0,
                       "zizer session: " + SKIPPED_GRAPH),
    "session-png": Command(["session", "--png", "{tmp}/s.png"], "Outcome: ", "{tmp}/s.png",
                           1, "zizer session: drawing the balance graph " + NEEDS),
    "estimate": Command(["estimate", "--base-unit", "0.5", "--goal", "50"], "Optimal base unit",
                        None, 0, None),
    "estimate-sizing": Command(["estimate", "--exact", "--sizing"], "<- picked", None, 0, None),
    "estimate-plot": Command(["estimate", "--exact", "--sizing", "--plot", "{tmp}/p.png"],
                             "Plot written to", "{tmp}/p.png",
                             1, "zizer estimate: drawing the --plot file " + NEEDS),
    "backtest": Command(["backtest", "--sessions", "200"], "Success: ", None, 0, None),
    "backtest-plot": Command(["backtest", "--sessions", "200", "--plot", "{tmp}/b.png"],
                             "Plot written to", "{tmp}/b.png",
                             1, "zizer backtest: drawing the --plot file " + NEEDS),
    "campaign": Command(["campaign", "--campaigns", "200", "--sessions-per-campaign", "5"],
                        "Ruined within 5 sessions: ", None, 0, None),
    "campaign-plot": Command(["campaign", "--campaigns", "200", "--sessions-per-campaign", "5",
                              "--plot", "{tmp}/k.png"], "Plot written to", "{tmp}/k.png",
                             1, "zizer campaign: drawing the --plot file " + NEEDS),
    "search": Command(["search", "--trials", "3", "--sessions", "200", "--holdout", "200", "--out", "{tmp}/search"],
                      "Replay the holdout: zizer backtest", None,
                      1, 'zizer search: searching needs optuna: pip install "zizer-by-ovellio[cli]"'),
    "ceiling": Command(["ceiling", "--balance", "100", "--goal", "10", "--max-loss", "50"],
                       "the best any play can reach here: ", None, 0, None),
    "ceiling-plot": Command(["ceiling", "--balance", "100", "--goal", "10", "--max-loss", "50",
                             "--plot", "{tmp}/c.png"], "Plot written to", "{tmp}/c.png",
                            1, "zizer ceiling: drawing the --plot file " + NEEDS),
    "install": Command(["install", "{host}"], "index.html installed, scripts.js installed", None, 0, None),
    "uninstall": Command(["uninstall", "{host}"], "index.html removed, scripts.js removed", None, 0, None),
}


def build_wheel(folder: pathlib.Path) -> pathlib.Path:
    """The wheel of this tree, built with the build tools of the running environment
    (scripts/setup.sh installs them) so that it reuses the tree's build folder."""
    pip(sys.executable, "wheel", "--no-deps", "--no-build-isolation", "--wheel-dir", folder, REPO)
    (built,) = folder.glob("*.whl")
    return built


@pytest.fixture(scope="session")
def wheel(run_once):
    return run_once("wheel", build_wheel)


@pytest.fixture(scope="session")
def pack_alone(run_once, wheel):
    """A fresh virtual environment with the pack as a host installs it; its bin folder."""
    return run_once("pack-alone", lambda folder: fresh_venv(folder, str(wheel)))


@pytest.fixture(scope="session")
def pack_with_the_extra(run_once, wheel):
    """A fresh virtual environment with the pack, then the command line's extra by the
    command that the missing extra's line names."""
    def make(folder):
        bin_dir = fresh_venv(folder, str(wheel))
        pip(bin_dir / "python", *PIP_LINE[1:])
        return bin_dir

    return run_once("pack-with-the-extra", make)


def pip(python, *args):
    env = dict(os.environ, PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD="1")
    done = subprocess.run([str(python), "-m", "pip", "-q", *map(str, args)], env=env,
                          capture_output=True, text=True, timeout=PIP_TIMEOUT, check=False)
    assert done.returncode == 0, done.stderr


def fresh_venv(folder: pathlib.Path, requirement: str) -> pathlib.Path:
    """A new virtual environment in `folder` with `requirement` installed; its bin folder."""
    subprocess.run([sys.executable, "-m", "venv", str(folder)], check=True, timeout=120)
    bin_dir = folder / ("Scripts" if os.name == "nt" else "bin")
    pip(bin_dir / "python", "install", requirement)
    return bin_dir


def run_command(bin_dir: pathlib.Path, name: str, folder: pathlib.Path):
    """Runs the command `name` in `folder`, with no PYTHONPATH or virtual environment of
    this test run and that folder as the temporary folder (where the session's default
    graph goes); returns its PNG path or None, and its result."""
    command = COMMANDS[name]
    shutil.copytree(HOSTPAGE_DIR, folder / "host")
    env = {"PATH": os.defpath, "HOME": str(folder), "TMPDIR": str(folder), "LANG": "C.UTF-8"}

    def zizer(*args):
        return subprocess.run([str(bin_dir / "zizer"), *args], env=env, cwd=folder,
                              capture_output=True, text=True, timeout=300, check=False)

    if name == "uninstall":
        assert zizer("install", str(folder / "host")).returncode == 0
    result = zizer(*(a.format(tmp=folder, host=folder / "host") for a in command.args))
    return command.png and pathlib.Path(command.png.format(tmp=folder)), result


@pytest.mark.parametrize("name", COMMANDS)
def test_without_the_extra_the_command_runs_or_names_the_extra_in_one_line(pack_alone, tmp_path, name):
    command = COMMANDS[name]
    png, result = run_command(pack_alone, name, tmp_path)
    expected_err = "" if command.line is None else command.line + "\n"
    assert (result.returncode, result.stderr) == (command.status, expected_err)
    if command.status:
        assert result.stdout == ""
    else:
        assert command.shows in result.stdout and "Balance graph:" not in result.stdout
    assert png is None or not png.exists()


def test_the_lines_command_installs_the_extra_into_the_packs_environment(pack_alone, pack_with_the_extra):
    assert PIP_LINE[:2] == ["pip", "install"]
    imports = [subprocess.run([str(bin_dir / "python"), "-c", "import matplotlib"],
                              capture_output=True, check=False).returncode
               for bin_dir in (pack_alone, pack_with_the_extra)]
    assert imports == [1, 0]


@pytest.mark.parametrize("name", COMMANDS)
def test_with_the_extra_the_command_runs(pack_with_the_extra, tmp_path, name):
    command = COMMANDS[name]
    png, result = run_command(pack_with_the_extra, name, tmp_path)
    assert (result.returncode, result.stderr) == (0, "")
    assert command.shows in result.stdout
    assert png is None or png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
