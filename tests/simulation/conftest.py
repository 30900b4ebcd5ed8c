"""Fixtures of the simulation tests: scripted wheels and the plain-Python
rules of the benchmark as the oracle of the module's results."""

import importlib
import pathlib
import signal
import sys

import pytest

import Lotmark
from wheels import ScriptedWheel

BENCH_DIR = pathlib.Path(__file__).resolve().parents[2] / "bench"


@pytest.fixture
def wheel(monkeypatch, host):
    """Installs a scripted Lotmark.spin_wheel: `wheel(results)` returns it."""
    def install(results=()):
        scripted = ScriptedWheel(results)
        monkeypatch.setattr(Lotmark, "spin_wheel", scripted)
        return scripted
    return install


@pytest.fixture(scope="session")
def pure():
    """The benchmark's plain-Python simulator and percentage."""
    if str(BENCH_DIR) not in sys.path:
        sys.path.append(str(BENCH_DIR))
    return importlib.import_module("pure_python")


@pytest.fixture
def ctrl_c_soon():
    """ctrl_c_soon(): Ctrl+C's handler, run by a timer signal 0.1 s after the
    call (the operation holds the runtime's lock, so no thread could deliver
    it). Called inside the test's pytest.raises, so that however slow the
    machine, the signal cannot land outside it."""
    previous = signal.signal(signal.SIGALRM, signal.default_int_handler)
    yield lambda: signal.setitimer(signal.ITIMER_REAL, 0.1)
    signal.setitimer(signal.ITIMER_REAL, 0)
    signal.signal(signal.SIGALRM, previous)
