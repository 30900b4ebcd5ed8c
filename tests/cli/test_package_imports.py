"""The command line's package imports cleanly: every module on its own in a fresh
interpreter (the stand-in host's modules by the host's names, after the stand-in path is
activated, as the commands import them), and no loop among the imports of its modules,
top-level or inside functions (those under `if TYPE_CHECKING:` aside)."""

import importlib.machinery
import pathlib
import subprocess
import sys
import textwrap

import pytest

import zizer_cli
from import_graph import graph, loop, module_names
from zizer_cli.__main__ import COMMAND_MODULES

ROOT = pathlib.Path(zizer_cli.__file__).parent
STANDIN = "standin"
STANDIN_IMPORT = "from zizer_cli.common import standin_path; standin_path.activate(); import {}"


def every_module() -> list[str]:
    """The package's modules, its extension modules and the stand-in's (by host names)."""
    names = list(module_names(ROOT, "zizer_cli", skip=(STANDIN,)))
    names += sorted(f"zizer_cli.{path.name.split('.')[0]}" for path in ROOT.iterdir()
                    if path.name.endswith(tuple(importlib.machinery.EXTENSION_SUFFIXES)))
    names += sorted(f"{STANDIN}:{path.stem}" for path in (ROOT / STANDIN).glob("*.py"))
    return names


@pytest.mark.parametrize("name", every_module())
def test_every_module_imports_on_its_own_in_a_fresh_interpreter(tmp_path, name):
    place, _, module = name.rpartition(":")
    code = STANDIN_IMPORT.format(module) if place == STANDIN else f"import {name}"
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, capture_output=True, text=True,
                          timeout=120, check=False)
    assert done.returncode == 0, done.stderr


def test_the_list_holds_every_kind_of_module():
    names = every_module()
    assert {"zizer_cli", "zizer_cli.__main__", "zizer_cli.search", "zizer_cli.search.workers",
            "zizer_cli.native", "zizer_cli.exact", "standin:Rotavex"} <= set(names)
    assert not [n for n in names if n.startswith(f"zizer_cli.{STANDIN}")]


def test_no_import_loop_in_the_package():
    found = loop(graph(module_names(ROOT, "zizer_cli", skip=(STANDIN,))))
    assert found is None, "import loop: " + " -> ".join(found)


def test_a_command_takes_nothing_of_another_commands_registration_and_common_no_command():
    """Another command's figures and runs, yes; its package's __init__ (its registration), no;
    and common/ imports no command's module at all."""
    edges = graph(module_names(ROOT, "zizer_cli", skip=(STANDIN,)))
    packages = [f"zizer_cli.{name}" for name in COMMAND_MODULES]
    taken = {(name, package) for name, targets in edges.items() for package in packages
             if package in targets and name != "zizer_cli.__main__"}
    assert taken == set()
    common = {(name, target) for name, targets in edges.items() if name.startswith("zizer_cli.common")
              for target in targets if any(target == p or target.startswith(p + ".") for p in packages)}
    assert common == set()


def test_the_graph_sees_the_imports_of_a_command_package():
    edges = graph(module_names(ROOT, "zizer_cli", skip=(STANDIN,)))
    assert {"zizer_cli.search.invocation", "zizer_cli.search.storage"} <= edges["zizer_cli.search.workers"]
    # results.py and report.py take Search and Form for their type hints only
    assert "zizer_cli.search.invocation" not in edges["zizer_cli.search.results"]
    assert "zizer_cli.common.form" not in edges["zizer_cli.search.report"]
    # an import inside a function counts
    assert "zizer_cli.search.storage" in edges["zizer_cli.search.invocation"]


# Planted packages: their files, and the modules of the loop found (None: no loop).
PLANTED = {
    "two modules at their tops": ({"a.py": "from pkg import b", "b.py": "import pkg.a"}, {"pkg.a", "pkg.b"}),
    "an import inside a function": ({"a.py": "import pkg.b", "b.py": "def f():\n    from pkg.a import g"},
                                    {"pkg.a", "pkg.b"}),
    "relative imports": ({"a.py": "from . import b", "b.py": "from .a import x"}, {"pkg.a", "pkg.b"}),
    "three modules": ({"a.py": "import pkg.b", "b.py": "from pkg.c import x", "c.py": "from pkg import a"},
                      {"pkg.a", "pkg.b", "pkg.c"}),
    "a package and its module": ({"__init__.py": "from pkg.a import x", "a.py": "from pkg import y"},
                                 {"pkg", "pkg.a"}),
    "a subpackage of another folder": ({"sub/__init__.py": "from pkg.sub.m import x",
                                        "sub/m.py": "from .. import sub"}, {"pkg.sub", "pkg.sub.m"}),
    "the else of TYPE_CHECKING": ({"a.py": "import pkg.b",
                                   "b.py": "from typing import TYPE_CHECKING\nif TYPE_CHECKING:\n    pass\n"
                                           "else:\n    from pkg import a"}, {"pkg.a", "pkg.b"}),
    "a type hint under TYPE_CHECKING": ({"a.py": "import pkg.b",
                                         "b.py": "from typing import TYPE_CHECKING\nif TYPE_CHECKING:\n"
                                                 "    from pkg.a import A"}, None),
    "a type hint under typing.TYPE_CHECKING": ({"a.py": "import pkg.b",
                                                "b.py": "import typing\nif typing.TYPE_CHECKING:\n"
                                                        "    from pkg import a"}, None),
    "imports that go one way": ({"a.py": "import os\nimport pkg.b\nfrom pkg import native",
                                 "b.py": "from pkg.c import x", "c.py": "import json"}, None),
}


@pytest.mark.parametrize("case", PLANTED)
def test_the_loop_check_on_planted_packages(tmp_path, case):
    files, expected = PLANTED[case]
    root = tmp_path / "pkg"
    for name, text in {"__init__.py": "", **files}.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(textwrap.dedent(text) + "\n")
    for folder in {(root / name).parent for name in files} - {root}:
        (folder / "__init__.py").touch(exist_ok=True)
    found = loop(graph(module_names(root, "pkg")))
    if expected is None:
        assert found is None
    else:
        assert found is not None and found[0] == found[-1] and set(found) == expected
