"""Puts the stand-in casino host (Rotavex, Trend_View, Lotmark, pyautogui) on the import path.

The stand-in lives inside this package, not at site-packages' top level, because
a real host has its own modules of these names.
"""

import pathlib
import sys

STANDIN_DIR = pathlib.Path(__file__).resolve().parents[1] / "standin"


def activate() -> None:
    """Make the stand-in host importable by the names the strategy module binds."""
    path = str(STANDIN_DIR)
    if path not in sys.path:
        sys.path.insert(0, path)
