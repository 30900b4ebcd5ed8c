"""A failure anywhere in writing a host file leaves it byte for byte as it
was, for the insertions, the removals and the installation run."""

import builtins
import errno
import os
import tempfile

import pytest

import plain_algorithms
from host_files import snapshot

NO_SPACE = OSError(errno.ENOSPC, "No space left on device")


class FailingWrites:
    """A text file whose writes put half of the text out, then fail."""

    def __init__(self, file):
        self._file = file

    def write(self, text):
        self._file.write(text[: len(text) // 2])
        self._file.flush()
        raise NO_SPACE

    def writelines(self, pieces):
        self.write("".join(pieces))

    def __getattr__(self, name):
        return getattr(self._file, name)


def fail(*args, **kwargs):
    raise NO_SPACE


def inject(monkeypatch, point):
    if point == "write":
        real_open = builtins.open

        def open_failing_descriptors(file, *args, **kwargs):
            opened = real_open(file, *args, **kwargs)
            return FailingWrites(opened) if isinstance(file, int) else opened

        monkeypatch.setattr(builtins, "open", open_failing_descriptors)
    elif point == "mkstemp":
        monkeypatch.setattr(tempfile, "mkstemp", fail)
    else:
        monkeypatch.setattr(os, point, fail)


POINTS = ["mkstemp", "write", "fsync", "chmod", "replace"]
INSERTIONS = [
    ("add_code_after_line", "toggleMosaicOptions();"),
    ("add_code_after_two_lines", "toggleMosaicOptions();"),
    ("add_code_after_three_lines", 'kestrelPickInput.value = "";'),
]


@pytest.mark.parametrize("point", POINTS)
@pytest.mark.parametrize(("operation", "anchor"), INSERTIONS)
def test_failed_insertion_reports_and_keeps_the_file(
        installer, host_folder, monkeypatch, capsys, point, operation, anchor):
    before = snapshot(host_folder)
    inject(monkeypatch, point)
    getattr(installer, operation)(str(host_folder / "scripts.js"), "\nblock();\n", anchor)
    monkeypatch.undo()
    assert capsys.readouterr().out == "An error occurred: [Errno 28] No space left on device\n"
    assert snapshot(host_folder) == before


@pytest.mark.parametrize("point", POINTS)
@pytest.mark.parametrize(
    ("operation", "file_name", "marker"),
    [("delete_blocks_from_html_file", "index.html", "mosaic_container"),
     ("delete_blocks_from_js_file", "scripts.js", "function setupKestrelPick")],
)
def test_failed_removal_raises_and_keeps_the_file(installer, host_folder, monkeypatch, point, operation, file_name,
                                                  marker):
    before = snapshot(host_folder)
    inject(monkeypatch, point)
    with pytest.raises(OSError) as raised:
        getattr(installer, operation)(str(host_folder / file_name), [marker])
    monkeypatch.undo()
    assert raised.value.errno == errno.ENOSPC
    assert snapshot(host_folder) == before


@pytest.mark.parametrize("point", POINTS)
def test_failed_installation_reports_every_step_and_keeps_both_files(host_folder, install, monkeypatch, point):
    before = snapshot(host_folder)
    inject(monkeypatch, point)
    printed = install(host_folder)
    monkeypatch.undo()
    assert printed == ["An error occurred: [Errno 28] No space left on device"] * 5
    assert snapshot(host_folder) == before


def test_text_the_file_encoding_cannot_hold_leaves_the_file(installer, host_folder, tmp_path, capsys):
    before = snapshot(host_folder)
    plain = tmp_path / "plain.js"
    plain.write_bytes(before["scripts.js"])
    code = "\nok();\nnot ascii: \udc80\n"
    installer.add_code_after_line(str(host_folder / "scripts.js"), code, "toggleMosaicOptions();")
    printed = capsys.readouterr().out
    plain_algorithms.insert("add_code_after_line", str(plain), code, "toggleMosaicOptions();")
    assert printed == capsys.readouterr().out
    assert printed.startswith("An error occurred: 'utf-8' codec can't encode character '\\udc80' in position 18")
    assert snapshot(host_folder) == before


def test_read_only_file_is_reported_with_the_runtime_message(installer, host_folder, monkeypatch, capsys):
    # As the super-user every file is writable; a refusal to open the file for
    # writing stands in for a read-only one.
    real_open = builtins.open
    path = str(host_folder / "index.html")
    denied = PermissionError(errno.EACCES, "Permission denied")
    denied.filename = path

    def refusing_open(file, mode="r", *args, **kwargs):
        if file == path and mode != "r":
            raise denied
        return real_open(file, mode, *args, **kwargs)

    before = snapshot(host_folder)
    monkeypatch.setattr(builtins, "open", refusing_open)
    installer.add_code_after_line(path, "\nx\n", "Lantern Sweep")
    monkeypatch.undo()
    assert capsys.readouterr().out == f"An error occurred: [Errno 13] Permission denied: {path!r}\n"
    assert snapshot(host_folder) == before
