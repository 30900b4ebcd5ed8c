"""Fixtures of the installer tests: the module, stand-in host folders, runs."""

import importlib
import pathlib
import shutil
import sys

import pytest

INSTALLER = "Add_strategy_Zizer_By_Ovellio"
REPO = pathlib.Path(__file__).resolve().parents[2]
HOSTPAGE = REPO / "cli" / "zizer_cli" / "hostpage"
PAYLOAD = REPO / "installer" / "payload"
PAYLOAD_FILES = {
    "code1": "menu_entry.html",
    "code2": "settings_form.html",
    "code3": "startup_calls.js",
    "code4": "five_double_streets.js",
    "code5": "nine_streets.js",
}


def import_installer(base_path):
    """A fresh import of the installer (which installs) with `sys._MEIPASS`
    naming `base_path`, as a packaged host's start-up does."""
    missing = object()
    previous = getattr(sys, "_MEIPASS", missing)
    sys._MEIPASS = str(base_path)
    sys.modules.pop(INSTALLER, None)
    try:
        return importlib.import_module(INSTALLER)
    finally:
        sys.modules.pop(INSTALLER, None)
        if previous is missing:
            del sys._MEIPASS
        else:
            sys._MEIPASS = previous


@pytest.fixture(scope="session")
def installer(tmp_path_factory):
    """The module, imported once onto an empty folder (its run finds nothing
    to edit there), for the tests of its published operations."""
    return import_installer(tmp_path_factory.mktemp("empty_base"))


@pytest.fixture
def host_folder(tmp_path):
    """A copy of the stand-in host page: index.html and scripts.js."""
    folder = tmp_path / "host"
    shutil.copytree(HOSTPAGE, folder)
    return folder


@pytest.fixture
def install(capsys):
    """Runs the installation on a folder; returns the printed lines."""

    def run(folder):
        capsys.readouterr()
        import_installer(folder)
        return capsys.readouterr().out.splitlines()

    return run


def snapshot(folder):
    """Every file of a folder with its bytes."""
    return {path.name: path.read_bytes() for path in sorted(pathlib.Path(folder).iterdir())}
