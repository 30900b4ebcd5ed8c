"""The installation that importing the module performs."""

import importlib.machinery
import importlib.util
import os
import shutil
import stat
import subprocess
import sys

import pytest

from host_files import INSTALLER, import_installer, snapshot
from plain_install import A1, A2, A3, A4, install_as_release_0_1_0, plain_install


def installed_copy(installer, folder, tmp_path):
    expected = tmp_path / "expected"
    shutil.copytree(folder, expected)
    plain_install(installer, expected)
    return snapshot(expected)


def with_crlf(folder):
    for path in folder.iterdir():
        path.write_bytes(path.read_bytes().replace(b"\n", b"\r\n"))


def twice(folder):
    for path in folder.iterdir():
        path.write_bytes(path.read_bytes() * 2)


@pytest.mark.parametrize("variant", [None, with_crlf, twice], ids=["stand-in", "crlf", "every-anchor-twice"])
def test_install_does_the_five_insertions_in_order(installer, host_folder, install, tmp_path, capsys, variant):
    if variant:
        variant(host_folder)
    expected = installed_copy(installer, host_folder, tmp_path)
    capsys.readouterr()
    assert install(host_folder) == []
    assert snapshot(host_folder) == expected


def test_scripts_hold_both_script_blocks_between_copies_of_the_closing_lines(installer, host_folder, install):
    original = (host_folder / "scripts.js").read_text()
    install(host_folder)
    before, anchor_line, after = original.partition(A4)
    closing = "".join(after.splitlines(keepends=True)[1:4])
    rest = "".join(after.splitlines(keepends=True)[4:])
    head = before + anchor_line + after.splitlines(keepends=True)[0]
    assert (host_folder / "scripts.js").read_text() == (
        head.replace(A3 + "\n", A3 + installer.code3, 1)
        + closing + installer.code5 + closing + installer.code4 + closing + rest)
    page = (host_folder / "index.html").read_text()
    assert page.count(installer.code1) == 1 and page.count(installer.code2) == 1


def test_module_values_name_the_base_folder(host_folder):
    module = import_installer(host_folder)
    assert module.base_path == str(host_folder)
    assert module.file_path_html == os.path.join(str(host_folder), "index.html")
    assert module.file_path_js == os.path.join(str(host_folder), "scripts.js")
    for name in ["add_code_after_line", "add_code_after_two_lines", "add_code_after_three_lines",
                 "delete_blocks_from_html_file", "delete_blocks_from_js_file"]:
        assert callable(getattr(module, name))


def test_a_second_run_changes_nothing_and_says_so(host_folder, install):
    install(host_folder)
    files = [host_folder / "index.html", host_folder / "scripts.js"]
    before = snapshot(host_folder), [(path.stat().st_ino, path.stat().st_mtime_ns) for path in files]
    assert install(host_folder) == [
        f"Zizer By Ovellio is already installed in '{path}'. Nothing added." for path in files]
    assert (snapshot(host_folder), [(path.stat().st_ino, path.stat().st_mtime_ns) for path in files]) == before


@pytest.mark.parametrize(
    ("done", "printed"),
    [((0,), 0), ((1,), 0), ((2,), 0), ((3,), 0), ((2, 3), 0), ((0, 1), 1), ((0, 1, 2, 3, 4), 2)],
    ids=["menu-entry", "settings", "start-up-calls", "five-double-streets", "two-script-steps", "whole-page",
         "both-files"],
)
def test_a_partly_installed_host_gets_only_the_missing_blocks(
        installer, host_folder, install, tmp_path, capsys, done, printed):
    expected = installed_copy(installer, host_folder, tmp_path)
    plain_install(installer, host_folder, done)
    capsys.readouterr()
    lines = install(host_folder)
    assert len(lines) == printed and all("is already installed in" in line for line in lines)
    assert snapshot(host_folder) == expected


@pytest.mark.parametrize("variant", [None, twice], ids=["stand-in", "every-anchor-twice"])
def test_a_host_installed_by_release_0_1_0_gets_the_nine_street_block_in_place_of_its_old_one(
        installer, host_folder, install, tmp_path, variant):
    if variant:
        variant(host_folder)
    expected = installed_copy(installer, host_folder, tmp_path)
    install_as_release_0_1_0(installer, host_folder)
    page = host_folder / "index.html"
    page_before = page.read_bytes(), page.stat().st_ino
    assert installer.earlier_code5 in (host_folder / "scripts.js").read_text()
    assert install(host_folder) == [f"Zizer By Ovellio is already installed in '{page}'. Nothing added."]
    assert snapshot(host_folder) == expected
    assert (page.read_bytes(), page.stat().st_ino) == page_before
    assert len(install(host_folder)) == 2 and snapshot(host_folder) == expected


def test_missing_page_fails_both_of_its_steps_and_the_scripts_still_install(installer, host_folder, install, tmp_path):
    expected = installed_copy(installer, host_folder, tmp_path)
    (host_folder / "index.html").unlink()
    message = f"An error occurred: [Errno 2] No such file or directory: {str(host_folder / 'index.html')!r}"
    assert install(host_folder) == [message, message]
    assert snapshot(host_folder) == {"scripts.js": expected["scripts.js"]}


def test_menu_anchor_without_its_trailing_space_is_reported_and_the_settings_still_go_in(
        installer, host_folder, install):
    page = host_folder / "index.html"
    page.write_text(page.read_text().replace(A1, A1.rstrip()))
    original = page.read_text()
    assert install(host_folder) == [f"Target line '{A1}' not found in file. Code not added."]
    text = page.read_text()
    assert installer.code1 not in text and installer.code2 in text
    closing = "                    </div>\n"
    assert text.replace(installer.code2, "", 1) == original.replace(A2 + "\n" + closing, A2 + "\n" + closing * 2, 1)


def test_scripts_anchor_with_too_few_lines_after_it_fails_only_its_steps(installer, host_folder, install):
    scripts = host_folder / "scripts.js"
    original = scripts.read_text()
    scripts.write_text(original.replace(A4, "kestrelPickInput.value = 0;") + "    " + A4 + "\n}\n")
    shortened = scripts.read_text()
    assert install(host_folder) == ["An error occurred: list index out of range"] * 2
    assert scripts.read_text() == shortened.replace(A3 + "\n", A3 + installer.code3, 1)


@pytest.mark.skipif(os.name != "posix", reason="POSIX permission bits and symbolic links")
def test_permission_bits_and_symbolic_links_are_kept(host_folder, install, tmp_path):
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    target = elsewhere / "real-scripts.js"
    shutil.move(host_folder / "scripts.js", target)
    (host_folder / "scripts.js").symlink_to(target)
    (host_folder / "index.html").chmod(0o640)
    target.chmod(0o604)
    install(host_folder)
    assert (host_folder / "scripts.js").is_symlink() and (host_folder / "scripts.js").readlink() == target
    assert "toggleNineSOVOptions();" in target.read_text()
    assert stat.S_IMODE((host_folder / "index.html").stat().st_mode) == 0o640
    assert stat.S_IMODE(target.stat().st_mode) == 0o604
    assert sorted(path.name for path in elsewhere.iterdir()) == ["real-scripts.js"]
    assert sorted(path.name for path in host_folder.iterdir()) == ["index.html", "scripts.js"]


def test_without_an_unpacking_folder_the_module_installs_beside_its_own_file(installer, host_folder, tmp_path):
    expected = installed_copy(installer, host_folder, tmp_path)
    shutil.copy(importlib.util.find_spec(INSTALLER).origin, host_folder)
    script = (
        "import sys\n"
        "assert not hasattr(sys, '_MEIPASS')\n"
        f"sys.path.insert(0, {str(host_folder)!r})\n"
        f"import {INSTALLER} as module\n"
        "print(module.base_path)\n"
        "print(sorted(set(sys.modules) & {'Rotavex', 'Trend_View', 'Lotmark', 'pyautogui'}))\n"
    )
    done = subprocess.run([sys.executable, "-c", script], cwd=tmp_path, capture_output=True, text=True,
                          env={key: value for key, value in os.environ.items() if key != "PYTHONPATH"})
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [str(host_folder), "[]"]
    module_file = tuple(importlib.machinery.EXTENSION_SUFFIXES)
    assert {name: data for name, data in snapshot(host_folder).items() if not name.endswith(module_file)} == expected
