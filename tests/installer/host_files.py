"""Where the installer tests find things, and how they import the installer."""

import os
import pathlib

from installer_import import INSTALLER, import_installer  # noqa: F401  (used by the tests)

REPO = pathlib.Path(__file__).resolve().parents[2]
HOSTPAGE = REPO / "cli" / "zizer_cli" / "install" / "hostpage"
PAYLOAD = REPO / "installer" / "payload"
PAYLOAD_FILES = {
    "code1": "menu_entry.html",
    "code2": "settings_form.html",
    "code3": "startup_calls.js",
    "code4": "five_double_streets.js",
    "code5": "nine_streets.js",
    "earlier_code5": "nine_streets_0.1.0.js",
}


def written(data):
    """The bytes that the runtime's text files write for `data` (bytes with
    '\n' line ends): each line end as the platform's ('\r\n' on Windows)."""
    return data.replace(b"\n", os.linesep.encode())


def snapshot(folder):
    """Every file of a folder with its bytes."""
    return {path.name: path.read_bytes() for path in sorted(pathlib.Path(folder).iterdir())}
