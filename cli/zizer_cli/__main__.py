"""`zizer` command: the pack's demos on the simulated casino.

Each package named in COMMAND_MODULES provides `register(subparsers)`, which adds
its subcommands; every subcommand sets `run` (a function of the parsed
arguments) as its default. A run without a subcommand runs DEFAULT_COMMAND.
Before a command runs, `options.check` refuses a table the stand-in casino does
not know and a file named on the command line that cannot be written
(`types.output_path` options), and asks for the modules of the "cli" extra that
the command needs. How every command ends is decided here: a refused option or
a failure the command names (errors.CommandError) ends the run with
"zizer COMMAND: " and its line on stderr and status 1, a missing module of the
extra (extras.MissingExtra) with its line and status 1, and Ctrl+C with
"zizer COMMAND: interrupted" and status 130.
"""

import argparse
import importlib
import sys

from zizer_cli.common import extras, options
from zizer_cli.common.errors import CommandError

COMMAND_MODULES: list[str] = ["install", "session", "estimate", "backtest", "campaign", "ceiling", "search"]
DEFAULT_COMMAND = "demo"


def build_parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(prog="zizer", description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", metavar="command")
    for name in COMMAND_MODULES:
        importlib.import_module(f"zizer_cli.{name}").register(sub)
    return parser


def main(argv: list[str] | None = None) -> int:
    argv = sys.argv[1:] if argv is None else list(argv)
    parser = build_parser()
    if DEFAULT_COMMAND and (not argv or argv[0].startswith("-") and argv[0] not in ("-h", "--help")):
        argv.insert(0, DEFAULT_COMMAND)
    args = parser.parse_args(argv)
    if not getattr(args, "run", None):
        parser.print_help()
        return 2
    try:
        options.check(args)
        return args.run(args) or 0
    except CommandError as error:
        print(f"zizer {args.command}: {error}", file=sys.stderr)
        return 1
    except extras.MissingExtra as missing:
        print(missing, file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print(f"zizer {args.command}: interrupted", file=sys.stderr)
        return 130


if __name__ == "__main__":
    sys.exit(main())
