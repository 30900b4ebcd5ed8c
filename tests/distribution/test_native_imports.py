"""The frozen host's PyInstaller spec file lists as hidden imports exactly what the
two extension modules import by name when they load and install, which PyInstaller
cannot see."""

import ast
import shutil
import subprocess
import sys

from frozen_build import SPEC_FILE
from zizer_cli.install import HOSTPAGE_DIR
from zizer_cli.common.standin_path import STANDIN_DIR

# Imports one module in a fresh interpreter, with the stand-in host modules
# already loaded, and prints each name asked of `__import__` by native code:
# its calls come with the globals of the Python frame running then, the import
# system's own (which runs an extension module's initialisation), or none.
RECORDER = """
import builtins, importlib, sys
sys.path.insert(0, sys.argv[1])
import Rotavex, Trend_View, Lotmark, pyautogui
sys._MEIPASS = sys.argv[2]
original = builtins.__import__
import_system = vars(sys.modules["_frozen_importlib"])
asked = set()

def recording(name, globals=None, *args):
    if globals is None or globals is import_system:
        asked.add(name)
    return original(name, globals, *args)

builtins.__import__ = recording
importlib.import_module(sys.argv[3])
builtins.__import__ = original
print(*sorted(asked - {sys.argv[3]}))
"""


def listed_native_imports():
    tree = ast.parse(SPEC_FILE.read_text())
    (value,) = [node.value for node in tree.body if isinstance(node, ast.Assign)
                and [t.id for t in node.targets if isinstance(t, ast.Name)] == ["NATIVE_IMPORTS"]]
    return ast.literal_eval(value)


def native_imports(module, folder):
    done = subprocess.run([sys.executable, "-c", RECORDER, str(STANDIN_DIR), str(folder), module],
                          capture_output=True, text=True, check=True)
    return set(done.stdout.split())


def test_the_spec_file_lists_every_native_import_and_nothing_else(tmp_path):
    folder = tmp_path / "host"
    shutil.copytree(HOSTPAGE_DIR, folder)  # a page to install into, so that the installer writes
    asked = native_imports("Zizer_By_Ovellio", folder) | native_imports(
        "Add_strategy_Zizer_By_Ovellio", folder)
    listed = listed_native_imports()
    assert len(listed) == len(set(listed))
    # Modules built into the interpreter are always there (nanobind asks for atexit).
    assert asked - set(listed) <= set(sys.builtin_module_names)
    assert set(listed) <= asked
