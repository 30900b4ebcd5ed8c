"""Every file a command writes, written whole or not at all: into a temporary file beside
it (beside a symbolic link's target), flushed to the disk and closed, so that a full disk
or a failed write shows there, then moved into place with `os.replace`, keeping the mode
of the file it replaces. A process killed while it writes leaves the old file (or none)
and a stray temporary file, never a part of the new one.

A name that is not a regular file (a device such as /dev/full, a pipe) is written in
place: it cannot be replaced, and what it does with the bytes is its own.
"""

import contextlib
import os
import stat
import tempfile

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

