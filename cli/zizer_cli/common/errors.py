"""How a command ends with one line: `__main__.main` prints "zizer COMMAND: " and the
error's text on stderr and ends with status 1."""


class OutputError(Exception):
    """Standard output could not be written (a full disk, a closed pipe); `__main__.main`
    ends the command with one line saying so. A command that turns the errors of its work
    into its own line lets this one through."""

    def __init__(self, error: OSError):
        super().__init__(error.strerror or str(error))
        self.error = error


class CommandError(Exception):
    """A command's end with one line: an option refused before any work, or a failure the
    command names (a settings file it cannot read, money the solver refuses...)."""


def raise_for_errors(errors: int, sessions: int) -> None:
    """Ends a run some of whose sessions ended by an error, once its report is out: status
    1 and a last line that counts them (a run that printed its figures did not succeed)."""
    if errors:
        raise CommandError(f"{errors:,} of {sessions:,} sessions ended by an error")
