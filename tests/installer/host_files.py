"""Where the installer tests find things, and how they import the installer."""

import importlib
import pathlib
import sys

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


def snapshot(folder):
    """Every file of a folder with its bytes."""
    return {path.name: path.read_bytes() for path in sorted(pathlib.Path(folder).iterdir())}
