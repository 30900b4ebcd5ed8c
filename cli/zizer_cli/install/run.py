"""`zizer install` and `zizer uninstall` at work: both host files checked before either
changes, then the installer module imported as a packaged host imports it, or what the
installation put in taken out again.

Before either file changes, each must be a readable text file that can be written; an
install needs, in each file, the line after which each missing block goes (the
installer's own plan of the file, `zizer_cli.native.install_plan`); an uninstall works
out both files' new texts first, and refuses a file that would still hold a part of the
strategy that it cannot take out exactly (a hand-edited or damaged install)."""

import argparse
import contextlib
import importlib
import io
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from zizer_cli import native
from zizer_cli.common.errors import CommandError
from zizer_cli.install.files import read_text, remove_line_block, replace_text, reverse_blocks, traces

INSTALLER = "Add_strategy_Zizer_By_Ovellio"

# The installer module's blocks that each host file receives, with what each is, in the
# order of the installer's steps.
FILE_BLOCKS = {
    "index.html": {"code1": "the strategy's menu entry", "code2": "the settings fields"},
    "scripts.js": {"code3": "the start-up calls", "code4": "the five-double-street script",
                   "code5": "the nine-street script"},
}
# The blocks an earlier release inserted, which an install replaces and an uninstall takes out.
EARLIER_BLOCKS = {"scripts.js": ["earlier_code5"]}

# Markers of the one-line blocks, for the installer's removal operations.
MENU_ENTRY_MARKERS = ['<option value="Zizer By Ovellio">']
STARTUP_CALL_MARKERS = ["toggleFiveDSOVOptions();", "toggleNineSOVOptions();"]
UNCHANGED = "neither file was changed"


def host_folder(args: argparse.Namespace) -> pathlib.Path:
    if not args.folder.is_dir():
        raise CommandError(f"not a folder: '{args.folder}'" if args.folder.exists() else
                           f"no such folder: '{args.folder}'")
    return args.folder.resolve()


def host_texts(folder: pathlib.Path) -> dict[str, str]:
    """Each host file's text. Raises CommandError for a file that is missing, a folder,
    not text, or not writable."""
    texts = {}
    for name in FILE_BLOCKS:
        path = folder / name
        if path.is_dir():
            why = "is a folder"
        elif not path.exists():
            why = "does not exist"
        else:
            try:
                texts[name] = read_text(path)
                why = None if os.access(path, os.W_OK) else "cannot be written"
            except UnicodeDecodeError as error:
                why = f"is not text in the {error.encoding} encoding (byte {error.start})"
            except OSError as error:
                why = f"cannot be read ({error.strerror})"
        if why:
            raise CommandError(f"'{path}' {why}; {UNCHANGED}")
    return texts


def run_install(args: argparse.Namespace) -> int:
    folder = host_folder(args)
    texts = host_texts(folder)
    for name, text in texts.items():
        if not text.strip():
            raise CommandError(f"'{folder / name}' is empty: it has none of the lines the form goes "
                               f"after; {UNCHANGED}")
        for (outcome, anchor), what in zip(native.install_plan(name, text), FILE_BLOCKS[name].values()):
            if outcome == "anchor missing":
                raise CommandError(f"'{folder / name}' has no line '{anchor.strip()}' to put {what} "
                                   f"after; {UNCHANGED}")
            if outcome == "failed":
                raise CommandError(f"'{folder / name}' cannot take {what}; {UNCHANGED}")
    installer = load_installer()
    held_before = blocks_held(installer, texts)
    script = f"import sys; sys._MEIPASS = sys.argv[1]; import {INSTALLER}"
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))
    # The installer's own lines pass through this process's standard output.
    done = subprocess.run([sys.executable, "-c", script, str(folder)], env=env, check=False,
                          stdout=subprocess.PIPE, text=True)
    sys.stdout.write(done.stdout)
    if done.returncode != 0:
        return done.returncode
    missing = [f"{FILE_BLOCKS[name][block]} ({name})"
               for name, held in blocks_held(installer, readable_texts(folder)).items()
               for block, there in held.items() if not there]
    if missing:
        raise CommandError(f"the form in '{folder}' is not whole; not inserted: {', '.join(missing)}")
    report(folder, {name: "already installed" if all(held.values()) else "installed"
                    for name, held in held_before.items()})
    return 0


def readable_texts(folder: pathlib.Path) -> dict[str, str]:
    """Each host file's text; "" for one that cannot be read."""
    texts = {}
    for name in FILE_BLOCKS:
        try:
            texts[name] = read_text(folder / name)
        except (OSError, ValueError):
            texts[name] = ""
    return texts


def blocks_held(installer, texts: dict[str, str]) -> dict[str, dict[str, bool]]:
    """For each host file, whether its text holds each block it receives."""
    return {name: {block: getattr(installer, block) in texts[name] for block in blocks}
            for name, blocks in FILE_BLOCKS.items()}


def run_uninstall(args: argparse.Namespace) -> int:
    installer = load_installer()
    folder = host_folder(args)
    texts = host_texts(folder)
    with tempfile.TemporaryDirectory(prefix="zizer-uninstall-") as scratch:
        copies = pathlib.Path(scratch)
        for name in texts:
            shutil.copyfile(folder / name, copies / name)
        removed = take_out(installer, copies)
        results = {name: read_text(copies / name) for name in texts}
    for name, text in results.items():
        blocks = [*FILE_BLOCKS[name], *EARLIER_BLOCKS.get(name, [])]
        left = traces(text, [getattr(installer, block) for block in blocks])
        if left:
            raise CommandError(f"'{folder / name}' holds parts of the strategy that uninstall cannot take out "
                               f"exactly ({len(left)} of its names, such as {', '.join(left[:2])}): a hand-edited "
                               f"or damaged install; {UNCHANGED}")
    written = []
    for name, text in results.items():
        if text != texts[name]:
            try:
                replace_text(folder / name, text)
            except OSError as error:
                raise CommandError(f"cannot write '{folder / name}' ({error.strerror}); "
                                   + (f"the strategy was taken out of {written[0]} only" if written else UNCHANGED)
                                   ) from None
            written.append(name)
    report(folder, {name: "removed" if count else "not installed" for name, count in removed.items()})
    return 0


def take_out(installer, folder: pathlib.Path) -> dict[str, int]:
    """Takes out of the host files in `folder` what the installation put in; the blocks
    taken out of each."""
    html, js = folder / "index.html", folder / "scripts.js"
    nine_streets = [(installer.code5, 3), (installer.earlier_code5, 3)]
    return {
        html.name: reverse_blocks(html, [(installer.code2, 1)]) + remove_line_block(
            html, installer.code1, installer.delete_blocks_from_html_file, MENU_ENTRY_MARKERS),
        js.name: reverse_blocks(js, nine_streets + [(installer.code4, 3)]) + remove_line_block(
            js, installer.code3, installer.delete_blocks_from_js_file, STARTUP_CALL_MARKERS),
    }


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
