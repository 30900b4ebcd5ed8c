"""Every file a command writes, killed while it writes: a child process runs the command
with its writes stalled after their first bytes (a hook around `files.replaced`), is
killed with SIGKILL there, and the file is the old one, never empty or a part of the new;
the same command left alone writes the new one whole."""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

import pytest

from zizer_cli.install import HOSTPAGE_DIR

pytestmark = pytest.mark.skipif(not hasattr(signal, "SIGKILL"), reason="no SIGKILL here")

# The child: `zizer ARGS`, whose write of the file at STALL stops in its middle, once it
# has told READY.
CHILD = r"""
import contextlib, os, sys, time
from zizer_cli.common import files

stall, ready, argv = sys.argv[1], sys.argv[2], sys.argv[3:]
real = files.replaced


class Stalled:
    def __init__(self, file):
        self.file = file

    def write(self, data):
        written = self.file.write(data[:max(1, len(data) // 2)])
        self.file.flush()
        os.fsync(self.file.fileno())
        open(ready, "w").close()
        time.sleep(600)
        return written

    def __getattr__(self, name):
        return getattr(self.file, name)


@contextlib.contextmanager
def stalling(path, mode="w", **options):
    with real(path, mode, **options) as file:
        yield Stalled(file) if os.path.realpath(path) == stall else file


files.replaced = stalling
from zizer_cli.__main__ import main
sys.exit(main(argv))
"""

SEARCH = ["search", "--sessions", "100", "--trials", "2", "--climb", "10", "--holdout", "100", "--threads", "2",
          "--progress", "never", "--out", "{out}/search"]
OLD = b"the file as it was before the run\n"


def png_whole(data):
    return data.startswith(b"\x89PNG\r\n\x1a\n") and data.endswith(b"IEND\xaeB`\x82")


def csv_whole(data):
    lines = data.decode().splitlines()
    return data.endswith(b"\n") and len(lines) > 1 and len({line.count(",") for line in lines}) == 1


def json_whole(data):
    return isinstance(json.loads(data), dict)


def uninstalled(data):
    return b"Zizer By Ovellio" not in data


# (command line, the file written, how the new file looks whole); {out}: the test's folder.
WRITES = {
    "estimate --plot": (["estimate", "--plot", "{out}/e.png"], "e.png", png_whole),
    "backtest --plot": (["backtest", "--sessions", "200", "--plot", "{out}/b.png"], "b.png", png_whole),
    "backtest --per-session": (["backtest", "--sessions", "200", "--per-session", "{out}/rows.csv"], "rows.csv",
                               csv_whole),
    "campaign --per-campaign": (["campaign", "--campaigns", "300", "--sessions-per-campaign", "5", "--per-campaign",
                                 "{out}/campaigns.csv"], "campaigns.csv", csv_whole),
    "campaign --plot": (["campaign", "--campaigns", "300", "--sessions-per-campaign", "5", "--plot", "{out}/k.png"],
                        "k.png", png_whole),
    "ceiling --plot": (["ceiling", "--plot", "{out}/c.png"], "c.png", png_whole),
    "session --png": (["session", "--png", "{out}/s.png"], "s.png", png_whole),
    "search best.json": (SEARCH, "search/best.json", json_whole),
    "search trials.csv": (SEARCH, "search/trials.csv", csv_whole),
    "search --plot": ([*SEARCH, "--plot", "{out}/p.png"], "p.png", png_whole),
    "search front/K.json": ([*SEARCH, "--objective", "both"], "search/front/1.json", json_whole),
    "uninstall index.html": (["uninstall", "{out}/host"], "host/index.html", uninstalled),
}


def prepared(tmp_path, name):
    """The folder with the old file in place (an installed host page for uninstall)."""
    target = tmp_path / name
    target.parent.mkdir(parents=True, exist_ok=True)
    if name.startswith("host/"):
        shutil.rmtree(target.parent)
        shutil.copytree(HOSTPAGE_DIR, target.parent)
        subprocess.run([sys.executable, "-m", "zizer_cli", "install", str(target.parent)], check=True,
                       stdout=subprocess.DEVNULL)
    else:
        target.write_bytes(OLD)
    return target


@pytest.mark.parametrize("case", WRITES)
def test_a_file_killed_while_written_is_the_old_one_and_left_alone_the_new_one(tmp_path, case):
    argv, name, whole = WRITES[case]
    argv = [a.replace("{out}", str(tmp_path)) for a in argv]
    target = prepared(tmp_path, name)
    old = target.read_bytes()
    ready = tmp_path / "ready"
    child = subprocess.Popen([sys.executable, "-c", CHILD, os.path.realpath(target), str(ready), *argv], cwd=tmp_path,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 240
        while not ready.exists():
            assert child.poll() is None, child.stderr.read().decode()
            assert time.monotonic() < deadline, "the write never began"
            time.sleep(0.05)
        assert target.read_bytes() == old  # in the middle of the write
        os.kill(child.pid, signal.SIGKILL)
    finally:
        child.kill()
        child.wait()
        child.stderr.close()
    assert target.read_bytes() == old
    done = subprocess.run([sys.executable, "-m", "zizer_cli", *argv], cwd=tmp_path, capture_output=True,
                          timeout=600)
    assert done.returncode == 0, done.stderr.decode()
    assert target.read_bytes() != old and whole(target.read_bytes())
