"""The host files as `zizer uninstall` edits them: blocks taken out as the insertion left
them, the text written back in one step, and the traces of the strategy that a file
still holds."""

import pathlib
import re

from zizer_cli.common import files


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
    """Writes `text` as the file's whole new content, in one step (`files.write_text`)."""
    files.write_text(path, text)


# A name that a block declares: a script's function or variable, a markup element's id,
# name or value. The strategy's own carry its tag, "OV" or "Ovellio".
DECLARED = re.compile(r'function\s+(\w+)|var\s+(\w+)\s*=|(?:id|name|value)\s*=\s*"([\w .#-]+)"')
TAGS = ("OV", "Ovellio")


def traces(text: str, blocks: list[str]) -> list[str]:
    """The strategy's names that `blocks` declare and `text` still holds: functions, then
    variables, then the markup's names, each kind in alphabetical order."""
    declared = {(kind, name) for block in blocks for found in DECLARED.findall(block)
                for kind, name in enumerate(found) if name and any(tag in name for tag in TAGS)}
    return [name for _, name in sorted(declared) if re.search(rf"(?<![\w-]){re.escape(name)}(?![\w-])", text)]
