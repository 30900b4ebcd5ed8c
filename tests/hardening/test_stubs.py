"""The type stubs installed beside the two modules describe them: every
published operation with its parameters in order and its defaults, nothing
the modules do not have."""

import ast
import pathlib

import pytest

from operations import MODULES, published


def stub_of(module):
    path = pathlib.Path(module.__file__).parent / f"{module.__name__}.pyi"
    assert path.is_file(), f"no stub installed at {path}"
    return ast.parse(path.read_text(encoding="utf-8"))


@pytest.mark.parametrize("name", list(MODULES))
def test_the_stub_lists_every_operation_with_its_parameters(name):
    module = MODULES[name]
    functions = [node for node in stub_of(module).body if isinstance(node, ast.FunctionDef)]
    described = [(f.name, tuple(a.arg for a in f.args.args), len(f.args.args) - len(f.args.defaults))
                 for f in functions]
    assert described == [(op.name, op.parameters, op.required) for op in published(module)]


@pytest.mark.parametrize("name", list(MODULES))
def test_the_stub_names_the_module_values_and_only_those(name):
    module = MODULES[name]
    named = {node.target.id for node in stub_of(module).body if isinstance(node, ast.AnnAssign)}
    values = {key for key, value in vars(module).items()
              if not key.startswith("_") and isinstance(value, (str, int, float))}
    assert values <= named and all(hasattr(module, key) for key in named)
