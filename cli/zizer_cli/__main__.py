"""`zizer` command: the pack's demos on the simulated casino.

Each package named in COMMAND_MODULES provides `register(subparsers)`, which adds
its subcommands; every subcommand sets `run` (a function of the parsed
arguments) as its default. A run without a subcommand runs DEFAULT_COMMAND.
Before a command runs, `options.check` refuses a table the stand-in casino does
not know, options that do not fit together, a settings file outside the form and
a file named on the command line that cannot be written (`types.output_path`
options), and asks for the modules of the "cli" extra that the command needs.
How every command ends is decided here: an option its type refuses (or one the
parser does not know) ends the run with "zizer COMMAND: argument --OPTION: " and
what the option allows on stderr and status 1; a refused option or a failure the
command names (errors.CommandError) with "zizer COMMAND: " and its line on stderr
and status 1, a missing module of the
extra (extras.MissingExtra) with its line and status 1, standard output that cannot
be written (a full disk, a closed pipe) with one line on stderr and status 1, and
Ctrl+C with "zizer COMMAND: interrupted" (and what the command says of its files)
and status 130.
"""

import argparse
import contextlib
import importlib
import io
import os
import sys

from zizer_cli.common import extras, options
from zizer_cli.common.errors import CommandError, OutputError

COMMAND_MODULES: list[str] = ["install", "session", "estimate", "backtest", "campaign", "ceiling", "search"]
DEFAULT_COMMAND = "demo"


class Parser(argparse.ArgumentParser):
    """A parser whose refusal is one line with status 1, as every other refusal of the
    command: "zizer COMMAND: argument --OPTION: why" (the usage is --help's)."""

    def error(self, message):
        self.exit(1, f"{self.prog}: {message}\n")


def build_parser() -> argparse.ArgumentParser:
    parser = Parser(prog="zizer", description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", metavar="command")
    for name in COMMAND_MODULES:
        importlib.import_module(f"zizer_cli.{name}").register(sub)
    return parser


class StandardOutput:
    """Standard output, whose write errors come as OutputError (whatever catches the errors
    of a command's work lets them through), and the last of them once it failed."""

    def __init__(self, stream):
        self.stream, self.failed = stream, None

    def write(self, text):
        try:
            return self.stream.write(text)
        except OSError as error:
            raise self.failure(error) from None

    def flush(self):
        try:
            self.stream.flush()
        except OSError as error:
            raise self.failure(error) from None

    def failure(self, error: OSError) -> OutputError:
        """Sends the rest to the null device, so that the interpreter's own flush at exit
        finds nothing to complain about."""
        self.failed = OutputError(error)
        with contextlib.suppress(OSError, ValueError, io.UnsupportedOperation):
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, self.stream.fileno())
            os.close(null)
        return self.failed

    def __getattr__(self, name):
        return getattr(self.stream, name)


def main(argv: list[str] | None = None) -> int:
    argv = sys.argv[1:] if argv is None else list(argv)
    parser = build_parser()
    if DEFAULT_COMMAND and (not argv or argv[0].startswith("-") and argv[0] not in ("-h", "--help")):
        argv.insert(0, DEFAULT_COMMAND)
    args = parser.parse_args(argv)
    if not getattr(args, "run", None):
        parser.print_help()
        return 2
    command = f"zizer {args.command}"
    output = sys.stdout = StandardOutput(sys.stdout)
    try:
        options.check(args)
        status = args.run(args) or 0
        output.flush()
        if output.failed is not None:  # a failure the command went past
            raise output.failed
        return status
    except (CommandError, OutputError) as error:
        if output.failed is not None:  # what failed first, whatever the command made of it
            error = output.failed
        print(f"{command}: {'cannot write to standard output: ' if error is output.failed else ''}{error}",
              file=sys.stderr)
        return 1
    except extras.MissingExtra as missing:
        print(missing, file=sys.stderr)
        return 1
    except OSError as error:  # a file the command did not name in a line of its own
        where = f" '{error.filename}'" if error.filename else ""
        print(f"{command}: cannot use{where}: {error.strerror or error}", file=sys.stderr)
        return 1
    except KeyboardInterrupt as interrupt:
        print(f"{command}: interrupted" + (f"; {interrupt}" if str(interrupt) else ""), file=sys.stderr)
        return 130
    finally:
        sys.stdout = output.stream


if __name__ == "__main__":
    sys.exit(main())
