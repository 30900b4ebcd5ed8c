"""The host files as `zizer uninstall` edits them: blocks taken out as the insertion left
them, and the text written back in one step."""

import contextlib
import os
import pathlib
import stat
import tempfile


def remove_line_block(path: pathlib.Path, code: str, delete_blocks, markers: list[str]) -> int:
    """Removes a block of whole marker lines (1 if the file held it, else 0)."""
    if code not in read_text(path):
        return 0
    delete_blocks(str(path), markers)
    return 1


def reverse_blocks(path: pathlib.Path, blocks: list[tuple[str, int]]) -> int:
    """Takes out each (code, copied) block as the insertion left it: the
    `copied` lines in front of the block, the block, the same lines again.
    Blocks go in the order given; returns how many were taken out."""
    text = read_text(path)
    removed = 0
    for code, copied in blocks:
        at = text.find(code)
        if at < 0:
            continue
        repeated = "".join(split_lines(text[:at])[-copied:])
        end = at + len(code)
        if text.startswith(repeated, end):
            text = text[:at] + text[end + len(repeated):]
            removed += 1
    if removed:
        replace_text(path, text)
    return removed


def split_lines(text: str) -> list[str]:
    """Lines keeping their '\\n', as a text file's readlines() gives them."""
    lines = text.split("\n")
    last = lines.pop()
    return [line + "\n" for line in lines] + ([last] if last else [])


def read_text(path: pathlib.Path) -> str:
    with open(path) as file:
        return file.read()


def replace_text(path: pathlib.Path, text: str) -> None:
    """Writes `text` to a temporary file beside the file (beside a symbolic
    link's target), which then replaces it with the same permission bits."""
    target = os.path.realpath(path)
    fd, temp = tempfile.mkstemp(prefix=f".{os.path.basename(target)}.", suffix=".tmp",
                                dir=os.path.dirname(target))
    try:
        with open(fd, "w") as file:
            file.write(text)
            file.flush()
            os.fsync(file.fileno())
        os.chmod(temp, stat.S_IMODE(os.stat(target).st_mode))
        os.replace(temp, target)
    except BaseException:
        with contextlib.suppress(OSError):
            os.unlink(temp)
        raise
