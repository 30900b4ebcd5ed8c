"""An installation killed at any moment leaves each host file either as it
was or completely installed, and the next run completes it."""

import os
import random
import re
import subprocess
import sys
import time

import pytest

from host_files import INSTALLER, snapshot
from plain_install import install_as_release_0_1_0

# The child slows (or ends itself at) every file-system call of the
# installation, so that a kill lands between or inside its steps.
CHILD = f"""
import builtins, os, sys, tempfile, time
folder, delay, exit_at = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
calls = 0
def watched(function):
    def call(*args, **kwargs):
        global calls
        if calls == exit_at:
            os._exit(9)
        calls += 1
        time.sleep(delay)
        return function(*args, **kwargs)
    return call
for name in ("replace", "fsync", "chmod", "unlink", "stat"):
    setattr(os, name, watched(getattr(os, name)))
builtins.open = watched(builtins.open)
tempfile.mkstemp = watched(tempfile.mkstemp)
sys._MEIPASS = folder
print("ready", flush=True)
import {INSTALLER}
"""

LEFTOVER = re.compile(r"\.(index\.html|scripts\.js)\.\w+\.tmp")


def start_child(folder, delay=0.0, exit_at=-1):
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(path for path in sys.path if path))
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(folder), str(delay), str(exit_at)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    assert child.stdout.readline() == "ready\n"
    return child


class Outcomes:
    """The host files as they were and as installed."""

    def __init__(self, host_folder, install, tmp_path):
        self.install = install
        self.tmp_path = tmp_path
        self.original = snapshot(host_folder)
        self.installed = snapshot(self.fresh("installed", install=True))
        self.rewritten = [name for name in self.original if self.installed[name] != self.original[name]]

    def fresh(self, name, install=False):
        folder = self.tmp_path / name
        folder.mkdir()
        for file_name, data in self.original.items():
            (folder / file_name).write_bytes(data)
        if install:
            self.install(folder)
        return folder

    def check(self, folder):
        """Each file as it was or installed; the next run completes both."""
        files = snapshot(folder)
        for name in self.original:
            assert files.pop(name) in (self.original[name], self.installed[name]), name
        # A kill between writing the new content and putting it in place
        # leaves the unfinished copy beside the file, under its own name.
        assert all(LEFTOVER.fullmatch(name) for name in files), files
        self.install(folder)
        files = snapshot(folder)
        assert {name: files[name] for name in self.original} == self.installed


@pytest.fixture(params=["stand-in", "installed-by-release-0.1.0"])
def outcomes(request, installer, host_folder, install, tmp_path):
    """From the stand-in page, and from a page whose nine-street block the
    installation replaces."""
    if request.param != "stand-in":
        install_as_release_0_1_0(installer, host_folder)
    return Outcomes(host_folder, install, tmp_path)


def test_ended_at_every_file_system_call(outcomes):
    for exit_at in range(100):
        folder = outcomes.fresh(f"run{exit_at}")
        child = start_child(folder, exit_at=exit_at)
        child.communicate()
        outcomes.check(folder)
        if child.returncode == 0:
            break
        assert child.returncode == 9
    else:
        pytest.fail("the installation did not finish within 100 file-system calls")
    # The reads of both files, and for each rewritten file its seven calls:
    # the check for writing, the temporary file's creation and opening, the
    # flush to disk, the permission bits (stat, chmod) and the rename.
    assert exit_at >= 2 + 7 * len(outcomes.rewritten)


def test_killed_at_random_moments(outcomes):
    delay = 0.004
    child = start_child(outcomes.fresh("timed"), delay)
    began = time.monotonic()
    child.communicate()
    length = time.monotonic() - began
    assert child.returncode == 0

    chooser = random.Random(20261222)
    for run in range(12):
        folder = outcomes.fresh(f"kill{run}")
        child = start_child(folder, delay)
        time.sleep(chooser.uniform(0, length))
        child.kill()  # SIGKILL; on Windows, TerminateProcess
        child.communicate()
        outcomes.check(folder)
