"""`zizer` command: the pack's demos on the simulated casino.

Each subcommand lives in a module of its own that provides `register(subparsers)`;
the first one listed is the default when no subcommand is given.
"""

import argparse
import importlib
import sys

COMMAND_MODULES: list[str] = []


def build_parser() -> tuple[argparse.ArgumentParser, list]:
    parser = argparse.ArgumentParser(prog="zizer", description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command")
    commands = []
    for name in COMMAND_MODULES:
        module = importlib.import_module(f"zizer_cli.{name}")
        commands.append(module.register(sub))
    return parser, commands


def main(argv: list[str] | None = None) -> int:
    argv = sys.argv[1:] if argv is None else argv
    parser, commands = build_parser()
    if not commands:
        parser.error("no command is available")
    if not argv or argv[0].startswith("-") and argv[0] not in ("-h", "--help"):
        argv = [commands[0].prog.split()[-1], *argv]
    args = parser.parse_args(argv)
    return args.run(args) or 0


if __name__ == "__main__":
    sys.exit(main())
