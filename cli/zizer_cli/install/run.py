"""`zizer install` and `zizer uninstall` at work: the installer module imported as a
packaged host imports it, and what the installation put in taken out again."""

import argparse
import contextlib
import importlib
import io
import os
import pathlib
import subprocess
import sys
import tempfile

from zizer_cli.common.errors import CommandError
from zizer_cli.install.files import read_text, remove_line_block, reverse_blocks

INSTALLER = "Add_strategy_Zizer_By_Ovellio"

# The installer module's blocks that each host file receives, with what each is.
FILE_BLOCKS = {
    "index.html": {"code1": "the strategy's menu entry", "code2": "the settings fields"},
    "scripts.js": {"code3": "the start-up calls", "code4": "the five-double-street script",
                   "code5": "the nine-street script"},
}

# Markers of the one-line blocks, for the installer's removal operations.
MENU_ENTRY_MARKERS = ['<option value="Zizer By Ovellio">']
STARTUP_CALL_MARKERS = ["toggleFiveDSOVOptions();", "toggleNineSOVOptions();"]


def run_install(args: argparse.Namespace) -> int:
    if not args.folder.is_dir():
        raise CommandError(f"no such folder: '{args.folder}'")
    folder = args.folder.resolve()
    installer = load_installer()
    held_before = blocks_held(installer, folder)
    script = f"import sys; sys._MEIPASS = sys.argv[1]; import {INSTALLER}"
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))
    done = subprocess.run([sys.executable, "-c", script, str(folder)], env=env, check=False)
    if done.returncode != 0:
        return done.returncode
    missing = [f"{FILE_BLOCKS[name][block]} ({name})"
               for name, held in blocks_held(installer, folder).items()
               for block, there in held.items() if not there]
    if missing:
        raise CommandError(f"the form in '{folder}' is not whole; not inserted: {', '.join(missing)}")
    report(folder, {name: "already installed" if all(held.values()) else "installed"
                    for name, held in held_before.items()})
    return 0


def blocks_held(installer, folder: pathlib.Path) -> dict[str, dict[str, bool]]:
    """For each host file, whether it holds each block it receives (a file that
    cannot be read holds none)."""
    held = {}
    for name, blocks in FILE_BLOCKS.items():
        try:
            text = read_text(folder / name)
        except (OSError, ValueError):
            text = ""
        held[name] = {block: getattr(installer, block) in text for block in blocks}
    return held


def run_uninstall(args: argparse.Namespace) -> int:
    installer = load_installer()
    folder = args.folder.resolve()
    html, js = folder / "index.html", folder / "scripts.js"
    nine_streets = [(installer.code5, 3), (installer.earlier_code5, 3)]
    try:
        removed = {
            html.name: reverse_blocks(html, [(installer.code2, 1)]) + remove_line_block(
                html, installer.code1, installer.delete_blocks_from_html_file, MENU_ENTRY_MARKERS),
            js.name: reverse_blocks(js, nine_streets + [(installer.code4, 3)]) + remove_line_block(
                js, installer.code3, installer.delete_blocks_from_js_file, STARTUP_CALL_MARKERS),
        }
    except OSError as error:
        raise CommandError(error) from None
    report(folder, {name: "removed" if count else "not installed" for name, count in removed.items()})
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


def report(folder: pathlib.Path, states: dict[str, str]) -> None:
    """The one line of a command's success: each file with what became of it."""
    files = ", ".join(f"{name} {state}" for name, state in states.items())
    print(f"Zizer By Ovellio in '{folder}': {files}.")
