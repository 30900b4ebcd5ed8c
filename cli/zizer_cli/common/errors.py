"""How a command ends with one line: `__main__.main` prints "zizer COMMAND: " and the
error's text on stderr and ends with status 1."""


class CommandError(Exception):
    """A command's end with one line: an option refused before any work, or a failure the
    command names (a settings file it cannot read, money the solver refuses...)."""
