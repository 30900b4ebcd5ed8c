"""`install` and `uninstall`: the strategy's form in a host folder's page.

The installer module installs when it is imported, into the folder that a
packaged host names in `sys._MEIPASS`; `install` imports it that way in a fresh
interpreter, as a host starting up does. `uninstall` takes out exactly what the
installation put in, so that install then uninstall gives back the original
files: the menu entry and the start-up calls with the installer's own removal
operations, the settings markup and the two scripts by an exact reversal (the
removal operations would leave their blank and space-only lines behind); the
nine-street script goes in either the current or release 0.1.0's text.
"""

import argparse
import contextlib
import importlib
import io
import os
import pathlib
import stat
import subprocess
import sys
import tempfile

INSTALLER = "Add_strategy_Zizer_By_Ovellio"
HOSTPAGE_DIR = pathlib.Path(__file__).resolve().parent / "hostpage"

# Markers of the one-line blocks, for the installer's removal operations.
MENU_ENTRY_MARKERS = ['<option value="Zizer By Ovellio">']
STARTUP_CALL_MARKERS = ["toggleFiveDSOVOptions();", "toggleNineSOVOptions();"]


def register(subparsers: argparse._SubParsersAction) -> None:
    install = subparsers.add_parser(
        "install",
        help="install the strategy into a host folder's index.html and scripts.js",
        description=f"Install Zizer By Ovellio into the host page in FOLDER "
        f"(a stand-in host page to try it on: {HOSTPAGE_DIR}).",
    )
    install.add_argument("folder", type=pathlib.Path, help="folder holding index.html and scripts.js")
    install.set_defaults(run=run_install)
    uninstall = subparsers.add_parser(
        "uninstall",
        help="remove what install added to a host folder's index.html and scripts.js",
    )
    uninstall.add_argument("folder", type=pathlib.Path, help="folder holding index.html and scripts.js")
    uninstall.set_defaults(run=run_uninstall)


def run_install(args: argparse.Namespace) -> int:
    if not args.folder.is_dir():
        print(f"zizer install: no such folder: '{args.folder}'", file=sys.stderr)
        return 1
    script = f"import sys; sys._MEIPASS = sys.argv[1]; import {INSTALLER}"
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))
    done = subprocess.run([sys.executable, "-c", script, str(args.folder.resolve())], env=env, check=False)
    return done.returncode


def run_uninstall(args: argparse.Namespace) -> int:
    installer = load_installer()
    folder = args.folder.resolve()
    html, js = folder / "index.html", folder / "scripts.js"
    nine_streets = [(installer.code5, 3), (installer.earlier_code5, 3)]
    try:
        report(html, reverse_blocks(html, [(installer.code2, 1)]) + remove_line_block(
            html, installer.code1, installer.delete_blocks_from_html_file, MENU_ENTRY_MARKERS))
        report(js, reverse_blocks(js, nine_streets + [(installer.code4, 3)]) + remove_line_block(
            js, installer.code3, installer.delete_blocks_from_js_file, STARTUP_CALL_MARKERS))
    except OSError as error:
        print(f"zizer uninstall: {error}", file=sys.stderr)
        return 1
    return 0


def load_installer():
    """The installer module, imported without installing anything.

    Its import installs into its base folder; an empty scratch folder as
    `sys._MEIPASS` leaves it nothing to change, and its report about the
    missing files is dropped.
    """
    if INSTALLER in sys.modules:
        return sys.modules[INSTALLER]
    missing = object()
    previous = getattr(sys, "_MEIPASS", missing)
    with tempfile.TemporaryDirectory() as scratch, contextlib.redirect_stdout(io.StringIO()):
        sys._MEIPASS = scratch
        try:
            return importlib.import_module(INSTALLER)
        finally:
            if previous is missing:
                del sys._MEIPASS
            else:
                sys._MEIPASS = previous


def report(path: pathlib.Path, removed: int) -> None:
    if removed:
        print(f"Removed Zizer By Ovellio from '{path}'.")
    else:
        print(f"Zizer By Ovellio is not installed in '{path}'.")


def remove_line_block(path: pathlib.Path, code: str, delete_blocks, markers: list[str]) -> int:
    """Removes a block of whole marker lines (1 if the file held it, else 0)."""
    if code not in read_text(path):
        return 0
    delete_blocks(str(path), markers)
    return 1


def reverse_blocks(path: pathlib.Path, blocks: list[tuple[str, int]]) -> int:
    """Takes out each (code, copied) block as the insertion left it: the
    `copied` lines in front of the block, the block, the same lines again.
    Blocks go in the order given; returns how many were taken out."""
    text = read_text(path)
    removed = 0
    for code, copied in blocks:
        at = text.find(code)
        if at < 0:
            continue
        repeated = "".join(split_lines(text[:at])[-copied:])
        end = at + len(code)
        if text.startswith(repeated, end):
            text = text[:at] + text[end + len(repeated):]
            removed += 1
    if removed:
        replace_text(path, text)
    return removed


def split_lines(text: str) -> list[str]:
    """Lines keeping their '\\n', as a text file's readlines() gives them."""
    lines = text.split("\n")
    last = lines.pop()
    return [line + "\n" for line in lines] + ([last] if last else [])


def read_text(path: pathlib.Path) -> str:
    with open(path) as file:
        return file.read()


def replace_text(path: pathlib.Path, text: str) -> None:
    """Writes `text` to a temporary file beside the file (beside a symbolic
    link's target), which then replaces it with the same permission bits."""
    target = os.path.realpath(path)
    fd, temp = tempfile.mkstemp(prefix=f".{os.path.basename(target)}.", suffix=".tmp",
                                dir=os.path.dirname(target))
    try:
        with open(fd, "w") as file:
            file.write(text)
            file.flush()
            os.fsync(file.fileno())
        os.chmod(temp, stat.S_IMODE(os.stat(target).st_mode))
        os.replace(temp, target)
    except BaseException:
        with contextlib.suppress(OSError):
            os.unlink(temp)
        raise
