"""The command line's own dependencies, which a host's runtime need not carry.

`pip install .` installs the pack for a host; the extra "cli" adds what the
`zizer` command needs beyond it (matplotlib, for the PNG files; optuna, for
`zizer search`). What a command needs is checked with its options, before any
work (`options.check`: a PNG file option's type, a command's `needs`), and
`zizer` then stops with `require`'s one line naming the extra (see
`__main__.main`); an output the player did not ask for is left out with
`missing`'s line instead.
"""

import importlib.util

EXTRA = "cli"
INSTALL = f'pip install "zizer-by-ovellio[{EXTRA}]"'


class MissingExtra(Exception):
    """A command needs a module of the extra that is not installed; the text is the one line to print."""


def missing(command: str, purpose: str, module: str = "matplotlib") -> str | None:
    """None when `module` can be imported; otherwise the line telling the player what to install,
    e.g. 'zizer session: drawing the balance graph needs matplotlib: pip install ...'."""
    if importlib.util.find_spec(module) is not None:
        return None
    return f"{command}: {purpose} needs {module}: {INSTALL}"


def require(command: str, purpose: str, module: str = "matplotlib") -> None:
    """Raises MissingExtra with `missing`'s line when `module` cannot be imported."""
    line = missing(command, purpose, module)
    if line is not None:
        raise MissingExtra(line)
