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

# The installer module's blocks that each host file receives, with what each is.
FILE_BLOCKS = {
    "index.html": {"code1": "the strategy's menu entry", "code2": "the settings fields"},
    "scripts.js": {"code3": "the start-up calls", "code4": "the five-double-street script",
                   "code5": "the nine-street script"},
}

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
        print(f"zizer install: the form in '{folder}' is not whole; not inserted: {', '.join(missing)}",
              file=sys.stderr)
        return 1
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
        print(f"zizer uninstall: {error}", file=sys.stderr)
        return 1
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
