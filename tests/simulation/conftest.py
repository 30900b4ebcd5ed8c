"""Fixtures of the simulation tests: scripted wheels and the plain-Python
rules of the benchmark as the oracle of the module's results."""

import importlib.util
import pathlib

import pytest

import Lotmark

BENCH_DIR = pathlib.Path(__file__).resolve().parents[2] / "bench"


class WheelScriptExhausted(AssertionError):
    """The run drew more results than the script holds."""


class ScriptedWheel:
    """`Lotmark.spin_wheel` stand-in: answers the scripted values in order and
    raises WheelScriptExhausted past their end; `draws` counts the calls."""

    def __init__(self, results):
        self.results = list(results)
        self.draws = 0

    def __call__(self):
        if self.draws >= len(self.results):
            raise WheelScriptExhausted(f"more than {len(self.results)} draws")
        self.draws += 1
        return self.results[self.draws - 1]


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
    spec = importlib.util.spec_from_file_location("pure_python", BENCH_DIR / "pure_python.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class RecordingWheel:
    """Draws from a seeded stand-in wheel and records every result, so that
    the same results can be replayed to another simulator."""

    def __init__(self, draw):
        self.draw = draw
        self.results = []

    def __call__(self):
        self.results.append(self.draw())
        return self.results[-1]
