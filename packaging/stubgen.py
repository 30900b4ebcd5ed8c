"""Writes the type stubs of the two modules with nanobind's stub generator.

Importing the strategy module needs the host modules (the repository's
stand-ins, put on the import path with -i), and importing the installer
installs: it is imported first, onto an empty folder and with its messages
silenced, so that the generator finds it already loaded.
Arguments: those of `python -m nanobind.stubgen`.
"""

import contextlib
import importlib
import io
import sys
import tempfile

from nanobind.stubgen import main

INSTALLER = "Add_strategy_Zizer_By_Ovellio"

if __name__ == "__main__":
    arguments = sys.argv[1:]
    sys.path[:0] = [arguments[i + 1] for i, flag in enumerate(arguments) if flag == "-i"]
    with tempfile.TemporaryDirectory() as empty, contextlib.redirect_stdout(io.StringIO()):
        sys._MEIPASS = empty
        importlib.import_module(INSTALLER)
        del sys._MEIPASS
    main(arguments)
