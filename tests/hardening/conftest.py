"""Fixtures of the robustness tests: a watchdog that turns
a hang into a failure with every thread's traceback, and the scratch folder."""

import faulthandler
import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).parent))

from operations import EXAMPLES  # noqa: E402  (needs the path above)
from profiles import PROFILE, WATCHDOG_SECONDS  # noqa: E402

@pytest.fixture(autouse=True)
def watchdog():
    faulthandler.dump_traceback_later(WATCHDOG_SECONDS, exit=True)
    yield
    faulthandler.cancel_dump_traceback_later()


@pytest.fixture(scope="session")
def scratch(tmp_path_factory):
    """The only folder in which the fuzzed operations may find files."""
    return tmp_path_factory.mktemp("scratch")


def pytest_terminal_summary(terminalreporter):
    if EXAMPLES:
        terminalreporter.section(f"examples tried per operation (profile {PROFILE})")
        for name, count in sorted(EXAMPLES.items()):
            terminalreporter.write_line(f"{count:8d}  {name}")
