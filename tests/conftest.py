"""Shared fixtures. The stand-in casino host goes on sys.path first, so that
`Rotavex`, `Trend_View`, `Lotmark` and `pyautogui` are the repository's stand-ins."""

import pathlib
import sys

import pytest

STANDIN_DIR = str(pathlib.Path(__file__).resolve().parents[1] / "cli" / "zizer_cli" / "standin")
if STANDIN_DIR in sys.path:
    sys.path.remove(STANDIN_DIR)
sys.path.insert(0, STANDIN_DIR)

import Rotavex  # noqa: E402  (needs the path above)


@pytest.fixture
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
