"""`install` and `uninstall`: the strategy's form in a host folder's page.

The installer module installs when it is imported, into the folder that a
packaged host names in `sys._MEIPASS`; `install` imports it that way in a fresh
interpreter, as a host starting up does. `uninstall` takes out exactly what the
installation put in, so that install then uninstall gives back the original
files: the menu entry and the start-up calls with the installer's own removal
operations, the settings markup and the two scripts by an exact reversal (the
removal operations would leave their blank and space-only lines behind); the
nine-street script goes in either the current or release 0.1.0's text.

On success each command prints one line with what became of each file; the
installer's own messages (errors, a file already installed) come before it. An
install that leaves some block out (its anchor line missing, a file that cannot
be written) ends with status 1 and one line on stderr naming the blocks.
"""

import argparse
import pathlib

from zizer_cli.common import types
from zizer_cli.install.run import run_install, run_uninstall

HOSTPAGE_DIR = pathlib.Path(__file__).resolve().parent / "hostpage"


def register(subparsers: argparse._SubParsersAction) -> None:
    install = subparsers.add_parser(
        "install",
        help="install the strategy into a host folder's index.html and scripts.js",
        description=f"Install Zizer By Ovellio into the host page in FOLDER "
        f"(a stand-in host page to try it on: {HOSTPAGE_DIR}).",
    )
    install.add_argument("folder", type=types.named_path, help="folder holding index.html and scripts.js")
    install.set_defaults(run=run_install)
    uninstall = subparsers.add_parser(
        "uninstall",
        help="remove what install added to a host folder's index.html and scripts.js",
    )
    uninstall.add_argument("folder", type=types.named_path, help="folder holding index.html and scripts.js")
    uninstall.set_defaults(run=run_uninstall)
