"""Every `zizer` command from a clean install: the pack alone, as a host installs it
(each command runs, or stops with one line naming the extra), and with the command
line's extra "cli" (each command runs). Both install the wheel of this tree into a
fresh virtual environment."""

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

PIP_TIMEOUT = 900  # seconds; a build reuses the tree's build folder
NEEDS = 'needs matplotlib: pip install "zizer-by-ovellio[cli]"'
SKIPPED_GRAPH = "playing without the balance graph: drawing it " + NEEDS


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


@pytest.fixture(scope="module")
def wheel(tmp_path_factory):
    out = tmp_path_factory.mktemp("wheel")
    pip(sys.executable, "wheel", "--no-deps", "--wheel-dir", out, REPO)
    (built,) = out.glob("*.whl")
    return built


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


def run_commands(bin_dir: pathlib.Path, tmp: pathlib.Path):
    """Runs every command in a scratch folder of its own, with no PYTHONPATH or virtual
    environment of this test run and that folder as the temporary folder (where the
    session's default graph goes); yields (command, its PNG path or None, result)."""
    for name, command in COMMANDS.items():
        folder = tmp / name
        shutil.copytree(HOSTPAGE_DIR, folder / "host")
        env = {"PATH": os.defpath, "HOME": str(folder), "TMPDIR": str(folder), "LANG": "C.UTF-8"}

        def zizer(*args):
            return subprocess.run([str(bin_dir / "zizer"), *args], env=env, cwd=folder,
                                  capture_output=True, text=True, timeout=300, check=False)

        if name == "uninstall":
            assert zizer("install", str(folder / "host")).returncode == 0
        result = zizer(*(a.format(tmp=folder, host=folder / "host") for a in command.args))
        yield command, command.png and pathlib.Path(command.png.format(tmp=folder)), result


def test_without_the_extra_every_command_runs_or_names_the_extra_in_one_line(wheel, tmp_path):
    bin_dir = fresh_venv(tmp_path / "venv", str(wheel))
    for command, png, result in run_commands(bin_dir, tmp_path):
        expected_err = "" if command.line is None else command.line + "\n"
        assert (result.returncode, result.stderr) == (command.status, expected_err), command
        if command.status:
            assert result.stdout == "", command
        else:
            assert command.shows in result.stdout and "Balance graph:" not in result.stdout, command
        assert png is None or not png.exists(), command
    # The line's own command installs the extra into this environment.
    pip_line = shlex.split(NEEDS.split(": ", 1)[1])
    assert pip_line[:2] == ["pip", "install"]
    pip(bin_dir / "python", *pip_line[1:])
    subprocess.run([str(bin_dir / "python"), "-c", "import matplotlib"], check=True)


def test_with_the_extra_every_command_runs(wheel, tmp_path):
    bin_dir = fresh_venv(tmp_path / "venv", f"{wheel}[cli]")
    for command, png, result in run_commands(bin_dir, tmp_path):
        assert (result.returncode, result.stderr) == (0, ""), command
        assert command.shows in result.stdout, command
        assert png is None or png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n", command
