"""`zizer install` and `zizer uninstall` on a host folder, and what the
removal operations alone make of an installed page."""

import re

import pytest

from host_files import snapshot, written
from plain_install import A1, install_as_release_0_1_0
from zizer_cli.__main__ import main


def summary(folder, page, scripts):
    """The line a command prints on success."""
    return f"Zizer By Ovellio in '{folder.resolve()}': index.html {page}, scripts.js {scripts}."


def already_installed(folder, *names):
    return [f"Zizer By Ovellio is already installed in '{folder.resolve() / name}'. Nothing added." for name in names]


def with_anchors_twice(folder):
    for path in folder.iterdir():
        path.write_bytes(path.read_bytes() * 2)


@pytest.mark.parametrize("variant", [None, with_anchors_twice], ids=["stand-in", "every-anchor-twice"])
def test_install_then_uninstall_gives_back_the_original_files(host_folder, capfd, variant):
    if variant:
        variant(host_folder)
    original = snapshot(host_folder)
    assert main(["install", str(host_folder)]) == 0
    assert capfd.readouterr().out.splitlines() == [summary(host_folder, page="installed", scripts="installed")]
    installed = snapshot(host_folder)
    assert all(installed[name] != original[name] for name in original)
    assert main(["install", str(host_folder)]) == 0
    assert capfd.readouterr().out.splitlines() == already_installed(host_folder, "index.html", "scripts.js") + [
        summary(host_folder, page="already installed", scripts="already installed")]
    assert snapshot(host_folder) == installed
    assert main(["uninstall", str(host_folder)]) == 0
    assert capfd.readouterr().out.splitlines() == [summary(host_folder, page="removed", scripts="removed")]
    assert snapshot(host_folder) == {name: written(data) for name, data in original.items()}


def test_a_page_of_release_0_1_0_is_updated_by_install_and_taken_out_by_uninstall(installer, host_folder, capfd):
    original = snapshot(host_folder)
    install_as_release_0_1_0(installer, host_folder)
    earlier = snapshot(host_folder)
    assert main(["uninstall", str(host_folder)]) == 0
    assert capfd.readouterr().out.splitlines() == [summary(host_folder, page="removed", scripts="removed")]
    assert snapshot(host_folder) == {name: written(data) for name, data in original.items()}

    for name, data in earlier.items():
        (host_folder / name).write_bytes(data)
    assert main(["install", str(host_folder)]) == 0
    assert capfd.readouterr().out.splitlines() == already_installed(host_folder, "index.html") + [
        summary(host_folder, page="already installed", scripts="installed")]
    scripts = (host_folder / "scripts.js").read_text()
    assert scripts.count(installer.code5) == 1 and installer.earlier_code5 not in scripts
    assert main(["uninstall", str(host_folder)]) == 0
    assert snapshot(host_folder) == {name: written(data) for name, data in original.items()}


def test_an_install_that_misses_an_anchor_is_refused_before_either_file_changes(installer, host_folder, capfd):
    page = host_folder / "index.html"
    page.write_text(page.read_text().replace(A1, A1.rstrip()))
    original = snapshot(host_folder)
    assert main(["install", str(host_folder)]) == 1
    out, err = capfd.readouterr()
    assert out == ""
    assert err == (f"zizer install: '{host_folder.resolve() / 'index.html'}' has no line '{A1.strip()}' to put "
                   "the strategy's menu entry after; neither file was changed\n")
    assert snapshot(host_folder) == original
    page.write_text(page.read_text().replace(A1.rstrip(), A1))
    assert main(["install", str(host_folder)]) == 0  # the page made whole: the form goes in
    assert capfd.readouterr().out.splitlines()[-1] == summary(host_folder, page="installed", scripts="installed")


def test_uninstall_where_nothing_is_installed_changes_nothing(host_folder, capfd):
    original = snapshot(host_folder)
    assert main(["uninstall", str(host_folder)]) == 0
    assert capfd.readouterr().out.splitlines() == [summary(host_folder, page="not installed", scripts="not installed")]
    assert snapshot(host_folder) == original


@pytest.mark.parametrize("command", ["install", "uninstall"])
def test_a_folder_without_the_page_fails_cleanly(tmp_path, capfd, command):
    folder = tmp_path / "missing"
    assert main([command, str(folder)]) == 1
    assert capfd.readouterr().err == f"zizer {command}: no such folder: '{folder}'\n"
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
