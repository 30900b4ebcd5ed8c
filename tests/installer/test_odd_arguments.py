"""Any value in any argument behaves as in the plain algorithm: the same
printed line or raised error, the same file; never a crash."""

import contextlib
import io
import pathlib
import shutil

import pytest

import plain_algorithms
from host_files import snapshot


class Text(str):
    pass


ODD = [None, 1.5, b"bytes", bytearray(b"x"), [], ["x"], {"a": 1}, object(), "\udc80", "\x00", Text("toggle"),
       pathlib.Path("no-such-file")]
ODD_IDS = ["none", "float", "bytes", "bytearray", "empty-list", "list", "dict", "object", "lone-surrogate",
           "null-character", "str-subclass", "path"]
INSERTIONS = ["add_code_after_line", "add_code_after_two_lines", "add_code_after_three_lines"]
REMOVALS = ["delete_blocks_from_html_file", "delete_blocks_from_js_file"]


@pytest.fixture
def two_hosts(host_folder, tmp_path, monkeypatch):
    plain = tmp_path / "plain"
    shutil.copytree(host_folder, plain)
    monkeypatch.chdir(tmp_path)
    return host_folder, plain


def outcome(call):
    with contextlib.redirect_stdout(io.StringIO()) as printed:
        try:
            result = call()
        except Exception as error:
            return printed.getvalue(), (type(error), str(error))
    return printed.getvalue(), result


@pytest.mark.parametrize("value", ODD, ids=ODD_IDS)
@pytest.mark.parametrize("position", [0, 1, 2])
@pytest.mark.parametrize("operation", INSERTIONS)
def test_insertion_with_any_value(installer, two_hosts, operation, position, value):
    ours, plain = two_hosts
    before = snapshot(ours)
    arguments = {folder: [str(folder / "scripts.js"), "\nblock();\n", 'kestrelPickInput.value = "";']
                 for folder in two_hosts}
    for folder in two_hosts:
        arguments[folder][position] = value
    got = outcome(lambda: getattr(installer, operation)(*arguments[ours]))
    expected = outcome(lambda: plain_algorithms.insert(operation, *arguments[plain]))
    assert got == (expected[0].replace(str(plain), str(ours)), None)
    # Where the plain algorithm failed while rewriting the file in place, ours
    # keeps the file as it was.
    failed = expected[0].startswith("An error occurred: ")
    assert snapshot(ours) == (before if failed else snapshot(plain))


@pytest.mark.parametrize("value", ODD, ids=ODD_IDS)
@pytest.mark.parametrize("position", [0, 1])
@pytest.mark.parametrize("operation", REMOVALS)
def test_removal_with_any_value(installer, two_hosts, operation, position, value):
    ours, plain = two_hosts
    arguments = {folder: [str(folder / "scripts.js"), ["toggleMosaicOptions", "<div id=\"mosaic"]]
                 for folder in two_hosts}
    for folder in two_hosts:
        arguments[folder][position] = value
    got = outcome(lambda: getattr(installer, operation)(*arguments[ours]))
    expected = outcome(lambda: plain_algorithms.delete(operation, *arguments[plain]))
    assert got == expected
    assert snapshot(ours) == snapshot(plain)
