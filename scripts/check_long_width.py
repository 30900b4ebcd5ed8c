"""Checks that no host value passes through a C `long` in the binding layer.

A C `long` has 64 bits on Linux but 32 on Windows, so a host integer of 2**31
or more that goes through one is cut or refused only there. The scan reads
every binding source under the root (a `*_py.cpp` or `*_py.hpp` file, or any
C++ source that includes nanobind or Python.h, in any folder) without its
comments and literals, and reports with file and line:
- `long` or `unsigned long` used as a type (`long long` and `long double` are
  fine),
- the runtime's calls that convert through them (`PyLong_AsLong`,
  `PyLong_AsLongAndOverflow`, `PyLong_AsUnsignedLong`, `PyLong_FromLong`,
  `PyLong_FromUnsignedLong` and the like, `PyOS_strtol`, `PyOS_strtoul`).

Usage: check_long_width.py [ROOT]   (default: the repository); exits 1 on a finding.
"""

import os
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".cpp", ".cc", ".cxx", ".hpp", ".hh", ".h"}
BINDING_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](?:nanobind/|Python\.h)', re.MULTILINE)
LONG_CALL = re.compile(r"\b(?:PyLong_(?:As|From)(?:Unsigned)?Long(?!Long)\w*|PyOS_strtou?l)\b")
WORD = re.compile(r"\w+")
# Comments, then string and character literals (raw strings first).
LEXEME = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'
                    r"'(?:\\.|[^'\\\n])*'", re.DOTALL)


def is_binding_source(path, text):
    return path.stem.endswith("_py") or BINDING_INCLUDE.search(text) is not None


def binding_sources(root):
    """The binding sources under root, outside hidden folders and build/."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and d != "build")
        for name in sorted(files):
            path = pathlib.Path(folder, name)
            if path.suffix in SOURCE_SUFFIXES:
                text = path.read_text(encoding="utf-8", errors="replace")
                if is_binding_source(path, text):
                    yield path, text


def code_only(text):
    """The text with comments and literals blanked out, lines kept in place."""
    return LEXEME.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), text)


def findings(text):
    """(line, what) for each C long in the code of one source."""
    code = code_only(text)

    def line_of(offset):
        return code.count("\n", 0, offset) + 1

    found = [(line_of(m.start()), f"{m.group()} converts through a C long")
             for m in LONG_CALL.finditer(code)]
    words = list(WORD.finditer(code))
    for i, word in enumerate(words):
        if word.group() != "long":
            continue
        before = words[i - 1].group() if i > 0 else ""
        after = words[i + 1].group() if i + 1 < len(words) else ""
        if before == "long" or after in ("long", "double"):
            continue  # long long, long double
        kind = "unsigned long" if before == "unsigned" else "long"
        found.append((line_of(word.start()), f"C type '{kind}'"))
    return sorted(found)


def main(root):
    root = pathlib.Path(root).resolve()
    scanned = 0
    reported = 0
    for path, text in binding_sources(root):
        scanned += 1
        for line, what in findings(text):
            reported += 1
            print(f"{path.relative_to(root).as_posix()}:{line}: {what} (32 bits on Windows)")
    if scanned == 0:
        print(f"no binding source under {root}")
        return 1
    print(f"{scanned} binding sources, {reported} C long(s)")
    return 1 if reported else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1]))
