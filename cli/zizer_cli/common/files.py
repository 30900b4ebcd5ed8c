"""Every file a command writes, written whole or not at all: into a temporary file beside
it (beside a symbolic link's target), flushed to the disk and closed, so that a full disk
or a failed write shows there, then moved into place with `os.replace`, keeping the mode
of the file it replaces. A process killed while it writes leaves the old file (or none)
and a stray temporary file, never a part of the new one.

A name that is not a regular file (a device such as /dev/full, a pipe) is written in
place: it cannot be replaced, and what it does with the bytes is its own.

The CSV files of rows that a run writes as it plays (`rows`) go the same way: a run that
is interrupted or fails leaves no part of its rows under the file's name, and says so.
"""

import contextlib
import csv
import os
import stat
import tempfile

from zizer_cli.common.errors import CommandError

TEMPORARY_SUFFIX = ".tmp"


def temporary_name(target: str) -> str:
    """The prefix of the temporary files beside `target` (".NAME.")."""
    return f".{os.path.basename(target)}."


@contextlib.contextmanager
def replaced(path, mode: str = "w", **open_options):
    """A file object for the new content of `path` (`mode` "w" or "wb", `open_options` as
    open's); the file is in place once the block ends, and untouched if the block raises.
    Raises OSError where the file cannot be written."""
    target = os.path.realpath(path)
    if os.path.exists(target) and not stat.S_ISREG(os.stat(target).st_mode):
        with open(target, mode, **open_options) as file:
            yield file
        return
    folder = os.path.dirname(target)
    fd, temporary = tempfile.mkstemp(prefix=temporary_name(target), suffix=TEMPORARY_SUFFIX, dir=folder)
    try:
        with open(fd, mode, **open_options) as file:
            yield file
            file.flush()
            os.fsync(file.fileno())
        if os.path.exists(target):
            os.chmod(temporary, stat.S_IMODE(os.stat(target).st_mode))
        else:
            umask = os.umask(0)
            os.umask(umask)
            os.chmod(temporary, 0o666 & ~umask)
        os.replace(temporary, target)
    except BaseException:
        with contextlib.suppress(OSError):
            os.unlink(temporary)
        raise


def write_text(path, text: str, **open_options) -> None:
    """Writes `text` as the whole new content of `path` (see `replaced`)."""
    with replaced(path, "w", **open_options) as file:
        file.write(text)



@contextlib.contextmanager
def rows(path, option: str, columns):
    """A function writing rows, as they come, to the CSV file at `path` that `option` named
    (None without a path): its header `columns`, then the first len(columns) values of each
    row, so that the rows of a long run are never all held at once. The file is in place
    once the block ends, untouched if it raises; Ctrl+C (KeyboardInterrupt) and a failed
    write (CommandError) say that the file was not written."""
    if path is None:
        yield None
        return
    unwritten = f"the {option} file '{path}' was not written"
    try:
        with replaced(path, "w", newline="") as file:
            writer = csv.writer(file)
            writer.writerow(columns)
            yield lambda played: writer.writerows(row[:len(columns)] for row in played)
    except KeyboardInterrupt:
        raise KeyboardInterrupt(unwritten) from None
    except OSError as error:
        raise CommandError(f"{unwritten}: {error.strerror or error}") from None
