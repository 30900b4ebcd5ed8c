"""A fresh import of the installer module, which installs as it is imported."""

import importlib
import sys

INSTALLER = "Add_strategy_Zizer_By_Ovellio"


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
