"""Building the frozen host with PyInstaller, and what one start of it printed."""

import dataclasses
import os
import pathlib
import re
import subprocess
import sys

REPO = pathlib.Path(__file__).resolve().parents[2]
FROZEN_HOST = REPO / "packaging" / "frozen_host"
SPEC_FILE = FROZEN_HOST / "zizer_host.spec"
BUILD_TIMEOUT = 900  # seconds; a build takes well under a minute


def build(where: pathlib.Path) -> pathlib.Path:
    """Builds both modes of the PyInstaller spec file under `where`; returns the dist folder."""
    log = where / "pyinstaller.log"
    with open(log, "w") as out:
        done = subprocess.run(
            [sys.executable, "-m", "PyInstaller", "--noconfirm", "--log-level", "WARN",
             "--distpath", str(where / "dist"), "--workpath", str(where / "work"), str(SPEC_FILE)],
            stdout=out, stderr=subprocess.STDOUT, cwd=where, timeout=BUILD_TIMEOUT, check=False)
    if done.returncode:
        raise AssertionError(f"PyInstaller failed ({done.returncode}):\n{log.read_text()[-4000:]}")
    return where / "dist"


MODULE_LINE = re.compile(r"^(\w+): (.+?)( \(bound by Zizer_By_Ovellio\))?$")
INSTALLED_LINE = re.compile(r"^Installed in (\S+): (.+)$")
ALREADY_LINE = re.compile(r"^Zizer By Ovellio is already installed in '(.+)'\. Nothing added\.$")
SESSION_START = "Zizer By Ovellio at "


@dataclasses.dataclass
class Start:
    """One start of the frozen host, as it reported itself."""
    unpacked: pathlib.Path
    modules: dict[str, pathlib.Path]  # module name: the file it was loaded from
    bound: set[str]  # host modules that the strategy module bound
    installed: dict[str, dict[str, int]]  # file: {block: copies}
    already_installed: list[str]  # files the installer found installed
    session: list[str]

    @classmethod
    def parse(cls, out: str) -> "Start":
        lines = out.splitlines()
        head, at = lines[0], next(i for i, line in enumerate(lines) if line.startswith(SESSION_START))
        assert head.startswith("Unpacked folder: "), out
        start = cls(pathlib.Path(head.removeprefix("Unpacked folder: ")), {}, set(), {}, [], lines[at:])
        for line in lines[1:at]:
            if match := ALREADY_LINE.match(line):
                start.already_installed.append(pathlib.Path(match[1]).name)
            elif match := INSTALLED_LINE.match(line):
                words = match[2].split()
                start.installed[match[1]] = {b: int(n) for b, n in zip(words[::2], words[1::2])}
            elif match := MODULE_LINE.match(line):
                start.modules[match[1]] = pathlib.Path(match[2])
                if match[3]:
                    start.bound.add(match[1])
            else:
                raise AssertionError(f"unexpected line {line!r} in:\n{out}")
        return start


def start(program: pathlib.Path, temp: pathlib.Path) -> Start:
    """Runs the frozen program once, outside this test run's environment (no
    virtual environment, no PYTHONPATH), unpacking into `temp` (one-file mode)."""
    env = {"PATH": os.defpath, "HOME": str(temp), "TMPDIR": str(temp), "LANG": "C.UTF-8"}
    done = subprocess.run([str(program)], env=env, cwd=temp, capture_output=True, text=True,
                          timeout=120, check=False)
    assert done.returncode == 0 and not done.stderr, done.stderr
    return Start.parse(done.stdout)
