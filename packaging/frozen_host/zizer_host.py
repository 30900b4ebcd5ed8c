"""A small host program, frozen with PyInstaller (zizer_host.spec), that loads the pack
as the real host does from its self-unpacking package.

At every start it reports the folder it was unpacked to (`sys._MEIPASS`) and where
each module was loaded from, imports the installer (which installs the strategy's
form into the bundled index.html and scripts.js of that folder) and counts each
installed block in those files, binds the stand-in host modules, and plays one
seeded session on the stand-in casino's virtual clock, without the live graph, as
`zizer session` plays it.
"""

import pathlib
import sys

HOST_MODULES = ("Rotavex", "Trend_View", "Lotmark", "pyautogui")
BLOCKS = {"index.html": ("code1", "code2"), "scripts.js": ("code3", "code4", "code5")}

# The session: the command line's money settings at a table whose seed ends it in 11 spins,
# one of them a nine-street recovery.
CASINO = "BCGame"
SEED = 4
BASE_UNIT, BALANCE, GOAL, MAX_LOSS = 1, 1000, 100, 500


def session_arguments(session):
    return session.session_arguments("--casino", CASINO, "--seed", str(SEED), "--base-unit",
                                     str(BASE_UNIT), "--balance", str(BALANCE), "--goal",
                                     str(GOAL), "--max-loss", str(MAX_LOSS))


def where(module) -> str:
    return f"{module.__name__}: {module.__file__}"


def main() -> int:
    unpacked = getattr(sys, "_MEIPASS", None)
    if unpacked is None:
        print("zizer-host: run the frozen program (see zizer_host.spec)", file=sys.stderr)
        return 2
    print(f"Unpacked folder: {unpacked}")

    import Add_strategy_Zizer_By_Ovellio as installer  # installs into `unpacked`
    import Zizer_By_Ovellio as zizer

    print(where(installer))
    print(where(zizer))
    for name, blocks in BLOCKS.items():
        text = (pathlib.Path(unpacked) / name).read_text()
        counts = " ".join(f"{block} {text.count(getattr(installer, block))}" for block in blocks)
        print(f"Installed in {name}: {counts}")

    for name in HOST_MODULES:
        module = sys.modules[name]  # bound by the strategy module's import
        bound = getattr(zizer, name, None) is module
        print(f"{where(module)}{' (bound by Zizer_By_Ovellio)' if bound else ''}")

    from zizer_cli import session
    from zizer_cli.session.run import play_session

    play_session(session_arguments(session), png=None)
    return 0


if __name__ == "__main__":
    sys.exit(main())
