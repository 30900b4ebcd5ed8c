"""`zizer install` and `zizer uninstall` on a host folder, and what the
removal operations alone make of an installed page."""

import re

import pytest

from host_files import snapshot, written
from zizer_cli.__main__ import main


def with_anchors_twice(folder):
    for path in folder.iterdir():
        path.write_bytes(path.read_bytes() * 2)


@pytest.mark.parametrize("variant", [None, with_anchors_twice], ids=["stand-in", "every-anchor-twice"])
def test_install_then_uninstall_gives_back_the_original_files(host_folder, capfd, variant):
    if variant:
        variant(host_folder)
    original = snapshot(host_folder)
    assert main(["install", str(host_folder)]) == 0
    installed = snapshot(host_folder)
    assert all(installed[name] != original[name] for name in original)
    assert main(["install", str(host_folder)]) == 0
    assert snapshot(host_folder) == installed
    capfd.readouterr()
    assert main(["uninstall", str(host_folder)]) == 0
    assert capfd.readouterr().out.splitlines() == [
        f"Removed Zizer By Ovellio from '{host_folder / name}'." for name in ("index.html", "scripts.js")]
    assert snapshot(host_folder) == {name: written(data) for name, data in original.items()}


def test_uninstall_where_nothing_is_installed_changes_nothing(host_folder, capfd):
    original = snapshot(host_folder)
    assert main(["uninstall", str(host_folder)]) == 0
    assert capfd.readouterr().out.splitlines() == [
        f"Zizer By Ovellio is not installed in '{host_folder / name}'." for name in ("index.html", "scripts.js")]
    assert snapshot(host_folder) == original


@pytest.mark.parametrize(("command", "message"), [
    ("install", "zizer install: no such folder: '{folder}'"),
    ("uninstall", "zizer uninstall: [Errno 2] No such file or directory: {page!r}"),
])
def test_a_folder_without_the_page_fails_cleanly(tmp_path, capfd, command, message):
    folder = tmp_path / "missing"
    assert main([command, str(folder)]) == 1
    assert capfd.readouterr().err == message.format(folder=folder, page=str(folder / "index.html")) + "\n"
    assert not folder.exists()


def opening_lines(code, pattern):
    return [line.strip() for line in code.splitlines() if re.match(pattern, line)]


def test_removal_operations_alone_leave_only_blank_and_space_only_lines(installer, host_folder, install):
    original = {name: data.decode() for name, data in snapshot(host_folder).items()}
    install(host_folder)
    # The menu entry's line, the opening line of every container of the
    # settings markup, the start-up calls and every top-level line of the
    # two scripts (declarations and counters).
    page_markers = ['<option value="Zizer By Ovellio">'] + opening_lines(installer.code2, r" {20}<div ")
    script_markers = (["toggleFiveDSOVOptions();", "toggleNineSOVOptions();"]
                      + opening_lines(installer.code4 + installer.code5, r"(function|var) "))
    installer.delete_blocks_from_html_file(str(host_folder / "index.html"), page_markers)
    installer.delete_blocks_from_js_file(str(host_folder / "scripts.js"), script_markers)
    for name, markers in (("index.html", page_markers), ("scripts.js", script_markers)):
        left = (host_folder / name).read_text().splitlines()
        was = original[name].splitlines()
        extra = list(left)
        for line in was:
            extra.remove(line)
        assert extra and all(not line.strip() for line in extra), name
        assert [line for line in left if line.strip()] == [line for line in was if line.strip()], name
    page_extra = [line for line in (host_folder / "index.html").read_text().splitlines() if line.strip() == ""]
    assert " " * 25 in page_extra
